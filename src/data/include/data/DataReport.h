#pragma once

#include "version/Version.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hbk {

// The numbering is part of the contract: exit code 0 means value 0.
enum class DataFormat : std::int32_t {
    Json = 0,
    Skel = 1,
    Unknown = 2,
};

enum class DataStatus : std::int32_t {
    Detected = 0,
    FileMissing = 1,
    InvalidData = 2,
    UnsupportedVersion = 3,
};

// Scripts and stored reports hold these numbers; the summary counts by them.
static_assert(static_cast<int>(DataFormat::Json) == 0 &&
              static_cast<int>(DataFormat::Unknown) == 2);
static_assert(static_cast<int>(DataStatus::Detected) == 0 &&
              static_cast<int>(DataStatus::UnsupportedVersion) == 3);

// What inspecting one skeleton data file found. The version is present
// exactly for Detected and UnsupportedVersion; the message is one sentence.
struct DataReport {
    DataFormat format = DataFormat::Unknown;
    DataStatus status = DataStatus::InvalidData;
    std::optional<Version> version;
    std::string message;

    friend bool operator==(const DataReport&, const DataReport&) = default;
};

} // namespace hbk
