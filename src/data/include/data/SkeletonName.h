#pragma once

#include <filesystem>

namespace hbk {

// What a file's name says it holds, by its end in any letter case.
enum class SkeletonName {
    None,
    // ".json": a skeleton only when it is JSON with a "bones" key.
    Json,
    // ".skel" or ".skel.bytes".
    Binary,
};
SkeletonName skeletonNameOf(const std::filesystem::path& file);

} // namespace hbk
