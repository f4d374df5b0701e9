// Inspection of any bytes fed as a pipe feeds them, in pieces of 1 to 7
// bytes: the report must be the one the same bytes give when read whole.
#include "ReportChecks.h"
#include "data/JsonSkeleton.h"
#include "data/SkelHeader.h"
#include "data/SkeletonDataInspector.h"
#include "testsupport/MemorySource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    hbk::test::MemorySource pipe(bytes, 1 + data[0] % 7);
    const hbk::DataReport report = hbk::inspectSource(pipe);

    hbk::test::MemorySource whole(bytes);
    hbk::PrefixReader reader(whole, std::size_t{1} << 20);
    // JSON by its first meaningful byte, but for a binary header of 4.0 on
    // whose hash begins with "{": no schema, and a version after 8 bytes.
    const bool json = hbk::startsLikeJson(reader) && (hbk::inspectJson(reader, {}).bonesKey ||
                                                      !hbk::readHashedHeaderVersion(reader));
    hbk::test::MemorySource again(bytes);
    const hbk::DataReport expected = hbk::inspectSource(again);
    checkDataReport(report, json ? hbk::DataFormat::Json : hbk::DataFormat::Skel);
    if (report != expected) {
        std::abort();
    }
    return 0;
}
