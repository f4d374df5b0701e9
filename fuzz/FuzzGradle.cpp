// The Gradle script reader, Groovy or Kotlin (the first byte chooses), on
// any bytes, with a gradle.properties and a root project's script to find
// properties in: never a crash, a hang or a reading that breaks a report
// line; the same reading in pieces, with CR LF and after a byte-order mark.
#include "RuntimeChecks.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

class Files final : public hbk::ProjectFiles {
public:
    std::unique_ptr<hbk::ByteSource> open(const std::filesystem::path& path) override {
        static const std::map<std::string, std::string> files{
            {"p/gradle.properties", "spineVersion=4.2.5\nchained=${spineVersion}\nodd=4.+\n"},
            {"p/build.gradle", "allprojects { ext { rootSpine = '4.1.0'\nloop = \"$loop\" } }\n"},
        };
        const auto found = files.find(path.generic_string());
        if (found == files.end()) {
            return nullptr;
        }
        return std::make_unique<hbk::test::MemorySource>(found->second);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const hbk::DeclarationFile kind =
        data[0] % 2 == 0 ? hbk::DeclarationFile::Gradle : hbk::DeclarationFile::GradleKotlin;
    Files files;
    const hbk::FileContext context{"p/app", {"p"}, &files};
    hbk::fuzz::checkVariants(kind, bytes, context, data[0]);
    return 0;
}
