/*
 * Gtest printers for Version and both report types; each report prints its fields in braces, with
 * enums shown as their numbers.
 */
#include "testsupport/Reports.h"

namespace hbk {

namespace {

// Shared by both report printers so that an empty optional version prints as "none" instead of
// being dereferenced.
void printVersion(const std::optional<Version>& version, std::ostream* os) {
    *os << (version ? version->toString() : "none");
}

} // namespace

void PrintTo(const Version& version, std::ostream* os) {
    *os << version.toString();
}

void PrintTo(const DataReport& report, std::ostream* os) {
    *os << "{format " << static_cast<int>(report.format) << ", status "
        << static_cast<int>(report.status) << ", version ";
    printVersion(report.version, os);
    *os << ", \"" << report.message << "\"}";
}

void PrintTo(const ProbeReport& report, std::ostream* os) {
    *os << "{path \"" << report.path.string() << "\", status " << static_cast<int>(report.status)
        << ", launcher ";
    printVersion(report.launcherVersion, os);
    *os << ", editor ";
    printVersion(report.editorVersion, os);
    *os << ", edition \"" << report.edition << "\", timedOut " << report.timedOut << ", exitCode "
        << report.exitCode << ", \"" << report.message << "\"}";
}

} // namespace hbk
