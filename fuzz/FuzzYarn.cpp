// The yarn.lock reader on any bytes: never a crash, a hang or a reading that
// breaks a report line; the same reading in pieces, with CR LF and after a
// byte-order mark.
#include "RuntimeChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    hbk::fuzz::checkVariants(hbk::DeclarationFile::YarnLock, bytes, {}, size);
    return 0;
}
