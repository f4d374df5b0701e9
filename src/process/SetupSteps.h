#pragma once

#include "process/ProcessRunnerTesting.h"

#include <cerrno>
#include <cstdint>
#include <string>

namespace hbk {

// Every setup call of a run goes through check, so that no failure goes
// unnoticed, the message names the call ("<call> failed: <code>"), and a
// test can make any one of them fail.
class SetupSteps {
public:
    explicit SetupSteps(const SetupFault& fault)
        : fault_(fault) {}

    // `call` returns 0, or the error code it failed with.
    template <typename Call>
    bool check(const char* name, const Call& call) {
        std::uint32_t error = injected(name);
        if (error == 0) {
            error = static_cast<std::uint32_t>(call());
        }
        if (error != 0) {
            fail(name, error);
        }
        return error == 0;
    }

    // Only the fault a test injects for the call, 0 for none: for a call
    // made in another process, which gets the answer ahead of time.
    std::uint32_t injected(const char* name) const { return fault_ ? fault_(name) : 0; }

    // Records the failure of a call made elsewhere.
    void fail(const char* name, std::uint32_t error);

    const std::string& message() const { return message_; }

private:
    const SetupFault& fault_;
    std::string message_;
};

// For the calls that return -1 and set errno: their error code for check.
inline int errnoOf(int result) {
    return result == -1 ? errno : 0;
}

} // namespace hbk
