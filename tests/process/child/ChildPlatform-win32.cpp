/*
 * Implements the same child platform calls for Windows, built on standard handles and the
 * process's wide command line rather than on argv. Arguments are split from GetCommandLineW with
 * CommandLineToArgvW and converted to UTF-8. spawnSelf rebuilds a command line with
 * hbk::buildCommandLine, so every respawn goes through that quoting. leaveSession, killParent and
 * signalDispositions have no counterpart here and do nothing.
 */
#include "ChildPlatform.h"
#include "process/WindowsCommandLine-win32.h"
#include "support/Utf.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace child {

void writeRaw(int stream, std::string_view bytes) {
    // Any stream other than 1 is taken as standard error.
    const HANDLE handle = GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    while (!bytes.empty()) {
        DWORD written = 0;
        // A failed write, or one that takes nothing, ends the loop, so a closed or broken output
        // cannot make it spin.
        if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written == 0) {
            return;
        }
        bytes.remove_prefix(written);
    }
}

void closeOutputs() {
    CloseHandle(GetStdHandle(STD_OUTPUT_HANDLE));
    // When both outputs share one handle it is closed only once. Clearing both standard handles
    // afterwards keeps later GetStdHandle calls from returning the closed values.
    if (GetStdHandle(STD_ERROR_HANDLE) != GetStdHandle(STD_OUTPUT_HANDLE)) {
        CloseHandle(GetStdHandle(STD_ERROR_HANDLE));
    }
    SetStdHandle(STD_OUTPUT_HANDLE, nullptr);
    SetStdHandle(STD_ERROR_HANDLE, nullptr);
}

void sleepMilliseconds(std::int64_t milliseconds) {
    Sleep(static_cast<DWORD>(milliseconds));
}

void exitWith(std::int64_t code) {
    ExitProcess(static_cast<UINT>(code));
}

std::int64_t spawnSelf(const std::vector<std::string>& arguments) {
    wchar_t self[MAX_PATH];
    // The module path serves both as the application name and, quoted as needed, as the first
    // token of the command line.
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = hbk::buildCommandLine(self, arguments);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // STARTF_USESTDHANDLES together with bInheritHandles set to TRUE hands the current standard
    // handles to the copy, so its output reaches the same pipes.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &info)) {
        return -1;
    }
    // Neither handle is needed once the id is known, and closing them does not end the new
    // process.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return info.dwProcessId;
}

std::int64_t processId() {
    return GetCurrentProcessId();
}

std::string executablePath() {
    wchar_t buffer[MAX_PATH * 4];
    // GetModuleFileNameW returns the number of characters written without the terminator, which
    // sizes the view.
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH * 4);
    return hbk::utf8FromWide(std::wstring_view(buffer, length));
}

void leaveSession() {}

std::string readInput() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::string text;
    char buffer[4096];
    DWORD got = 0;
    // ReadFile reports the end of a pipe either by failing or by reading zero bytes, and both end
    // the loop.
    while (ReadFile(input, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        text.append(buffer, got);
    }
    return text;
}

void killParent() {}

std::string signalDispositions() {
    return {};
}

std::string currentDirectory() {
    wchar_t buffer[MAX_PATH * 4];
    // When the path fits, GetCurrentDirectoryW returns its length without the terminator, which
    // sizes the view.
    const DWORD length = GetCurrentDirectoryW(MAX_PATH * 4, buffer);
    return hbk::utf8FromWide(std::wstring_view(buffer, length));
}

std::string commandLine() {
    return hbk::utf8FromWide(GetCommandLineW());
}

std::vector<std::string> arguments(int, char**) {
    int count = 0;
    // argv is ignored, and the wide command line is split instead, so characters outside the ANSI
    // code page arrive intact.
    wchar_t** items = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> out;
    // Index 0 is the program name and is skipped.
    for (int i = 1; i < count; ++i) {
        out.push_back(hbk::utf8FromWide(items[i]));
    }
    LocalFree(items);
    return out;
}

std::string environmentValue(const char* name) {
    // Each byte of the name becomes one wide character, so names are expected to be ASCII.
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(wide.c_str(), buffer, 32768);
    // A result of 0 means unset or empty. One of 32768 or more is the size needed when the value
    // does not fit. Both give an empty string.
    return length == 0 || length >= 32768 ? std::string()
                                          : hbk::utf8FromWide(std::wstring_view(buffer, length));
}

int writeToInherited(std::string_view bytes) {
    // Inherited handles keep their values, which are multiples of 4.
    const HANDLE own[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
                          GetStdHandle(STD_ERROR_HANDLE)};
    int written = 0;
    // Values from 4 up to 65532 are tried. The process's own standard handles are skipped, and so
    // is any value for which GetFileType reports FILE_TYPE_UNKNOWN.
    for (std::uintptr_t value = 4; value < 65536; value += 4) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        if (std::find(std::begin(own), std::end(own), handle) != std::end(own) ||
            GetFileType(handle) == FILE_TYPE_UNKNOWN) {
            continue;
        }
        DWORD got = 0;
        if (WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) &&
            got > 0) {
            ++written;
        }
    }
    return written;
}

} // namespace child
