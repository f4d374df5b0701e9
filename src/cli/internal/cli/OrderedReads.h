#pragma once

#include "data/DataReport.h"
#include "walk/TreeWalk.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace hbk {

// The files a walk finds, read while the walk goes on, with every report
// handed back in the walk's order. While reads wait for a disk or a network
// (a cold cache, a share), files are handed to a few threads, which overlap
// them with each other and with the listing of folders; while files come
// from memory they are read on the spot, which costs less than a handover.
// A bounded number of items is in flight, so memory stays bounded however
// many files there are.
class OrderedReads {
public:
    // What reading one file came to: its report, or nothing for a file that
    // is no skeleton.
    using Read = std::function<std::optional<DataReport>(const FoundFile& file)>;
    // Takes each item in order, on the thread that adds them.
    using Deliver =
        std::function<void(const std::filesystem::path& path, std::optional<DataReport> report)>;

    // With no thread at all, each file is read as it is added.
    OrderedReads(std::size_t threads, Read read, Deliver deliver);
    ~OrderedReads();
    OrderedReads(const OrderedReads&) = delete;
    OrderedReads& operator=(const OrderedReads&) = delete;

    // A file to read.
    void add(FoundFile file);
    // A report made already, which keeps its place among the files.
    void add(const std::filesystem::path& path, DataReport report);
    // Hands on every item still in flight, waiting for each.
    void finish();
    // Drops what is in flight: nothing more is handed on.
    void stop();

    // Items are read but not handed on until release(): what they are to
    // be judged by is still being found. A bounded number is kept; beyond
    // it, adding waits, after calling `whenFull` (once, on the adding
    // thread): the release must then come without more being added.
    void hold(std::function<void()> whenFull = {});
    // From any thread: items are handed on, or never are.
    void release();
    void abandon();

private:
    struct Item {
        std::filesystem::path path;
        // The file to read, until a thread takes it.
        std::optional<FoundFile> file;
        std::optional<DataReport> report;
        std::exception_ptr error;
        bool done = false;
    };

    bool startWorker();
    std::optional<DataReport> timedRead(const FoundFile& file);
    void push(Item item);
    void deliverReady(std::unique_lock<std::mutex>& lock, bool drain);
    void work();

    std::size_t threads_;
    const std::size_t inFlight_;
    Read read_;
    Deliver deliver_;
    std::mutex mutex_;
    std::condition_variable toRead_;
    std::condition_variable readDone_;
    std::deque<Item> items_;
    // Numbers of items in the order added: the first in `items_`, and the
    // first not yet taken by a thread.
    std::size_t first_ = 0;
    std::size_t nextToTake_ = 0;
    std::size_t idle_ = 0;
    // Items not yet read.
    std::size_t undone_ = 0;
    bool held_ = false;
    std::function<void()> whenFull_;
    bool stopping_ = false;
    // A running mean of how long reads take, in nanoseconds.
    std::atomic<std::int64_t> recentRead_ = 0;
    std::vector<std::thread> workers_;
};

} // namespace hbk
