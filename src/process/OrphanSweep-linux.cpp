// Linux: the children of this process are found in /proc, each stat file
// naming its parent; where /proc cannot be read, by asking waitid about
// every process id, which needs nothing but the process table.
#include "OrphanSweep-posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>

namespace hbk {

namespace {

// The kernel's largest process id on 64-bit systems; the real limit
// (/proc/sys/kernel/pid_max) is not known when /proc cannot be read.
constexpr pid_t kLargestPid = 4194304;

// Whether this process has a child at all, ended or not.
bool hasChildren() {
    siginfo_t info{};
    int result = 0;
    do {
        result = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

// A decimal number that makes up all of `text`; -1 for anything else.
pid_t parsePid(const char* text) {
    pid_t value = 0;
    if (*text == '\0') {
        return -1;
    }
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9' || value > kLargestPid) {
            return -1;
        }
        value = value * 10 + (*text - '0');
    }
    return value;
}

// The parent named in /proc/<pid>/stat, after the command's closing
// parenthesis and the state; -1 when it cannot be read.
pid_t parentOf(int proc, const char* pid) {
    char path[32] = {};
    std::size_t at = 0;
    for (const char* c = pid; *c != '\0' && at < 20; ++c) {
        path[at++] = *c;
    }
    for (const char* c = "/stat"; *c != '\0'; ++c) {
        path[at++] = *c;
    }
    const int fd = openat(proc, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    char text[1024];
    const ssize_t got = read(fd, text, sizeof(text) - 1);
    close(fd);
    if (got <= 0) {
        return -1;
    }
    text[got] = '\0';
    const char* close = nullptr;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ')') {
            close = c;
        }
    }
    // ") S 1234 ..."
    if (close == nullptr || close[1] != ' ' || close[2] == '\0' || close[3] != ' ') {
        return -1;
    }
    pid_t parent = 0;
    for (const char* c = close + 4; *c >= '0' && *c <= '9'; ++c) {
        parent = parent * 10 + (*c - '0');
    }
    return parent;
}

// Kills each child /proc names; how many, or -1 when /proc cannot be read.
int killChildrenInProc(pid_t self) {
    const int proc = open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (proc < 0) {
        return -1;
    }
    int killed = 0;
    alignas(dirent64) char buffer[16384];
    for (;;) {
        const ssize_t got = getdents64(proc, buffer, sizeof(buffer));
        if (got < 0) {
            close(proc);
            return -1;
        }
        if (got == 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
            at += entry->d_reclen;
            const pid_t pid = parsePid(entry->d_name);
            if (pid > 0 && parentOf(proc, entry->d_name) == self && kill(pid, SIGKILL) == 0) {
                ++killed;
            }
        }
    }
    close(proc);
    return killed;
}

// Kills each child found by asking about every process id.
int killChildrenById() {
    int killed = 0;
    for (pid_t pid = 2; pid <= kLargestPid; ++pid) {
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            kill(pid, SIGKILL) == 0) {
            ++killed;
        }
    }
    return killed;
}

} // namespace

void nameSupervisor() {
    // At most 15 characters; a name that fails to take changes nothing else.
    prctl(PR_SET_NAME, "hbk-supervisor");
}

const char* subreaperCall() {
    return "prctl";
}

int becomeSubreaper() {
    return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0 ? 0 : errno;
}

bool sweepOrphans() {
    const pid_t self = getpid();
    while (hasChildren()) {
        // /proc may be missing, unreadable or something else mounted there;
        // a child it does not show is found by its id.
        int killed = killChildrenInProc(self);
        if (killed <= 0) {
            killed = killChildrenById();
        }
        // A child that has ended counts as killed; one that is left could
        // not be killed.
        if (killed == 0) {
            return false;
        }
        // Each death hands over the dead one's children before it can be
        // reaped, so the next round finds them.
        for (int reaped = 0; reaped < killed;) {
            if (waitpid(-1, nullptr, 0) > 0) {
                ++reaped;
            } else if (errno != EINTR) {
                break;
            }
        }
    }
    return true;
}

} // namespace hbk
