/*
 * Checks reparseTagIsLink over a table of named tags: the symbolic link, junction and WSL link
 * tags count as links, and the synced-folder, cloud-file, deduplication and alias tags do not.
 */
#include "support/ReparseTag.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace hbk {
namespace {

TEST(ReparseTagTest, OnlyNameSurrogatesAreLinks) {
    struct Case {
        const char* name;
        std::uint32_t tag;
        bool link;
    };
    // A tag of 0 must count as a link, because Wine reports links with no tag.
    const Case cases[] = {
        {"a symbolic link", 0xA000000C, true},
        {"a junction or a mounted volume", 0xA0000003, true},
        {"a WSL link", 0xA000001D, true},
        {"Wine's links, which have no tag", 0, true},
        {"a OneDrive folder", 0x9000701A, false},
        {"a cloud file", 0x9000001A, false},
        {"a deduplicated file", 0x80000013, false},
        {"an app execution alias", 0x8000001B, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reparseTagIsLink(c.tag), c.link) << c.name;
    }
}

} // namespace
} // namespace hbk
