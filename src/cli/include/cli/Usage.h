#pragma once

#include <string>

namespace hbk {

// The usage text, made from the command table: a heading, then one line for
// each listed command.
std::string usageText();

// Writes the usage text to standard output.
void printUsage();

} // namespace hbk
