#include "CommandHandlers.h"
#include "cli/ReportJson.h"
#include "cli/Reports.h"
#include "discovery/SpineLocator.h"
#include "support/PathText.h"

#include <iostream>
#include <string>

namespace hbk {

// Further arguments are ignored.
int runDetect(const CommandLine& line) {
    const SpineLocator locator;
    const std::vector<std::filesystem::path> found = locator.findInstallations();
    std::string lines;
    if (jsonRequested(line)) {
        JsonArrayWriter array;
        for (const std::filesystem::path& path : found) {
            array.add(lines, {{"path", pathJson(path)}});
        }
        array.finish(lines);
        std::cout << lines;
        return found.empty() ? 1 : 0;
    }
    // Converted first, so that a path the code page cannot carry prints
    // nothing rather than part of the list.
    for (const std::filesystem::path& path : found) {
        const std::optional<std::string> text = textFromPath(path);
        if (!text) {
            std::cerr << kUnprintablePath << '\n';
            return 1;
        }
        lines += *text;
        lines += '\n';
    }
    std::cout << lines;
    return found.empty() ? 1 : 0;
}

} // namespace hbk
