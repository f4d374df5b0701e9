#include "cli/OrderedReads.h"

#include "testsupport/TempDir.h"
#include "walk/TreeWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hbk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads that wait (for a disk, say) go to the threads; each is reported in
// the order it was added, whatever order the threads finish in, between the
// reports made at once.
TEST(OrderedReadsTest, SlowReadsGoToThreadsAndComeBackInOrder) {
    const test::TempDir dir;
    for (int i = 0; i < 60; ++i) {
        dir.write("tree/" + std::to_string(i % 7) + "/f" + std::to_string(100 + i), "x");
    }
    std::vector<std::string> delivered;
    std::vector<std::string> expected;
    std::vector<std::thread::id> readers;
    std::mutex readersLock;
    OrderedReads reads(
        4,
        [&](const FoundFile& file) -> std::optional<DataReport> {
            const OpenedFile opened = openFound(file);
            // Uneven waits: later files often finish first.
            std::this_thread::sleep_for(
                std::chrono::microseconds(200 + 700 * (file.name.back() % 3)));
            const std::lock_guard lock(readersLock);
            readers.push_back(std::this_thread::get_id());
            return DataReport{DataFormat::Json,
                              opened.source ? DataStatus::Detected : DataStatus::FileMissing,
                              std::nullopt, ""};
        },
        [&](const fs::path& path, std::optional<DataReport> report) {
            ASSERT_TRUE(report);
            EXPECT_EQ(report->status, DataStatus::Detected) << path;
            delivered.push_back(path.lexically_relative(dir.path()).generic_string());
        });
    struct Feed final : TreeVisitor {
        OrderedReads* reads;
        std::vector<std::string>* expected;
        fs::path root;
        void folder(const ListedFolder& folder, std::vector<FolderEntry>& /*entries*/) override {
            // A report made at once, in its place among the files.
            const fs::path& path = folder.path();
            expected->push_back(path.lexically_relative(root).generic_string());
            reads->add(path,
                       DataReport{DataFormat::Unknown, DataStatus::Detected, std::nullopt, ""});
        }
        void file(FoundFile file) override {
            expected->push_back(file.path.lexically_relative(root).generic_string());
            reads->add(std::move(file));
        }
        void notAFile(const fs::path& /*path*/) override {}
        void unreadableFolder(const fs::path& /*path*/) override {}
    } feed;
    feed.reads = &reads;
    feed.expected = &expected;
    feed.root = dir.path();
    walkTree(dir.path() / "tree", feed);
    reads.finish();
    EXPECT_EQ(delivered, expected);
    ASSERT_EQ(readers.size(), 60u);
    EXPECT_NE(std::count(readers.begin(), readers.end(), std::this_thread::get_id()), 60);
}

// While held, reads go on and nothing is handed on; released from another
// thread, everything comes in order. Abandoned, nothing ever does.
TEST(OrderedReadsTest, HeldReportsWaitForTheirJudge) {
    for (const bool release : {true, false}) {
        std::vector<int> delivered;
        OrderedReads reads(
            2,
            [](const FoundFile& /*file*/) -> std::optional<DataReport> {
                std::this_thread::sleep_for(300us);
                return DataReport{};
            },
            [&](const fs::path& path, std::optional<DataReport> /*report*/) {
                delivered.push_back(std::stoi(path.string()));
            });
        reads.hold();
        std::thread judge([&] {
            std::this_thread::sleep_for(20ms);
            if (release) {
                reads.release();
            } else {
                reads.abandon();
            }
        });
        for (int i = 0; i < 200; ++i) {
            reads.add(FoundFile{nullptr, {}, EntryType::File, std::to_string(i)});
        }
        reads.finish();
        judge.join();
        std::vector<int> all(200);
        std::iota(all.begin(), all.end(), 0);
        EXPECT_EQ(delivered, release ? all : std::vector<int>{});
    }
}

} // namespace
} // namespace hbk
