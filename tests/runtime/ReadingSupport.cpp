#include "ReadingSupport.h"

#include "testsupport/MemorySource.h"

#include <algorithm>

namespace hbk::test {

namespace {

// Hands out pieces of 1 to 7 bytes in turn, as a slow pipe would.
class VaryingPieces final : public ByteSource {
public:
    explicit VaryingPieces(std::string bytes)
        : bytes_(std::move(bytes)) {}
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min({size, std::size_t{1} + turn_++ % 7, bytes_.size() - next_});
        std::copy_n(bytes_.data() + next_, n, buffer);
        next_ += n;
        return n;
    }

private:
    std::string bytes_;
    std::size_t next_ = 0;
    std::size_t turn_ = 0;
};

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

void FakeProjectFiles::add(const std::filesystem::path& path, std::string bytes) {
    files_[path.lexically_normal().generic_string()] = std::move(bytes);
}

std::unique_ptr<ByteSource> FakeProjectFiles::open(const std::filesystem::path& path) {
    asked.push_back(path.generic_string());
    const auto found = files_.find(path.lexically_normal().generic_string());
    if (found == files_.end()) {
        return nullptr;
    }
    return std::make_unique<MemorySource>(found->second);
}

std::string describe(const RuntimeDeclaration& declaration) {
    std::string line = declaration.package + "|" + declaration.declared + "|" +
                       (declaration.runtime ? declaration.runtime->toString() : "-") + "|" +
                       declaration.message;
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
    return {};
}

} // namespace hbk::test

#include <gtest/gtest.h>

namespace hbk::test {

void expectReadings(const ReadingCase& row, const FileContext& context) {
    for (const Variant variant : kVariants) {
        const FileReading reading = readVariant(row.kind, row.text, variant, context);
        EXPECT_EQ(describe(reading), row.declarations) << row.name << ", " << variantName(variant);
        EXPECT_EQ(reading.locks, row.locks) << row.name << ", " << variantName(variant);
    }
}

} // namespace hbk::test
