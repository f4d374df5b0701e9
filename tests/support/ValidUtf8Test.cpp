#include "support/ValidUtf8.h"

#include <gtest/gtest.h>

#include <string>

namespace hbk {
namespace {

TEST(ValidUtf8Test, KeepsValidTextAndReplacesEachByteThatBeginsNoCharacter) {
    const std::string fffd = "\xef\xbf\xbd";
    const struct {
        std::string text;
        std::string valid;
    } cases[] = {
        {"", ""},
        {"assets/hero.json", "assets/hero.json"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbf",
         "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xef\xbf\xbf"},
        {std::string("nul\0x", 5), std::string("nul\0x", 5)},
        // Latin-1, as an older POSIX name may hold: the letter, not the rest.
        {"caf\xe9.json", "caf" + fffd + ".json"},
        {"\xff\xfe", fffd + fffd},
        // Cut short at the end, and before an ASCII byte.
        {"x\xe2\x82", "x" + fffd + fffd},
        {"\xe2\x82y", fffd + fffd + "y"},
        // An encoded surrogate and an overlong "/".
        {"\xed\xa0\x80", fffd + fffd + fffd},
        {"a\xc0\xaf!", "a" + fffd + fffd + "!"},
        // A continuation byte on its own.
        {"\x80x", fffd + "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(validUtf8(c.text), c.valid) << c.text;
    }
}

} // namespace
} // namespace hbk
