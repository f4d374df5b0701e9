// The probe's classification of any output. The first two bytes choose the
// exit code and whether the run timed out; the rest is the output.
#include "probe/SpineOutputClassifier.h"
#include "support/ReportLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The edition is the rest of the version's line up to the first character
// that breaks lines, tabs aside: it follows blanks or tabs that follow the
// version's digits, holds no such character, and is followed by one or by
// the end of the output.
bool editionEndsAtALineBreak(std::string_view output, std::string_view edition) {
    if (edition.empty()) {
        return true;
    }
    if (hbk::lineSafeLength(edition, hbk::Tabs::Kept) != edition.size()) {
        return false;
    }
    for (std::size_t at = output.find(edition); at != std::string_view::npos;
         at = output.find(edition, at + 1)) {
        const std::size_t lineBreak =
            at == 0 ? std::string_view::npos : output.find_last_of("\r\n", at - 1);
        const std::size_t lineStart = lineBreak == std::string_view::npos ? 0 : lineBreak + 1;
        const std::string_view before = output.substr(lineStart, at - lineStart);
        const std::string_view after = output.substr(at + edition.size());
        if (!before.empty() && (before.back() == ' ' || before.back() == '\t') &&
            before.find_first_of("0123456789") != std::string_view::npos &&
            hbk::lineSafeLength(after, hbk::Tabs::Kept) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    hbk::ProcessResult result;
    result.started = true;
    result.exitCode = data[0] % 3 == 0 ? 0 : data[0];
    result.timedOut = (data[1] & 1) != 0;
    result.output.assign(reinterpret_cast<const char*>(data + 2), size - 2);

    const hbk::ProbeReport report = hbk::SpineOutputClassifier().classify("Spine.com", result);
    const bool recognised = report.launcherVersion || report.editorVersion;
    const bool consistent = report.timedOut == result.timedOut &&
                            report.exitCode == result.exitCode && !report.message.empty() &&
                            recognised == (report.status != hbk::ProbeStatus::UnrecognizedOutput) &&
                            (report.status != hbk::ProbeStatus::Available ||
                             (!result.timedOut && result.exitCode == 0)) &&
                            editionEndsAtALineBreak(result.output, report.edition);
    if (!consistent) {
        std::abort();
    }
    return 0;
}
