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

std::string_view lastName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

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

} // namespace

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
    constexpr std::string_view kReplacement = "\xef\xbf\xbd";
    const std::string valid = validUtf8(text);
    std::string out;
    out.reserve(valid.size());
    for (std::size_t at = 0; at < valid.size(); ++at) {
        const char c = valid[at];
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '\'':
            out += "&apos;";
            continue;
        case '\t':
            out += "&#9;";
            continue;
        case '\n':
            out += "&#10;";
            continue;
        case '\r':
            out += "&#13;";
            continue;
        default:
            break;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            out += kReplacement;
        } else if (valid.compare(at, 3, "\xef\xbf\xbe") == 0 ||
                   valid.compare(at, 3, "\xef\xbf\xbf") == 0) {
            // U+FFFE and U+FFFF, which XML 1.0 does not allow either.
            out += kReplacement;
            at += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string codeQualityFingerprint(std::string_view path, std::string_view status) {
    boost::uuids::detail::sha1 sha1;
    sha1.process_bytes(path.data(), path.size());
    sha1.process_byte(0);
    sha1.process_bytes(status.data(), status.size());
    boost::uuids::detail::sha1::digest_type digest;
    sha1.get_digest(digest);
    // Each unit of the digest (a 32-bit word in this Boost, a byte in
    // later ones), its most significant byte first: the usual hex form.
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string hex;
    for (const auto unit : digest) {
        for (auto shift = static_cast<int>(sizeof(unit) * 8) - 4; shift >= 0; shift -= 4) {
            hex += kDigits[(unit >> static_cast<unsigned>(shift)) & 0xfU];
        }
    }
    return hex;
}

bool GitHubAnnotations::write(const std::filesystem::path& path, const DataReport& report) {
    if (report.status == DataStatus::Detected) {
        return true;
    }
    ++errors_;
    out_ << "::error file=" << gitHubProperty(paths_.text(path))
         << ",title=" << gitHubProperty(toString(report.status))
         << "::" << gitHubMessage(problemText(report)) << '\n';
    return true;
}

void GitHubAnnotations::finish() {
    if (errors_ > kGitHubAnnotations) {
        out_ << "::notice::" << errors_ << " problems in all: GitHub annotates the first "
             << kGitHubAnnotations << ", and this log lists them all.\n";
    }
}

JUnitReport::~JUnitReport() {
    if (begun_ && !finished_) {
        try {
            finish();
        } catch (...) {
            // The error that cut the run short is the one told.
        }
    }
}

void JUnitReport::begin() {
    if (!begun_) {
        begun_ = true;
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<testsuites>\n"
                "  <testsuite name=\"inspect-data\">\n";
    }
}

bool JUnitReport::write(const std::filesystem::path& path, const DataReport& report) {
    begin();
    const std::string file = paths_.text(path);
    std::string testCase = "    <testcase classname=\"" + xmlText(junitClassName(file)) +
                           "\" name=\"" + xmlText(lastName(file)) + "\" file=\"" + xmlText(file) +
                           '"';
    if (report.status == DataStatus::Detected) {
        testCase += "/>\n";
    } else {
        const char* element = report.status == DataStatus::FileMissing ? "error" : "failure";
        testCase += std::string(">\n      <") + element + " type=\"" +
                    xmlText(toString(report.status)) + "\" message=\"" + xmlText(report.message) +
                    "\">" + xmlText(problemText(report)) + "</" + element + ">\n    </testcase>\n";
    }
    out_ << testCase;
    return true;
}

void JUnitReport::finish() {
    begin();
    finished_ = true;
    out_ << "  </testsuite>\n</testsuites>\n";
}

CodeQualityReport::~CodeQualityReport() {
    if (!fingerprints_.empty() && !finished_) {
        try {
            finish();
        } catch (...) {
            // The error that cut the run short is the one told.
        }
    }
}

bool CodeQualityReport::write(const std::filesystem::path& path, const DataReport& report) {
    if (report.status == DataStatus::Detected) {
        return true;
    }
    const std::string file = paths_.text(path);
    const std::string status = toString(report.status);
    std::string fingerprint = codeQualityFingerprint(file, status);
    if (!fingerprints_.insert(fingerprint).second) {
        return true;
    }
    array_.add({
        {"description", problemText(report)},
        {"check_name", status},
        {"fingerprint", std::move(fingerprint)},
        {"severity", report.status == DataStatus::UnsupportedVersion ? "major" : "critical"},
        {"location", {{"path", file}, {"lines", {{"begin", 1}}}}},
    });
    return true;
}

void CodeQualityReport::finish() {
    finished_ = true;
    array_.finish();
}

} // namespace hbk
