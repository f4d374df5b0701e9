// The JSON check on any bytes. It reads its window in growing pieces and
// stops as soon as both searches are decided; that must give exactly what
// searching the whole window at once gives, which is worked out here the
// plain way.
#include "ReportChecks.h"
#include "data/JsonSkeleton.h"
#include "support/Regex.h"
#include "testsupport/MemorySource.h"
#include "version/Version.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

hbk::JsonCheck wholeWindow(const std::string& bytes) {
    static const hbk::Regex schema = hbk::compilePattern(hbk::kJsonSchemaPattern);
    static const hbk::Regex version = hbk::compilePattern(hbk::kJsonVersionPattern);
    const std::string window = bytes.substr(0, hbk::kJsonWindow);
    hbk::RegexMatch match;
    const bool bones = hbk::searchPattern(window, schema, match);
    const hbk::DataReport schemaFailure{hbk::DataFormat::Json, hbk::DataStatus::InvalidData,
                                        std::nullopt,
                                        "JSON does not contain the minimum Spine skeleton schema."};
    if (!bones || !hbk::searchPattern(window, version, match)) {
        return {bones, schemaFailure};
    }
    const std::optional<hbk::Version> found = hbk::parseVersion(hbk::groupText(match, 1));
    if (!found) {
        return {true,
                {hbk::DataFormat::Json, hbk::DataStatus::InvalidData, std::nullopt,
                 "Spine JSON version is invalid."}};
    }
    return {true, hbk::SupportedVersions().report(hbk::DataFormat::Json, *found)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // Delivered in pieces of up to 13 bytes, as a pipe would.
    hbk::test::MemorySource source(bytes, 13);
    hbk::PrefixReader reader(source, hbk::kJsonWindow);
    const hbk::JsonCheck check = hbk::inspectJson(reader);
    checkDataReport(check.report, hbk::DataFormat::Json);
    const hbk::JsonCheck expected = wholeWindow(bytes);
    if (check.bonesKey != expected.bonesKey || check.report != expected.report) {
        std::abort();
    }
    return 0;
}
