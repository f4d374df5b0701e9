// Every kind of declaration file on any bytes (the first byte chooses the
// kind), the JSON, TOML and whole-file readers among them: never a crash,
// a hang or a reading that breaks a report line; the same reading in
// pieces, with CR LF and after a byte-order mark.
#include "RuntimeChecks.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto kind = static_cast<hbk::DeclarationFile>(
        data[0] % (static_cast<int>(hbk::DeclarationFile::Haxelib) + 1));
    hbk::fuzz::checkVariants(kind, bytes, {}, data[0]);
    return 0;
}
