#pragma once

#include "data/DataReport.h"
#include "probe/ProbeReport.h"

#include <optional>
#include <ostream>
#include <string>

// The data reports the data tests expect, built from the fixed messages so
// that each test states only format, status and version.
namespace hbk::test {

inline constexpr const char* kDetectedMessage = "Spine data version detected.";
inline constexpr const char* kOutsideMessage = "Spine data version is outside the supported range.";
inline constexpr const char* kSchemaMessage =
    "JSON does not contain the minimum Spine skeleton schema.";
inline constexpr const char* kJsonVersionMessage = "Spine JSON version is invalid.";
inline constexpr const char* kSkelMessage = "SKEL header does not contain a valid Spine version.";
inline constexpr const char* kNotOpenedMessage = "Skeleton data file could not be opened.";

inline Version version(std::int32_t major, std::int32_t minor,
                       std::optional<std::int32_t> patch = std::nullopt) {
    return Version{major, minor, patch};
}

inline DataReport detected(DataFormat format, const Version& found) {
    return {format, DataStatus::Detected, found, kDetectedMessage};
}

inline DataReport unsupported(DataFormat format, const Version& found) {
    return {format, DataStatus::UnsupportedVersion, found, kOutsideMessage};
}

inline DataReport invalid(DataFormat format, const std::string& message) {
    return {format, DataStatus::InvalidData, std::nullopt, message};
}

inline DataReport notOpened() {
    return {DataFormat::Unknown, DataStatus::FileMissing, std::nullopt, kNotOpenedMessage};
}

} // namespace hbk::test

namespace hbk {

// For readable failures: the fields, with the enums as their numbers.
void PrintTo(const Version& version, std::ostream* os);
void PrintTo(const DataReport& report, std::ostream* os);
void PrintTo(const ProbeReport& report, std::ostream* os);

} // namespace hbk
