/*
 * Turns an executable and UTF-8 arguments into one Windows command line that standard splitting
 * gives back unchanged, and tells batch files apart. buildCommandLine converts each argument to
 * UTF-16 and quotes every piece with quoteArgument.
 */
#include "process/WindowsCommandLine-win32.h"

#include "support/Utf.h"
#include "support/WindowsNames.h"

namespace hbk {

std::wstring quoteArgument(std::wstring_view text) {
    // Empty text falls through to the quoting below, so it becomes "" and still counts as an
    // argument.
    if (!text.empty() && text.find_first_of(L" \t\"") == std::wstring_view::npos) {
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
    return windowsReadsExtensionAs(executable, L".bat") ||
           windowsReadsExtensionAs(executable, L".cmd");
}

} // namespace hbk
