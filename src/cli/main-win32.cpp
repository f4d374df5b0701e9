#include "cli/Tool.h"

#include <cstdio>

// The wide entry point: arguments arrive as UTF-16, not converted (with
// best fit) to the ANSI code page as main's would be.
int wmain(int argc, wchar_t** argv) {
    // The C runtime writes to a character device (a console, NUL) without a
    // buffer, a call per byte: a tree's reports would take hundreds of
    // thousands of them. runTool flushes and checks the output at the end.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    return hbk::runTool({argv, argv + argc});
}
