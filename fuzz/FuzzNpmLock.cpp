// The package-lock.json reader on any bytes: never a crash, a hang or a reading that
// breaks a report line; the same reading in pieces, with CR LF and after a
// byte-order mark; and through its skim the reading of the whole file.
#include "RuntimeChecks.h"
#include "runtime/NpmLockSkim.h"
#include "testsupport/MemorySource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    hbk::fuzz::checkVariants(hbk::DeclarationFile::NpmLock, bytes, {}, size);
    hbk::test::MemorySource whole(bytes);
    if (!hbk::fuzz::same(hbk::fuzz::readWhole(hbk::DeclarationFile::NpmLock, bytes, {}),
                         hbk::readNpmLockDocument(whole))) {
        std::abort();
    }
    return 0;
}
