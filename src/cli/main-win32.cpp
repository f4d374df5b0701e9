#include "cli/Tool.h"

#include <windows.h>

#include <cstdio>

namespace {

// Ctrl-C and Ctrl-Break end the tool with the status Windows' own handler
// gives, STATUS_CONTROL_C_EXIT; Wine's ends it with 0, which would read as
// success. A probe's run puts a handler of its own before this one, which
// ends the child too. TerminateProcess, not ExitProcess: the C runtime's
// clean-up could wait for locks the main thread, stopped anywhere, holds.
BOOL WINAPI onInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

} // namespace

// The wide entry point: arguments arrive as UTF-16, not converted (with
// best fit) to the ANSI code page as main's would be.
int wmain(int argc, wchar_t** argv) {
    SetConsoleCtrlHandler(onInterrupt, TRUE);
    // The C runtime writes to a character device (a console, NUL) without a
    // buffer, a call per byte: a tree's reports would take hundreds of
    // thousands of them. runTool flushes and checks the output at the end.
    static_cast<void>(std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16));
    return hbk::runTool({argv, argv + argc});
}
