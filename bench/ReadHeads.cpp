// The floor of a tree check: walks a folder and reads the first 4 KiB of
// each file named like a skeleton, doing nothing with the bytes. Nothing a
// check of the same files does can cost less. With --parallel the files
// are read on as many threads as the tool reads them, while the walk goes
// on: the floor of the whole machine.
#include "support/ReadThreads.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

bool namedLikeASkeleton(std::string name) {
    for (char& c : name) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name.ends_with(".json") || name.ends_with(".skel") || name.ends_with(".skel.bytes");
}

// Unbuffered: one read of 4 KiB, as a check that is done after it.
std::size_t readHead(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.string().c_str(), "rb");
    if (file == nullptr) {
        return 0;
    }
    std::setvbuf(file, nullptr, _IONBF, 0);
    char head[4096];
    const std::size_t got = std::fread(head, 1, sizeof(head), file);
    std::fclose(file);
    return got;
}

// Paths handed from the walk to the readers, a bounded number at a time.
class Heads {
public:
    explicit Heads(std::size_t threads) {
        for (std::size_t i = 0; i < threads; ++i) {
            readers_.emplace_back([this] { read(); });
        }
    }
    ~Heads() { finish(); }
    Heads(const Heads&) = delete;
    Heads& operator=(const Heads&) = delete;

    void add(std::filesystem::path path) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return paths_.size() < 4 * readers_.size(); });
        paths_.push_back(std::move(path));
        waiting_.notify_one();
    }
    // Waits for the readers to read what is left; the bytes they read.
    std::size_t finish() {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        waiting_.notify_all();
        for (std::thread& reader : readers_) {
            reader.join();
        }
        readers_.clear();
        return bytes_;
    }

private:
    void read() {
        std::unique_lock lock(mutex_);
        for (;;) {
            waiting_.wait(lock, [&] { return ended_ || !paths_.empty(); });
            if (paths_.empty()) {
                return;
            }
            const std::filesystem::path path = std::move(paths_.front());
            paths_.pop_front();
            room_.notify_one();
            lock.unlock();
            const std::size_t got = readHead(path);
            lock.lock();
            bytes_ += got;
        }
    }

    std::mutex mutex_;
    std::condition_variable waiting_;
    std::condition_variable room_;
    std::deque<std::filesystem::path> paths_;
    std::vector<std::thread> readers_;
    std::size_t bytes_ = 0;
    bool ended_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const bool parallel = argc == 3 && std::string(argv[1]) == "--parallel";
    if (argc != 2 && !parallel) {
        std::fprintf(stderr, "usage: read-heads [--parallel] <folder>\n");
        return 2;
    }
    const char* folder = argv[argc - 1];
    std::size_t files = 0;
    std::size_t bytes = 0;
    Heads heads(parallel ? hbk::readThreads() : 0);
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error) || !namedLikeASkeleton(it->path().filename().string())) {
            continue;
        }
        ++files;
        if (parallel) {
            heads.add(it->path());
        } else {
            bytes += readHead(it->path());
        }
    }
    bytes += heads.finish();
    std::printf("%zu files, %zu bytes\n", files, bytes);
    return 0;
}
