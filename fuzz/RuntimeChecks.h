#pragma once

// What every reading of a declaration file must satisfy, whatever the
// bytes, and the ways the same bytes must read alike: in pieces of 1 to 7
// bytes, with CR LF for LF, and after a byte-order mark.
#include "runtime/DeclarationFiles.h"
#include "runtime/VaryingPieces.h"
#include "support/ReportLine.h"
#include "testsupport/MemorySource.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace hbk::fuzz {

inline bool oneLine(std::string_view text) {
    return hbk::lineSafeLength(text, hbk::Tabs::Refused) == text.size();
}

inline void checkReading(const hbk::FileReading& reading) {
    for (const hbk::RuntimeDeclaration& declaration : reading.declarations) {
        if (declaration.package.empty() || declaration.message.empty() ||
            !declaration.message.ends_with('.') || !oneLine(declaration.message) ||
            !oneLine(declaration.declared) || declaration.declared.size() > 200 ||
            !oneLine(declaration.package)) {
            std::abort();
        }
    }
    for (const std::string& folder : reading.locks) {
        const std::string within = "/" + folder + "/";
        if (folder.empty()) {
            continue; // the lockfile's own
        }
        if (folder.starts_with('/') || folder.ends_with('/') ||
            within.find("/../") != std::string::npos || within.find("/./") != std::string::npos ||
            within.find("//") != std::string::npos) {
            std::abort();
        }
    }
}

inline bool same(const hbk::FileReading& a, const hbk::FileReading& b) {
    return a.declarations == b.declarations && a.locks == b.locks;
}

inline hbk::FileReading readWhole(hbk::DeclarationFile kind, const std::string& bytes,
                                  const hbk::FileContext& context) {
    hbk::test::MemorySource source(bytes);
    return hbk::readDeclarations(kind, source, context);
}

// Reads the bytes as the kind, and checks the reading and its variants.
inline void checkVariants(hbk::DeclarationFile kind, const std::string& bytes,
                          const hbk::FileContext& context, std::size_t turn) {
    const hbk::FileReading whole = readWhole(kind, bytes, context);
    checkReading(whole);

    hbk::test::VaryingPieces pieces(bytes, turn);
    if (!same(hbk::readDeclarations(kind, pieces, context), whole)) {
        std::abort();
    }
    // version.txt is read only as far as its first 4096 bytes, which CR LF
    // would move.
    if (bytes.find('\r') == std::string::npos && kind != hbk::DeclarationFile::UnityVersionText) {
        std::string crlf;
        for (const char c : bytes) {
            crlf += c == '\n' ? "\r\n" : std::string(1, c);
        }
        if (!same(readWhole(kind, crlf, context), whole)) {
            std::abort();
        }
    }
    if (!bytes.starts_with('\xEF')) {
        if (!same(readWhole(kind, "\xEF\xBB\xBF" + bytes, context), whole)) {
            std::abort();
        }
    }
}

} // namespace hbk::fuzz
