#include "CommandHandlers.h"
#include "cli/ReportJson.h"
#include "discovery/SpineLocator.h"
#include "support/PathText.h"

#include <iostream>
#include <string>

namespace hbk {

// Further arguments are ignored.
int runDetect(const CommandLine& line) {
    const SpineLocator locator;
    const std::vector<std::filesystem::path> found = locator.findInstallations();
    if (jsonRequested(line)) {
        JsonArrayWriter array(std::cout);
        for (const std::filesystem::path& path : found) {
            array.add({{"path", pathJson(path)}});
        }
        array.finish();
        return found.empty() ? 1 : 0;
    }
    // Converted first, so that a path the code page cannot carry prints
    // nothing rather than part of the list.
    std::string lines;
    for (const std::filesystem::path& path : found) {
        lines += textFromPath(path);
        lines += '\n';
    }
    std::cout << lines;
    return found.empty() ? 1 : 0;
}

} // namespace hbk
