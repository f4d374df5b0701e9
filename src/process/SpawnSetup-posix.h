#pragma once

#include "SetupSteps.h"

#include <spawn.h>

#include <filesystem>

namespace hbk {

// The attributes and file actions of the child's posix_spawn, owned once
// they are initialised.
class SpawnSetup {
public:
    SpawnSetup() = default;
    ~SpawnSetup();
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The child's standard output and standard error go to `output`, its
    // input is empty (the caller's may be a list a loop is reading), and it
    // starts in `directory` (the caller's when empty), at the head of a
    // process group of its own, with no signal blocked, and SIGPIPE and
    // SIGCHLD at their defaults even if the caller ignores them.
    bool prepare(SetupSteps& steps, const std::filesystem::path& directory, int output);

    const posix_spawnattr_t* attributes() const { return &attributes_; }
    const posix_spawn_file_actions_t* actions() const { return &actions_; }

private:
    posix_spawnattr_t attributes_{};
    posix_spawn_file_actions_t actions_{};
    sigset_t noSignals_{};
    sigset_t defaultSignals_{};
    bool attributesReady_ = false;
    bool actionsReady_ = false;
};

} // namespace hbk
