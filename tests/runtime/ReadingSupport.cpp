/*
 * Test helpers that feed the text of a declaration file to readDeclarations in several byte forms
 * and check that each form reads the same. readVariant rewrites LF as CR LF, puts a byte-order
 * mark first, or hands the text to VaryingPieces, and readBytes wraps whole bytes in a
 * MemorySource. describe turns each RuntimeDeclaration into one line split by "|", so tables can
 * compare plain strings. expectReadings runs every row through each entry of kVariants and checks
 * both the described declarations and the locks. FakeProjectFiles serves files from memory to
 * readers that open other files, and records each path asked for.
 */
#include "ReadingSupport.h"

#include "VaryingPieces.h"
#include "testsupport/MemorySource.h"

#include <algorithm>

namespace hbk::test {

namespace {

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". Text that already has CR LF would come out
// as CR CR LF, so the tables must pass LF-only text.
std::string withCrLf(const std::string& text) {
    std::string crlf;
    for (const char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    return crlf;
}

} // namespace

namespace {

// A path as UTF-8 with "/", the same on every platform.
std::string utf8(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

} // namespace

void FakeProjectFiles::add(const std::filesystem::path& path, std::string bytes) {
    // The key is the normalized path, so add("a/./b") and open("a/b") meet. A second add for the
    // same path replaces the earlier bytes.
    files_[utf8(path.lexically_normal())] = std::move(bytes);
}

std::unique_ptr<ByteSource> FakeProjectFiles::open(const std::filesystem::path& path) {
    // The path is recorded as given and before the lookup, so asked also holds the misses and the
    // spelling the reader used.
    asked.push_back(utf8(path));
    const auto found = files_.find(utf8(path.lexically_normal()));
    if (found == files_.end()) {
        // A path never added gives nullptr, which the readers report as a package.json that could
        // not be opened.
        return nullptr;
    }
    return std::make_unique<MemorySource>(found->second);
}

std::string describe(const RuntimeDeclaration& declaration) {
    std::string line = declaration.package + "|" + declaration.declared + "|" +
                       (declaration.runtime ? declaration.runtime->toString() : "-") + "|" +
                       declaration.message;
    // The folder is added only when it is set, so most lines keep four fields.
    if (!declaration.folder.empty()) {
        line += "|" + declaration.folder;
    }
    return line;
}

std::vector<std::string> describe(const FileReading& reading) {
    std::vector<std::string> lines;
    for (const RuntimeDeclaration& declaration : reading.declarations) {
        lines.push_back(describe(declaration));
    }
    return lines;
}

FileReading readBytes(DeclarationFile kind, const std::string& bytes, const FileContext& context) {
    MemorySource source(bytes);
    return readDeclarations(kind, source, context);
}

const char* variantName(Variant variant) {
    switch (variant) {
    case Variant::AsWritten:
        return "as written";
    case Variant::CrLf:
        return "CR LF";
    case Variant::Bom:
        return "byte-order mark";
    case Variant::CrLfBom:
        return "CR LF and byte-order mark";
    case Variant::Pieces:
        return "in pieces";
    }
    return "";
}

FileReading readVariant(DeclarationFile kind, const std::string& text, Variant variant,
                        const FileContext& context) {
    const std::string bom = "\xEF\xBB\xBF";
    switch (variant) {
    case Variant::AsWritten:
        return readBytes(kind, text, context);
    case Variant::CrLf:
        return readBytes(kind, withCrLf(text), context);
    case Variant::Bom:
        return readBytes(kind, bom + text, context);
    case Variant::CrLfBom:
        return readBytes(kind, bom + withCrLf(text), context);
    case Variant::Pieces: {
        VaryingPieces source(text);
        return readDeclarations(kind, source, context);
    }
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace hbk::test

#include <gtest/gtest.h>

namespace hbk::test {

void expectReadings(const ReadingCase& row, const FileContext& context) {
    for (const Variant variant : kVariants) {
        const FileReading reading = readVariant(row.kind, row.text, variant, context);
        // The row name and variant name in the message show which form of which row failed.
        EXPECT_EQ(describe(reading), row.declarations) << row.name << ", " << variantName(variant);
        EXPECT_EQ(reading.locks, row.locks) << row.name << ", " << variantName(variant);
    }
}

} // namespace hbk::test
