// The floor of a tree check: walks a folder and reads the first 4 KiB of
// each file named like a skeleton, doing nothing with the bytes. Nothing a
// check of the same files does can cost less.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

bool namedLikeASkeleton(std::string name) {
    for (char& c : name) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name.ends_with(".json") || name.ends_with(".skel") || name.ends_with(".skel.bytes");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read-heads <folder>\n");
        return 2;
    }
    std::size_t files = 0;
    std::size_t bytes = 0;
    char head[4096];
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(argv[1], error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error) || !namedLikeASkeleton(it->path().filename().string())) {
            continue;
        }
        // Unbuffered: one read of 4 KiB, as a check that is done after it.
        std::FILE* file = std::fopen(it->path().string().c_str(), "rb");
        if (file == nullptr) {
            continue;
        }
        std::setvbuf(file, nullptr, _IONBF, 0);
        bytes += std::fread(head, 1, sizeof(head), file);
        std::fclose(file);
        ++files;
    }
    std::printf("%zu files, %zu bytes\n", files, bytes);
    return 0;
}
