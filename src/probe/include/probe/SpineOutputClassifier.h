#pragma once

#include "probe/ProbeReport.h"
#include "process/ProcessRunner.h"

#include <filesystem>

namespace hbk {

// Turns what a Spine process did into a probe report.
class SpineOutputClassifier {
public:
    ProbeReport classify(const std::filesystem::path& executable,
                         const ProcessResult& result) const;
};

} // namespace hbk
