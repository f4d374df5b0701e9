#include "cli/OrderedReads.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

namespace hbk {

namespace {

// Items in flight for each thread: enough that a thread finds a file
// waiting when it is done with one.
constexpr std::size_t kItemsPerThread = 4;
// Items read and kept while deliveries are held: a few hundred KiB.
constexpr std::size_t kHeldItems = 4096;
// A read that takes longer waited for a disk or a network: from the page
// cache one takes a few microseconds, a cold disk's a millisecond.
constexpr std::chrono::nanoseconds kSlowRead = std::chrono::microseconds(100);

} // namespace

OrderedReads::OrderedReads(std::size_t threads, Read read, Deliver deliver)
    : threads_(threads)
    , inFlight_(std::max<std::size_t>(1, threads * kItemsPerThread))
    , read_(std::move(read))
    , deliver_(std::move(deliver)) {}

OrderedReads::~OrderedReads() {
    stop();
}

void OrderedReads::add(FoundFile file) {
    Item item;
    // Files in memory are read quicker here than handed to a thread; while
    // reads wait for a disk or a network, the threads overlap them.
    if (std::chrono::nanoseconds(recentRead_.load(std::memory_order_relaxed)) >= kSlowRead &&
        startWorker()) {
        item.path = file.path;
        item.file = std::move(file);
    } else {
        item.report = timedRead(file);
        item.path = std::move(file.path);
        item.done = true;
    }
    push(std::move(item));
}

// Reads a file and keeps a running mean of how long reads take.
std::optional<DataReport> OrderedReads::timedRead(const FoundFile& file) {
    const auto start = std::chrono::steady_clock::now();
    std::optional<DataReport> report = read_(file);
    // A sample counts for at most twice the bound, so that one read held up
    // by chance (the thread preempted, say) cannot send a tree in memory to
    // the threads: that takes several slow reads in a row.
    const std::int64_t took =
        std::min<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start, 2 * kSlowRead)
            .count();
    // Threads may overwrite each other's sample: a mean is all it needs.
    const std::int64_t recent = recentRead_.load(std::memory_order_relaxed);
    recentRead_.store(recent + (took - recent) / 8, std::memory_order_relaxed);
    return report;
}

// A thread is started when none is free, up to the number allowed; false
// when there is none to read.
bool OrderedReads::startWorker() {
    const std::lock_guard lock(mutex_);
    if (idle_ == 0 && workers_.size() < threads_) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            threads_ = workers_.size(); // the system gives no more
        }
    }
    return !workers_.empty();
}

void OrderedReads::add(const std::filesystem::path& path, DataReport report) {
    Item item;
    item.path = path;
    item.report = std::move(report);
    item.done = true;
    push(std::move(item));
}

void OrderedReads::push(Item item) {
    std::unique_lock lock(mutex_);
    const bool toRead = item.file.has_value();
    items_.push_back(std::move(item));
    if (toRead) {
        ++undone_;
        toRead_.notify_one();
    }
    deliverReady(lock, false);
}

void OrderedReads::finish() {
    std::unique_lock lock(mutex_);
    deliverReady(lock, true);
}

// Hands on the items at the front that are done, in order; then waits for
// the front one while too many are in flight, or until none is left when
// draining.
void OrderedReads::deliverReady(std::unique_lock<std::mutex>& lock, bool drain) {
    for (;;) {
        if (items_.empty() || stopping_) {
            return;
        }
        if (held_) {
            // Reading goes on, and what is read is kept, up to a bound.
            const bool full = items_.size() >= kHeldItems;
            if (!drain && undone_ < inFlight_ && !full) {
                return;
            }
            if (full && !drain && whenFull_) {
                const std::function<void()> told = std::exchange(whenFull_, {});
                lock.unlock();
                told();
                lock.lock();
                continue;
            }
            readDone_.wait(lock);
            continue;
        }
        Item& front = items_.front();
        if (!front.done) {
            if (!drain && items_.size() < inFlight_) {
                return;
            }
            readDone_.wait(lock);
            continue;
        }
        Item item = std::move(front);
        items_.pop_front();
        ++first_;
        lock.unlock();
        if (item.error) {
            std::rethrow_exception(item.error);
        }
        deliver_(item.path, std::move(item.report));
        lock.lock();
    }
}

void OrderedReads::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idle_;
        // Skips what needs no reading; each thread takes the next file.
        for (;;) {
            nextToTake_ = std::max(nextToTake_, first_);
            while (nextToTake_ < first_ + items_.size() &&
                   !items_[nextToTake_ - first_].file.has_value()) {
                ++nextToTake_;
            }
            if (stopping_ || nextToTake_ < first_ + items_.size()) {
                break;
            }
            toRead_.wait(lock);
        }
        --idle_;
        if (stopping_) {
            return;
        }
        const std::size_t number = nextToTake_++;
        FoundFile file = std::move(*items_[number - first_].file);
        items_[number - first_].file.reset();
        lock.unlock();
        std::optional<DataReport> report;
        std::exception_ptr error;
        try {
            report = timedRead(file);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // Not taken off the front while undone, so still in place.
        Item& item = items_[number - first_];
        item.report = std::move(report);
        item.error = error;
        item.done = true;
        --undone_;
        readDone_.notify_one();
    }
}

void OrderedReads::hold(std::function<void()> whenFull) {
    const std::lock_guard lock(mutex_);
    held_ = true;
    whenFull_ = std::move(whenFull);
}

void OrderedReads::release() {
    {
        const std::lock_guard lock(mutex_);
        held_ = false;
    }
    readDone_.notify_all();
}

void OrderedReads::abandon() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    readDone_.notify_all();
    toRead_.notify_all();
}

void OrderedReads::stop() {
    abandon();
    for (std::thread& worker : workers_) {
        worker.join();
    }
    workers_.clear();
}

} // namespace hbk
