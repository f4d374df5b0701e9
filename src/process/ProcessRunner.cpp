/*
 * Hands each request, with the setup fault the runner was made with, to runOnPlatform; the factory
 * taking no fault gives the runner nullptr, so no setup call is made to fail.
 */
#include "PlatformRun.h"

#include <utility>

namespace hbk {

namespace {

class ProcessRunner final : public IProcessRunner {
public:
    explicit ProcessRunner(SetupFault fault)
        : fault_(std::move(fault)) {}
    ProcessResult run(const ProcessRequest& request) override {
        return runOnPlatform(request, fault_);
    }

private:
    SetupFault fault_;
};

} // namespace

std::unique_ptr<IProcessRunner> createProcessRunner() {
    return std::make_unique<ProcessRunner>(nullptr);
}

std::unique_ptr<IProcessRunner> createProcessRunner(SetupFault fault) {
    return std::make_unique<ProcessRunner>(std::move(fault));
}

} // namespace hbk
