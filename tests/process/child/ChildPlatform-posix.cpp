/*
 * Implements for POSIX the platform calls the test child uses: raw writes to descriptors 1 and 2,
 * sleeping, exiting and respawning its own executable. It also provides probes of process state
 * such as signal dispositions, the working directory and inherited descriptors. arguments() fills
 * gArguments, so commandLine and spawnSelf's fallback path both depend on it having been called
 * first.
 */
#include "ChildPlatform.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

extern char** environ;

namespace child {

namespace {
// Every argv entry, program name included, as stored by arguments(). While it is empty,
// gArguments.at(0) in spawnSelf throws.
std::vector<std::string> gArguments;
}

void writeRaw(int stream, std::string_view bytes) {
    // write may take fewer bytes than asked, so the loop resumes after what was written. An error
    // or a zero result ends it instead of spinning.
    while (!bytes.empty()) {
        const ssize_t n = write(stream, bytes.data(), bytes.size());
        if (n <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void closeOutputs() {
    close(1);
    close(2);
}

void sleepMilliseconds(std::int64_t milliseconds) {
    // The milliseconds are split into whole seconds and nanoseconds: 2500 gives 2 s and 500000000
    // ns. When a signal interrupts nanosleep, it writes the remaining time back into the same
    // struct, so the loop sleeps only what is left.
    timespec time{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&time, &time) != 0) {
    }
}

void exitWith(std::int64_t code) {
    // _exit skips atexit handlers and stdio flushing, so only what writeRaw already handed to the
    // descriptors leaves the process.
    _exit(static_cast<int>(code));
}

std::int64_t spawnSelf(const std::vector<std::string>& arguments) {
    // Where /proc is hidden, the path this program was started by.
    std::error_code error;
    std::string self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        self = gArguments.at(0);
    }
    // argv[0] is the resolved path, followed by the operations. The char* pointers stay valid
    // because text is not resized after they are taken.
    std::vector<std::string> text{self};
    text.insert(text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& item : text) {
        argv.push_back(item.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    // With no file actions, every descriptor not marked close-on-exec passes to the copy, the
    // standard outputs among them, along with this environment.
    posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ);
    return pid;
}

std::int64_t processId() {
    return getpid();
}

std::string executablePath() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

void leaveSession() {
    // setsid makes this process the leader of a new session and process group, so signals sent to
    // the original group no longer reach it.
    setsid();
}

std::string readInput() {
    std::string text;
    char buffer[4096];
    for (;;) {
        // Reads until end of file. A read error also ends the loop and returns what was gathered
        // so far.
        const ssize_t got = read(0, buffer, sizeof(buffer));
        if (got <= 0) {
            return text;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

void killParent() {
    kill(getppid(), SIGKILL);
}

std::string signalDispositions() {
    const std::pair<int, const char*> signals[] = {
        {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},  {SIGQUIT, "SIGQUIT"},
        {SIGCHLD, "SIGCHLD"}, {SIGPIPE, "SIGPIPE"}, {SIGCONT, "SIGCONT"}};
    std::string text;
    for (const auto& [number, name] : signals) {
        // A null new action only queries the current disposition. Any handler other than SIG_IGN
        // or SIG_DFL is reported as caught, giving lines such as "SIGPIPE ignored".
        struct sigaction action {};
        sigaction(number, nullptr, &action);
        const char* state = action.sa_handler == SIG_IGN   ? "ignored"
                            : action.sa_handler == SIG_DFL ? "default"
                                                           : "caught";
        text += std::string(name) + " " + state + "\n";
    }
    return text;
}

std::string currentDirectory() {
    return std::filesystem::current_path().string();
}

std::string commandLine() {
    std::string line;
    for (const std::string& argument : gArguments) {
        line += (line.empty() ? "" : " ") + argument;
    }
    return line;
}

std::vector<std::string> arguments(int argc, char** argv) {
    gArguments.assign(argv, argv + argc);
    // Keeps argv[0] in gArguments for spawnSelf and commandLine, but returns only what follows it.
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

int writeToInherited(std::string_view bytes) {
    int written = 0;
    for (int fd = 3; fd < 1024; ++fd) {
        // Descriptors 3 to 1023 are probed. F_GETFD fails on a closed one, so only open
        // descriptors are written, and one counts as soon as it takes at least one byte.
        if (fcntl(fd, F_GETFD) != -1 && write(fd, bytes.data(), bytes.size()) > 0) {
            ++written;
        }
    }
    return written;
}

} // namespace child
