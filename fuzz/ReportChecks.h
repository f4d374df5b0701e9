/*
 * Gives every fuzz target one abort for any data report that breaks a shared rule.
 */
#pragma once

#include "data/DataReport.h"

#include <cstdlib>

// What every data report must satisfy, whatever the input.
inline void checkDataReport(const hbk::DataReport& report, hbk::DataFormat format) {
    const bool hasVersion = report.status == hbk::DataStatus::Detected ||
                            report.status == hbk::DataStatus::UnsupportedVersion;
    // A version exactly for Detected or UnsupportedVersion, a message always, and never
    // FileMissing.
    if (report.format != format || report.version.has_value() != hasVersion ||
        report.message.empty() || report.status == hbk::DataStatus::FileMissing) {
        std::abort();
    }
}
