/*
 * Turns inspection reports into the text three CI services read, appending each piece to the
 * caller's string: GitHub workflow commands, one JUnit XML document, and a GitLab Code Quality
 * JSON array. Helpers shared by the writers escape text for each format: percent forms for GitHub,
 * entities and a replacement character for XML after validUtf8, and a SHA-1 fingerprint of path
 * and status for Code Quality. Each write handles one report and returns true, and finish closes
 * the output, so it belongs after the last write. JUnitReport opens its document on the first
 * write or at finish, so a run with no reports still gives a whole document.
 */
#include "CiReportWriters.h"

#include "cli/ReportJson.h"
#include "cli/Reports.h"
#include "support/ValidUtf8.h"

#include <boost/uuid/detail/sha1.hpp>

#include <algorithm>

namespace hbk {

namespace {

// GitHub annotates this many errors of a step and drops the rest.
constexpr std::size_t kGitHubAnnotations = 10;

// The text after the last slash, or the whole path when it has none: "a/b/c.json" gives "c.json".
std::string_view lastName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Percent, CR and LF are escaped in messages and properties alike; colon and comma only in a
// property, where they would otherwise end a value such as file=...,title=.
void appendEscaped(std::string& out, char c, bool property) {
    switch (c) {
    case '%':
        out += "%25";
        return;
    case '\r':
        out += "%0D";
        return;
    case '\n':
        out += "%0A";
        return;
    case ':':
        out += property ? "%3A" : ":";
        return;
    case ',':
        out += property ? "%2C" : ",";
        return;
    default:
        out += c;
    }
}

std::string gitHubEscaped(std::string_view text, bool property) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        appendEscaped(out, c, property);
    }
    return out;
}

// Appends the XML form of the character at the start of valid UTF-8 text
// and returns how many bytes it took.
std::size_t appendXmlCharacter(std::string& out, std::string_view text) {
    // Written in place of each character XML 1.0 cannot hold.
    constexpr std::string_view kReplacement = "\xef\xbf\xbd";
    // Reached only for bytes xmlText stops at: those below 0x20, the five markup characters, or
    // 0xEF; the default therefore sees only the other controls.
    switch (text.front()) {
    case '&':
        out += "&amp;";
        return 1;
    case '<':
        out += "&lt;";
        return 1;
    case '>':
        out += "&gt;";
        return 1;
    case '"':
        out += "&quot;";
        return 1;
    case '\'':
        out += "&apos;";
        return 1;
    // Tab, LF and CR go out as character references so attribute values keep them rather than
    // having them read as spaces.
    case '\t':
        out += "&#9;";
        return 1;
    case '\n':
        out += "&#10;";
        return 1;
    case '\r':
        out += "&#13;";
        return 1;
    case '\xef':
        // U+FFFE and U+FFFF, which XML 1.0 does not allow either.
        if (text.starts_with("\xef\xbf\xbe") || text.starts_with("\xef\xbf\xbf")) {
            out += kReplacement;
            return 3;
        }
        // Any other character led by 0xEF is allowed: only its lead byte is copied here, and its
        // continuation bytes, which xmlText never stops at, follow as plain text.
        out += text.front();
        return 1;
    default:
        // The other C0 controls.
        out += kReplacement;
        return 1;
    }
}

} // namespace

// For UnsupportedVersion gives "<message> (<format>, version <v>)", the version only when known;
// for InvalidData "<message> (<format>)"; otherwise the message alone.
std::string problemText(const DataReport& report) {
    std::string text = report.message;
    switch (report.status) {
    case DataStatus::UnsupportedVersion:
        text += " (" + toString(report.format);
        if (report.version) {
            text += ", version " + report.version->toString();
        }
        text += ')';
        break;
    case DataStatus::InvalidData:
        text += " (" + toString(report.format) + ')';
        break;
    case DataStatus::Detected:
    case DataStatus::FileMissing:
        break;
    }
    return text;
}

// The folder with slashes made dots: "assets/hero/a.json" gives "assets.hero", "/a.json" gives "."
// from the lone root slash, and a bare name gives "inspect-data".
std::string junitClassName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return "inspect-data";
    }
    std::string name(path.substr(0, slash == 0 ? 1 : slash));
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
}

std::string gitHubMessage(std::string_view text) {
    return gitHubEscaped(text, false);
}

std::string gitHubProperty(std::string_view text) {
    return gitHubEscaped(text, true);
}

std::string xmlText(std::string_view text) {
    // Invalid bytes are replaced first, so appendXmlCharacter always starts at a valid UTF-8
    // character.
    const std::string valid = validUtf8(text);
    std::string out;
    out.reserve(valid.size());
    std::size_t at = 0;
    while (at < valid.size()) {
        // The plain text up to the next character that needs a form of its
        // own, a run at a time.
        const auto special =
            std::find_if(valid.begin() + static_cast<long>(at), valid.end(), [](char c) {
                // The unsigned cast keeps bytes from 0x80 up from counting as controls where char
                // is signed.
                return static_cast<unsigned char>(c) < 0x20 || c == '&' || c == '<' || c == '>' ||
                       c == '"' || c == '\'' || c == '\xef';
            });
        const auto plain = static_cast<std::size_t>(special - valid.begin());
        out.append(valid, at, plain - at);
        at = plain;
        if (at < valid.size()) {
            // Advances by the bytes the special character used: 3 for U+FFFE or U+FFFF, else 1.
            at += appendXmlCharacter(out, std::string_view(valid).substr(at));
        }
    }
    return out;
}

std::string codeQualityFingerprint(std::string_view path, std::string_view status) {
    boost::uuids::detail::sha1 sha1;
    sha1.process_bytes(path.data(), path.size());
    // The zero byte between path and status keeps ("ab", "c") and ("a", "bc") from hashing alike.
    sha1.process_byte(0);
    sha1.process_bytes(status.data(), status.size());
    boost::uuids::detail::sha1::digest_type digest;
    sha1.get_digest(digest);
    // Each unit of the digest (a 32-bit word in this Boost, a byte in
    // later ones), its most significant byte first: the usual hex form.
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string hex;
    for (const auto unit : digest) {
        // The shift starts at the unit's top nibble, 28 for a 32-bit word or 4 for a byte, so
        // either digest gives 40 hex digits.
        for (auto shift = static_cast<int>(sizeof(unit) * 8) - 4; shift >= 0; shift -= 4) {
            hex += kDigits[(unit >> static_cast<unsigned>(shift)) & 0xfU];
        }
    }
    return hex;
}

bool GitHubAnnotations::write(std::string& out, const std::filesystem::path& path,
                              const DataReport& report) {
    // Detected reports write nothing and are not counted.
    if (report.status == DataStatus::Detected) {
        return true;
    }
    // Every problem is written to the log, so errors_ counts all of them, not only those GitHub
    // annotates.
    ++errors_;
    out += "::error file=";
    out += gitHubProperty(paths_.text(path));
    out += ",title=";
    out += gitHubProperty(toString(report.status));
    out += "::";
    out += gitHubMessage(problemText(report));
    out += '\n';
    return true;
}

void GitHubAnnotations::finish(std::string& out) {
    // With 12 problems the notice reads "12 problems in all: GitHub annotates the first 10, ...";
    // with 10 or fewer no notice is written.
    if (errors_ > kGitHubAnnotations) {
        out += "::notice::" + std::to_string(errors_) +
               " problems in all: GitHub annotates the first " +
               std::to_string(kGitHubAnnotations) + ", and this log lists them all.\n";
    }
}

void JUnitReport::begin(std::string& out) {
    // begun_ makes the XML declaration and opening tags appear once, whether write or finish comes
    // first.
    if (!begun_) {
        begun_ = true;
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<testsuites>\n"
               "  <testsuite name=\"inspect-data\">\n";
    }
}

bool JUnitReport::write(std::string& out, const std::filesystem::path& path,
                        const DataReport& report) {
    begin(out);
    const std::string file = paths_.text(path);
    std::string testCase = "    <testcase classname=\"" + xmlText(junitClassName(file)) +
                           "\" name=\"" + xmlText(lastName(file)) + "\" file=\"" + xmlText(file) +
                           '"';
    if (report.status == DataStatus::Detected) {
        testCase += "/>\n";
    } else {
        // A file that could not be read is an error; an unsupported version or invalid data is a
        // failure.
        const char* element = report.status == DataStatus::FileMissing ? "error" : "failure";
        testCase += std::string(">\n      <") + element + " type=\"" +
                    xmlText(toString(report.status)) + "\" message=\"" + xmlText(report.message) +
                    "\">" + xmlText(problemText(report)) + "</" + element + ">\n    </testcase>\n";
    }
    out += testCase;
    return true;
}

void JUnitReport::finish(std::string& out) {
    begin(out);
    out += "  </testsuite>\n</testsuites>\n";
}

bool CodeQualityReport::write(std::string& out, const std::filesystem::path& path,
                              const DataReport& report) {
    if (report.status == DataStatus::Detected) {
        return true;
    }
    const std::string file = paths_.text(path);
    const std::string status = toString(report.status);
    const std::string fingerprint = codeQualityFingerprint(file, status);
    // Same path and status give the same fingerprint, so a file named twice yields one issue.
    if (!fingerprints_.insert(fingerprint).second) {
        return true;
    }
    // The issue's text made directly, its strings escaped by the JSON
    // library: a value built for each issue would cost as much as the
    // inspection itself. Status, fingerprint and severity are plain ASCII.
    const char* severity = report.status == DataStatus::UnsupportedVersion ? "major" : "critical";
    array_.addText(out, R"({"description":)" + jsonText(problemText(report)) +
                            R"(,"check_name":")" + status + R"(","fingerprint":")" + fingerprint +
                            R"(","severity":")" + severity + R"(","location":{"path":)" +
                            jsonText(file) + R"(,"lines":{"begin":1}}})");
    return true;
}

void CodeQualityReport::finish(std::string& out) {
    // The array writer ends the array it opened with the first issue.
    array_.finish(out);
}

} // namespace hbk
