#pragma once

#include "data/DataReport.h"
#include "data/PrefixReader.h"
#include "data/SkeletonName.h"
#include "data/SupportedVersions.h"
#include "support/ByteSource.h"

#include <filesystem>
#include <optional>

namespace hbk {

// Whether the data goes to the JSON check: its first byte that is not a
// space, tab, CR or LF (after one UTF-8 byte-order mark) is "{", or its
// first kJsonWindow bytes are all blanks, which the JSON check then reports.
bool startsLikeJson(PrefixReader& reader);

// Chooses the format by the first meaningful byte and hands the data to the
// JSON check or the binary header reader, from its first byte. The source
// is read front to back only, never sought, so a pipe works.
DataReport inspectSource(ByteSource& source, const SupportedVersions& versions = {});

// Reports the format and Spine version of skeleton data files, judging the
// versions by the project's SupportedVersions. The format is chosen by
// content alone: JSON when the first meaningful byte is "{", the binary
// form otherwise, and also when such data holds no JSON schema but a binary
// header of 4.0 on, whose hash may begin with "{".
class SkeletonDataInspector {
public:
    explicit SkeletonDataInspector(SupportedVersions versions = {})
        : versions_(versions) {}

    // A file named by the user, whatever its name: regular files and pipes
    // are read.
    DataReport inspect(const std::filesystem::path& file) const;

    // A file a walk found and opened, named like a skeleton. Nothing when it
    // is named .json but is no skeleton: its first meaningful byte is not
    // "{", or its window holds no "bones" key.
    std::optional<DataReport> inspectFound(ByteSource& source, SkeletonName name) const;

private:
    SupportedVersions versions_;
};

} // namespace hbk
