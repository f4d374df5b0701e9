#pragma once

#include "data/DataReport.h"

#include <string>
#include <string_view>

namespace hbk {

// The text of inspect-data's reports in the forms CI services show beside a
// change: GitHub annotations, a JUnit test report, GitLab Code Quality.

// A problem's text: its message, then what was found in the file:
// "(json, version 4.1.20)" for a version not supported, "(skel)" for data
// without a valid version, nothing for a file that could not be read.
std::string problemText(const DataReport& report);

// Text escaped as GitHub's toolkit escapes a workflow command's message
// ("%", CR, LF) and its properties (also ":" and ",").
std::string gitHubMessage(std::string_view text);
std::string gitHubProperty(std::string_view text);

// Text as XML character data, or a value between double quotes: markup
// characters as entities, TAB, CR and LF as character references (which
// attribute normalisation and line-end handling leave alone), and each
// character XML 1.0 does not allow (other C0 controls, U+FFFE, U+FFFF,
// anything not UTF-8) as U+FFFD.
std::string xmlText(std::string_view text);

// The SHA-1, in lower-case hex, of the UTF-8 path, a NUL and the status.
std::string codeQualityFingerprint(std::string_view path, std::string_view status);

// A JUnit test case's class for a report's path: its folder with "."
// between names, as a report reads a Java package; "inspect-data" for a
// file with no folder.
std::string junitClassName(std::string_view path);

} // namespace hbk
