#include "cli/Usage.h"

#include "cli/Commands.h"

#include <iostream>

namespace hbk {

std::string usageText() {
    std::string text = "Halbrook technical prototype\nUsage:\n";
    for (const Command& command : commands()) {
        if (command.kind != Command::Kind::Command) {
            continue;
        }
        text += "  halbrook-cli ";
        text += command.name;
        if (!command.usage.empty()) {
            text += ' ';
            text += command.usage;
        }
        text += '\n';
    }
    return text;
}

void printUsage() {
    std::cout << usageText();
}

} // namespace hbk
