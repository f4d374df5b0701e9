#include "SetupSteps.h"

#include <string_view>

namespace hbk {

void SetupSteps::fail(const char* name, std::uint32_t error) {
    // The pipe calls' messages carry no code: scripts match them whole.
    const std::string_view call(name);
    message_ = call == "pipe" || call == "CreatePipe"
                   ? std::string(call) + " failed."
                   : std::string(call) + " failed: " + std::to_string(error);
}

} // namespace hbk
