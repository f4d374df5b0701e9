/*
 * Initialises the posix_spawn attributes and file actions and records each setting through
 * SetupSteps, so the first call that fails stops the rest and names itself. The destructor frees
 * only what was initialised.
 */
#include "SpawnSetup-posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace hbk {

SpawnSetup::~SpawnSetup() {
    if (actionsReady_) {
        posix_spawn_file_actions_destroy(&actions_);
    }
    if (attributesReady_) {
        posix_spawnattr_destroy(&attributes_);
    }
}

bool SpawnSetup::prepare(SetupSteps& steps, const std::filesystem::path& directory, int output) {
    attributesReady_ =
        steps.check("posix_spawnattr_init", [&] { return posix_spawnattr_init(&attributes_); });
    // The actions are initialised only once the attributes are, so when the first init fails
    // neither flag is set and the destructor frees nothing.
    actionsReady_ = attributesReady_ && steps.check("posix_spawn_file_actions_init", [&] {
        return posix_spawn_file_actions_init(&actions_);
    });
    if (!actionsReady_) {
        return false;
    }
    sigemptyset(&noSignals_);
    sigemptyset(&defaultSignals_);
    sigaddset(&defaultSignals_, SIGPIPE);
    sigaddset(&defaultSignals_, SIGCHLD);
    // Without SETSIGMASK and SETSIGDEF the spawn ignores the mask and default set below; SETPGROUP
    // likewise enables the group set below.
    const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    return steps.check("posix_spawn_file_actions_adddup2", [&] {
        return posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO);
    }) && steps.check("posix_spawn_file_actions_adddup2", [&] {
        return posix_spawn_file_actions_adddup2(&actions_, output, STDERR_FILENO);
    }) && steps.check("posix_spawn_file_actions_addopen", [&] {
        return posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }) && steps.check("posix_spawnattr_setpgroup", [&] {
        // Group 0 gives the child a group whose id is its own process id.
        return posix_spawnattr_setpgroup(&attributes_, 0);
    }) && steps.check("posix_spawnattr_setsigmask", [&] {
        return posix_spawnattr_setsigmask(&attributes_, &noSignals_);
    }) && steps.check("posix_spawnattr_setsigdefault", [&] {
        return posix_spawnattr_setsigdefault(&attributes_, &defaultSignals_);
    }) && steps.check("posix_spawnattr_setflags", [&] {
        return posix_spawnattr_setflags(&attributes_, flags);
    }) && (directory.empty() || steps.check("posix_spawn_file_actions_addchdir_np", [&] {
               return posix_spawn_file_actions_addchdir_np(&actions_, directory.c_str());
           }));
}

} // namespace hbk
