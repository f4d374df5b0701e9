#include "cli/Tool.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>

namespace hbk {

int runTool(const std::vector<NativeArgument>& arguments) {
    int code = 1;
    try {
        code = runCli(arguments);
    } catch (const std::bad_alloc&) {
        std::cerr << "Out of memory.\n";
    } catch (const std::exception& error) {
        std::cerr << "Unexpected error: " << error.what() << ".\n";
    } catch (...) {
        std::cerr << "Unexpected error.\n";
    }
    // A report lost to a full disk or a closed pipe must not read as success.
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        std::cerr << "The report could not be written.\n";
        return 1;
    }
    return code;
}

} // namespace hbk
