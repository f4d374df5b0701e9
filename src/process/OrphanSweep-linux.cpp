// Linux: the caller is a child subreaper, and what the child left behind is
// found through /proc.
#include "OrphanSweep.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace hbk {

namespace {

// Whether this process has a child at all, ended or not: one call, and
// ECHILD in the usual case.
bool hasChildren() {
    siginfo_t info{};
    return waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// The children of this process but `keep` and those in `earlier`: each
// /proc/<pid>/stat names the parent after the command's closing
// parenthesis and the state.
std::vector<pid_t> childrenBut(pid_t keep, const std::vector<pid_t>& earlier) {
    std::vector<pid_t> children;
    const pid_t self = getpid();
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry->path() / "stat");
        std::string text;
        std::getline(stat, text);
        std::istringstream fields(text.substr(std::min(text.rfind(')') + 1, text.size())));
        char state = 0;
        pid_t parent = 0;
        const pid_t pid = std::stoi(name);
        if (fields >> state >> parent && parent == self && pid != keep &&
            std::find(earlier.begin(), earlier.end(), pid) == earlier.end()) {
            children.push_back(pid);
        }
    }
    return children;
}

} // namespace

bool becomeSubreaper(SetupSteps& steps) {
    return steps.check("prctl", [] { return errnoOf(prctl(PR_SET_CHILD_SUBREAPER, 1)); });
}

std::vector<pid_t> childrenBeforeTheRun() {
    return hasChildren() ? childrenBut(-1, {}) : std::vector<pid_t>{};
}

// No child at all (ECHILD) costs one call.
void reapOrphans(pid_t keep, const std::vector<pid_t>& earlier) {
    siginfo_t info{};
    while (keep > 0 && waitid(P_PID, static_cast<id_t>(keep), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    while (hasChildren()) {
        std::vector<pid_t> killed;
        for (const pid_t pid : childrenBut(keep, earlier)) {
            if (::kill(pid, SIGKILL) == 0) {
                killed.push_back(pid);
            }
        }
        if (killed.empty()) {
            return;
        }
        for (const pid_t pid : killed) {
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
}

} // namespace hbk
