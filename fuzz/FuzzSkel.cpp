// The binary header reader on any bytes, and the length-prefixed string
// reader, which must never return more than its limit nor read beyond the
// header's.
#include "ReportChecks.h"
#include "data/SkelHeader.h"
#include "testsupport/MemorySource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    hbk::test::MemorySource header(bytes);
    hbk::PrefixReader headerReader(header, std::size_t{1} << 20);
    checkDataReport(hbk::inspectSkel(headerReader), hbk::DataFormat::Skel);
    if (header.delivered() > hbk::kSkelReadLimit && header.delivered() > 4096) {
        std::abort();
    }

    hbk::test::MemorySource strings(bytes);
    hbk::PrefixReader reader(strings, bytes.size());
    std::size_t offset = 0;
    while (const std::optional<std::string> content = hbk::readSkelString(reader, offset)) {
        if (content->size() > hbk::kSkelStringLimit) {
            std::abort();
        }
    }
    return 0;
}
