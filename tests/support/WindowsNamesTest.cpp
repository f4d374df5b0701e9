/*
 * Tests two helpers that read a path as Windows does. windowsEffectiveName drops the dots and
 * blanks at the end of the path. windowsReadsExtensionAs tells whether the last element, trimmed
 * the same way, ends in the given extension, comparing ASCII letters without case.
 */
#include "support/WindowsNames.h"

#include <gtest/gtest.h>

#include <string>

namespace hbk {
namespace {

// Wide strings go through the gtest printer so that failure messages show them escaped.
std::string printable(std::wstring_view text) {
    return testing::PrintToString(std::wstring(text));
}

// Only the end of the whole string is trimmed, so dots and blanks inside a folder name or at the
// start stay, and a name made only of dots becomes empty.
TEST(WindowsNamesTest, EffectiveNameDropsTheDotsAndBlanksAtTheEnd) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
    };
    const Case cases[] = {
        {L"Spine.exe", L"Spine.exe"},
        {L"Spine.exe.", L"Spine.exe"},
        {L"Spine.exe . .", L"Spine.exe"},
        {L"C:\\a. b\\Spine.com", L"C:\\a. b\\Spine.com"},
        {L" Spine", L" Spine"},
        {L"...", L""},
        {L"", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsEffectiveName(c.path), c.name) << printable(c.path);
    }
}

// An empty extension matches nothing, and an extension that belongs to a folder rather than the
// last element, or sits before a trailing separator, does not count.
TEST(WindowsNamesTest, ReadsTheExtensionAsWindowsDoes) {
    struct Case {
        const wchar_t* path;
        const wchar_t* extension;
        bool read;
    };
    const Case cases[] = {
        {L"Spine.exe", L".exe", true},
        {L"SPINE.EXE", L".exe", true},
        {L"Spine.eXe", L".exe", true},
        {L"Spine.exe.", L".exe", true},
        {L"Spine.exe ", L".exe", true},
        {L"C:\\Spine\\Spine.exe. .", L".exe", true},
        {L"C:/Spine/RUN.BAT", L".bat", true},
        {L"Spine.com", L".exe", false},
        {L"Spine.exe.com", L".exe", false},
        {L"Spine.exex", L".exe", false},
        {L"Spine.\xff45xe", L".exe", false}, // a full-width letter is no ASCII one
        {L"C:\\x.exe\\Spine", L".exe", false},
        {L"C:\\x.exe\\", L".exe", false},
        {L"exe", L".exe", false},
        {L"", L".exe", false},
        {L"Spine.exe", L"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowsReadsExtensionAs(c.path, c.extension), c.read)
            << printable(c.path) << " " << printable(c.extension);
    }
}

} // namespace
} // namespace hbk
