// The pubspec.lock and pubspec.yaml readers on any bytes (the first byte
// chooses which): never a crash, a hang or a reading that breaks a report
// line; the same reading in pieces, with CR LF and after a byte-order mark.
#include "RuntimeChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const hbk::DeclarationFile kind =
        data[0] % 2 == 0 ? hbk::DeclarationFile::PubspecLock : hbk::DeclarationFile::Pubspec;
    hbk::fuzz::checkVariants(kind, bytes, {}, data[0]);
    return 0;
}
