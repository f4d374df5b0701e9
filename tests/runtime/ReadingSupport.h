#pragma once

#include "runtime/DeclarationFiles.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hbk::test {

// Files by path, for the readers that open others (a file: folder's
// package.json, gradle.properties, a root project's build script).
class FakeProjectFiles final : public ProjectFiles {
public:
    void add(const std::filesystem::path& path, std::string bytes);
    std::unique_ptr<ByteSource> open(const std::filesystem::path& path) override;
    // Every path asked for, as given, in order.
    std::vector<std::string> asked;

private:
    std::map<std::string, std::string> files_;
};

// A declaration on one line, for tables: "package|declared|X.Y|message",
// "-" for no runtime, and "|folder" after it when there is one.
std::string describe(const RuntimeDeclaration& declaration);
std::vector<std::string> describe(const FileReading& reading);

// The reading of bytes fed whole.
FileReading readBytes(DeclarationFile kind, const std::string& bytes,
                      const FileContext& context = {});

// The ways the same text may reach a reader; each must read the same.
enum class Variant { AsWritten, CrLf, Bom, CrLfBom, Pieces };
inline constexpr Variant kVariants[] = {Variant::AsWritten, Variant::CrLf, Variant::Bom,
                                        Variant::CrLfBom, Variant::Pieces};
const char* variantName(Variant variant);

// The reading of the text in that variant: LF as CR LF, a UTF-8 byte-order
// mark before it, or fed in pieces of 1 to 7 bytes.
FileReading readVariant(DeclarationFile kind, const std::string& text, Variant variant,
                        const FileContext& context = {});

} // namespace hbk::test

namespace hbk::test {

// One row of a reader's table: the text of a file and what it must give,
// the same in every variant.
struct ReadingCase {
    const char* name;
    DeclarationFile kind;
    std::string text;
    std::vector<std::string> declarations;
    std::vector<std::string> locks = {};
};

void expectReadings(const ReadingCase& row, const FileContext& context = {});

} // namespace hbk::test
