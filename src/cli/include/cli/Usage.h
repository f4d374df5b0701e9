#pragma once

#include <string>

namespace hbk {

// The usage text, made from the command table: a heading, then one line for
// each command. A usage error prints it.
std::string usageText();

// Writes the usage text to standard output.
void printUsage();

// The help, made from the command table, the status names and the
// platform's install places: what each command does with its arguments and
// options, what each status means, the exit codes, and where detect looks.
std::string helpText();

} // namespace hbk
