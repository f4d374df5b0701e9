/*
 * Builds a Windows command line from an executable and UTF-8 arguments by quoting each piece with
 * quoteArgument. It also recognises batch files by lowercasing the last four kept characters of
 * the name itself.
 */
#include "process/WindowsCommandLine.h"

#include "support/Utf.h"

namespace hbk {

std::wstring quoteArgument(std::wstring_view text) {
    // Text with no blank, tab or double quote is returned as it is, the empty text included.
    if (text.find_first_of(L" \t\"") == std::wstring_view::npos) {
        return std::wstring(text);
    }
    // Backslashes are literal unless a double quote follows them; before
    // one (the text's own or the closing one) they must be doubled.
    std::wstring quoted = L"\"";
    std::size_t pendingBackslashes = 0;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            ++pendingBackslashes;
            continue;
        }
        if (c == L'"') {
            // Text a\"b (a, backslash, quote, b) gives "a\\\"b": the backslash is doubled and one
            // more escapes the quote.
            quoted.append(2 * pendingBackslashes + 1, L'\\');
        } else {
            quoted.append(pendingBackslashes, L'\\');
        }
        quoted += c;
        pendingBackslashes = 0;
    }
    quoted.append(2 * pendingBackslashes, L'\\');
    quoted += L'"';
    return quoted;
}

std::wstring buildCommandLine(std::wstring_view executable,
                              const std::vector<std::string>& arguments) {
    std::wstring commandLine = quoteArgument(executable);
    for (const std::string& argument : arguments) {
        commandLine += L' ';
        commandLine += quoteArgument(wideFromUtf8(argument));
    }
    return commandLine;
}

bool isBatchFile(std::wstring_view executable) {
    // Trailing dots and blanks are skipped. For run.BAT. the last kept character is T at index 6,
    // and the four characters from index 3 give .BAT, which is lowercased to .bat.
    const std::size_t end = executable.find_last_not_of(L". ");
    // A name with fewer than four characters up to there cannot hold an extension, and neither can
    // one made only of dots and blanks.
    if (end == std::wstring_view::npos || end < 3) {
        return false;
    }
    std::wstring extension(executable.substr(end - 3, 4));
    for (wchar_t& c : extension) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return extension == L".bat" || extension == L".cmd";
}

} // namespace hbk
