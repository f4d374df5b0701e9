/*
 * Turns the version notations of npm and pub ranges, lockfiles, Gradle and Maven versions, and
 * Unity package references into a RuntimeReading. A reading holds the major.minor runtime the text
 * pins, when it pins exactly one, and a message. Ranges become Interval values: parsePartial reads
 * one version that may hold wildcards, and comparator and alternative turn operators, comparator
 * lists and hyphen ranges into half-open intervals. Interval::runtime accepts an interval only
 * when all its versions share one major.minor. readRange and readGradleVersion also need every
 * non-empty alternative or bracket range to agree on that runtime, while the literal forms are
 * split by hand.
 */
#include "VersionForms.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

namespace hbk {

namespace {

constexpr const char* kCaret = "A caret range allows more than one runtime; commit the lockfile.";
constexpr const char* kWide = "The range allows more than one runtime; commit the lockfile.";

// A version as three numbers, for comparing the bounds of a range.
using Triple = std::array<std::int64_t, 3>;

// A range of versions: from `low` on, up to but not including `high`.
struct Interval {
    // Parts are 64-bit although number yields 32-bit values, so adding one to a part for an
    // exclusive bound cannot overflow. Bounds compare lexicographically through std::array's
    // operators.
    Triple low{0, 0, 0};
    // An absent high means no upper bound.
    std::optional<Triple> high;

    // For example, ">5.0.0 <4.0.0" gives [5.0.1, 4.0.0), which is empty.
    bool empty() const { return high && *high <= low; }

    // The one major.minor of every version in it, when there is one.
    std::optional<RuntimeVersion> runtime() const {
        // An exclusive high no greater than {low major, low minor + 1, 0} keeps every version in
        // low's major.minor. So [4.2.5, 4.3.0) gives 4.2, while [4.2.0, 4.3.1) or an unbounded
        // interval gives nullopt.
        if (empty() || !high || *high > Triple{low[0], low[1] + 1, 0}) {
            return std::nullopt;
        }
        return RuntimeVersion{static_cast<std::int32_t>(low[0]), static_cast<std::int32_t>(low[1])};
    }

    // Keeps the higher lower bound and the lower upper bound. An unbounded side of other leaves
    // this side as it is, and the result may be empty.
    void intersect(const Interval& other) {
        low = std::max(low, other.low);
        if (other.high) {
            high = high ? std::min(*high, *other.high) : *other.high;
        }
    }
};

std::optional<std::int32_t> number(std::string_view digits) {
    std::int32_t value = 0;
    const char* end = digits.data() + digits.size();
    // Only plain digits pass, so signs, blanks and empty parts fail before from_chars is called.
    // Leading zeros are accepted, so "007" gives 7.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::from_chars_result parsed = std::from_chars(digits.data(), end, value);
    // A value beyond the int32 range makes from_chars report an error, which gives nullopt.
    if (parsed.ec != std::errc{} || parsed.ptr != end) {
        return std::nullopt;
    }
    return value;
}

bool isIdentifierText(std::string_view text) {
    return !text.empty() &&
           text.find_first_not_of(
               "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-.") ==
               std::string_view::npos;
}

// A version with some parts left open: X, X.Y or X.Y.Z, each of the parts
// after the fixed ones x, X, * or missing; a full one may have a
// -pre-release and a +build, which bounds do not look at.
struct Partial {
    // Parts after the fixed ones stay zero, so "4.x" is parts {4,0,0} with fixed 1.
    Triple parts{0, 0, 0};
    int fixed = 0;
};

std::optional<Partial> parsePartial(std::string_view text) {
    if (text.starts_with('v')) {
        text.remove_prefix(1);
    }
    // The build is cut off before the dash is sought, so a hyphen inside a build such as
    // "4.2.0+b-1" is not taken as a pre-release.
    const std::size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        if (!isIdentifierText(text.substr(plus + 1))) {
            return std::nullopt;
        }
        text = text.substr(0, plus);
    }
    const std::size_t dash = text.find('-');
    const bool preRelease = dash != std::string_view::npos;
    if (preRelease) {
        if (!isIdentifierText(text.substr(dash + 1))) {
            return std::nullopt;
        }
        text = text.substr(0, dash);
    }
    Partial partial;
    bool open = false;
    std::size_t count = 0;
    for (std::size_t begin = 0; count < 3; ++count) {
        const std::size_t dot = text.find('.', begin);
        const std::string_view part = text.substr(begin, dot - begin);
        // A wildcard opens every later part. A number after one, as in "4.x.2", falls to the else
        // branch and fails, as does the empty part of "4." or "".
        if (part == "x" || part == "X" || part == "*") {
            open = true;
        } else if (const std::optional<std::int32_t> value = number(part); value && !open) {
            partial.parts.at(count) = *value;
            ++partial.fixed;
        } else {
            return std::nullopt;
        }
        if (dot == std::string_view::npos) {
            ++count;
            break;
        }
        begin = dot + 1;
        if (count == 2) {
            return std::nullopt; // a fourth part
        }
    }
    // A pre-release needs a full X.Y.Z, so "4.2-beta" fails.
    if (preRelease && partial.fixed < 3) {
        return std::nullopt;
    }
    return partial;
}

// The first version after every one that begins with the fixed parts.
Triple after(const Partial& partial) {
    // For example, 4.2 gives 4.3.0, 4 gives 5.0.0 and 4.2.5 gives 4.2.6; with nothing fixed the
    // result is 0.0.0.
    Triple next{0, 0, 0};
    for (int i = 0; i < partial.fixed; ++i) {
        next.at(i) = partial.parts.at(i);
    }
    if (partial.fixed > 0) {
        ++next.at(partial.fixed - 1);
    }
    return next;
}

// One comparator of a range: an operator and a partial version.
std::optional<Interval> comparator(std::string_view text, bool& caret) {
    // Two-character operators come first, so ">=" is not matched as ">". With no operator, op
    // stays empty and the whole text is the version.
    static constexpr std::array<std::string_view, 8> operators{">=", "<=", "~>", ">",
                                                               "<",  "=",  "~",  "^"};
    std::string_view op;
    for (const std::string_view candidate : operators) {
        if (text.starts_with(candidate)) {
            op = candidate;
            break;
        }
    }
    const std::optional<Partial> version = parsePartial(text.substr(op.size()));
    if (!version) {
        return std::nullopt;
    }
    const Partial& p = *version;
    Interval interval;
    // A bare wildcard such as "*" or ">=x" allows every version.
    if (p.fixed == 0) {
        if (op == "<" || op == ">") {
            interval.high = Triple{0, 0, 0}; // nothing is below or above every version
        }
        return interval;
    }
    if (op.empty() || op == "=") {
        interval.low = p.parts;
        // A full version gives a one-version interval, [4.2.5, 4.2.6), while "4.2" spans [4.2.0,
        // 4.3.0).
        interval.high = p.fixed == 3 ? Triple{p.parts[0], p.parts[1], p.parts[2] + 1} : after(p);
    } else if (op == "~" || op == "~>") {
        interval.low = p.parts;
        // Tilde keeps at most major.minor fixed: ~4.2.5 gives [4.2.5, 4.3.0) and ~4 gives [4.0.0,
        // 5.0.0).
        interval.high = after(Partial{p.parts, std::min(p.fixed, 2)});
    } else if (op == "^") {
        caret = true;
        // Up to the next change of the first part that is not zero.
        int first = 0;
        // The last fixed part counts even when zero: ^4.2.0 gives [4.2.0, 5.0.0), ^0.2.3 gives
        // [0.2.3, 0.3.0) and ^0.0.3 gives [0.0.3, 0.0.4). caret is set for the caller whatever the
        // range turns out to allow.
        while (first < p.fixed - 1 && p.parts.at(first) == 0) {
            ++first;
        }
        interval.low = p.parts;
        interval.high = after(Partial{p.parts, first + 1});
    } else if (op == ">=") {
        interval.low = p.parts;
    } else if (op == ">") {
        // ">4.2" skips all of 4.2 and starts at 4.3.0; likewise "<=4.2" below takes in all of 4.2,
        // up to 4.3.0.
        interval.low = after(p);
    } else if (op == "<") {
        interval.high = p.parts;
    } else { // "<="
        interval.high = after(p);
    }
    return interval;
}

// One alternative of a range: comparators apart by blanks, all of which a
// version must meet, or a hyphen range A - B.
std::optional<Interval> alternative(std::string_view text, bool& caret, int& comparators) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t begin = text.find_first_not_of(" \t", at);
        if (begin == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.size(), text.find_first_of(" \t", begin));
        const std::string_view word = text.substr(begin, end - begin);
        // An operator apart from its version (">= 4.2.0") belongs to it.
        if (!words.empty() && words.back().find_first_not_of("<>=~^") == std::string::npos) {
            // "-" is not an operator character, so a hyphen range stays three words, while ">=
            // 4.2.0 < 4.3.0" becomes two.
            words.back() += word;
        } else {
            words.emplace_back(word);
        }
        at = end;
    }
    Interval interval;
    // The upper end includes every version it names: "4.2.0 - 4.2" gives [4.2.0, 4.3.0), and a
    // wildcard upper end leaves the range unbounded. Counting two comparators keeps readRange from
    // calling it exact.
    if (words.size() == 3 && words[1] == "-") {
        const std::optional<Partial> from = parsePartial(words[0]);
        const std::optional<Partial> to = parsePartial(words[2]);
        if (!from || !to) {
            return std::nullopt;
        }
        interval.low = from->parts;
        if (to->fixed > 0) {
            interval.high =
                to->fixed == 3 ? Triple{to->parts[0], to->parts[1], to->parts[2] + 1} : after(*to);
        }
        comparators += 2;
        return interval;
    }
    // An alternative of only blanks has no words and allows every version.
    for (const std::string& word : words) {
        const std::optional<Interval> one = comparator(word, caret);
        if (!one) {
            return std::nullopt;
        }
        interval.intersect(*one);
        ++comparators;
    }
    return interval;
}

bool startsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return text.starts_with(prefix); });
}

bool isUrl(std::string_view text) {
    return text.find("://") != std::string_view::npos ||
           startsWithAny(text, {"git@", "git+", "github:", "gitlab:", "bitbucket:", "gist:"});
}

// Accepts 7 to 40 hex digits, the lengths of abbreviated and full git commit hashes.
bool isHexCommit(std::string_view text) {
    return text.size() >= 7 && text.size() <= 40 &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

} // namespace

std::optional<RuntimeVersion> runtimeOfVersion(std::string_view text) {
    // parsePartial would strip a leading 'v', but this function refuses it. Wildcards or missing
    // parts fail the fixed == 3 test, while a pre-release or build is allowed, so "4.2.5-beta"
    // gives 4.2.
    if (text.starts_with('v')) {
        return std::nullopt;
    }
    const std::optional<Partial> version = parsePartial(text);
    if (!version || version->fixed != 3) {
        return std::nullopt;
    }
    return RuntimeVersion{static_cast<std::int32_t>(version->parts[0]),
                          static_cast<std::int32_t>(version->parts[1])};
}

RuntimeReading readRange(std::string_view text) {
    text = trimmed(text);
    // Folder and URL forms are checked before any range syntax. A '/' marks a URL or repository
    // unless the text begins with '@'.
    if (startsWithAny(text, {"file:", "link:", "portal:", "workspace:"})) {
        return {std::nullopt, "The dependency names a local folder or workspace, not a version."};
    }
    if (isUrl(text) || (text.find('/') != std::string_view::npos && !text.starts_with('@'))) {
        return {std::nullopt, "The dependency names a URL or repository, not a version."};
    }
    if (text == "any" || text.empty()) {
        return {std::nullopt, kWide};
    }
    bool caret = false;
    int comparators = 0;
    std::optional<RuntimeVersion> fixed;
    bool anyVersion = false;
    bool several = false;
    std::size_t alternatives = 0;
    // alternatives counts the "||" separators, so it stays zero for a range without alternatives.
    for (std::size_t begin = 0;; ++alternatives) {
        const std::size_t bar = text.find("||", begin);
        const std::optional<Interval> interval =
            alternative(text.substr(begin, bar - begin), caret, comparators);
        // The tag test looks at the whole text, not the alternative that failed, so "latest"
        // qualifies but "4.2.x || next" is only unreadable.
        if (!interval) {
            // A dist-tag is a word that begins with a letter.
            if (std::isalpha(static_cast<unsigned char>(text.front())) != 0 &&
                text.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstu"
                                       "vwxyz-._") == std::string_view::npos) {
                return {std::nullopt,
                        "A tag such as latest follows each new release; commit the lockfile."};
            }
            return {std::nullopt, "The range could not be read."};
        }
        // Empty alternatives are skipped. several turns true when an alternative has no single
        // runtime, or a runtime other than the one before: "4.2.x || 4.2.5" keeps 4.2, while
        // "4.1.x || 4.2.x" does not.
        if (!interval->empty()) {
            const std::optional<RuntimeVersion> runtime = interval->runtime();
            several = several || !runtime || (anyVersion && runtime != fixed);
            fixed = runtime;
            anyVersion = true;
        }
        if (bar == std::string_view::npos) {
            break;
        }
        begin = bar + 2;
    }
    if (!anyVersion) {
        return {std::nullopt, "The range allows no version."};
    }
    if (several) {
        // The caret message is chosen when any caret comparator was read, in any alternative.
        return {std::nullopt, caret ? kCaret : kWide};
    }
    // Only a lone full version with no leading operator is exact, such as "4.2.5-beta". "=4.2.5"
    // fails parsePartial and is reported as a range that allows one runtime.
    const bool exact = alternatives == 0 && comparators == 1 &&
                       !startsWithAny(text, {"~", "^", "<", ">"}) && parsePartial(text) &&
                       parsePartial(text)->fixed == 3;
    if (exact) {
        return {fixed, versionGives(text, *fixed)};
    }
    return {fixed, "The range allows only the runtime " + fixed->toString() + "."};
}

RuntimeReading readLockedVersion(std::string_view text) {
    text = trimmed(text);
    if (startsWithAny(text, {"link:", "file:"})) {
        return {std::nullopt, "The dependency is a link to a folder, not a published version."};
    }
    const std::string_view version = text.substr(0, text.find_first_of("(_"));
    if (const std::optional<RuntimeVersion> runtime = runtimeOfVersion(version)) {
        return {runtime, versionGives(version, *runtime)};
    }
    return {std::nullopt, "The locked version is not a version number."};
}

RuntimeReading readGradleVersion(std::string_view text) {
    text = trimmed(text);
    if (text.starts_with('[') || text.starts_with('(') || text.starts_with(']')) {
        // Maven ranges, one or more: [4.2,4.3) or [4.2.0,4.2.99] or [4.2.5].
        std::optional<RuntimeVersion> fixed;
        bool several = false;
        // Bracket ranges are read one after another; text between a closing bracket and the next
        // opening one, such as a comma, is skipped.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t close = text.find_first_of(")]", at + 1);
            if (close == std::string_view::npos) {
                return {std::nullopt, "The version range could not be read."};
            }
            const std::string_view inside = text.substr(at + 1, close - at - 1);
            const std::size_t comma = inside.find(',');
            // Without a comma, the same text gives both ends, so "[4.2.5]" is [4.2.5, 4.2.6).
            const std::optional<Partial> from = parsePartial(trimmed(inside.substr(0, comma)));
            const std::string_view upper =
                comma == std::string_view::npos ? inside : trimmed(inside.substr(comma + 1));
            const std::optional<Partial> to = parsePartial(upper);
            Interval interval;
            if (from) {
                // '[' includes the lower end; '(' or ']' excludes every version it names, so
                // "(4.2.5," starts at 4.2.6.
                interval.low = text[at] == '[' ? from->parts : after(*from);
            }
            if (to) {
                // ']' includes every version the upper end names, so "[4.2.0,4.2.99]" ends before
                // 4.2.100 and gives 4.2. ')' stops at the version itself, so "[4.2,4.3)" ends
                // before 4.3.0.
                interval.high = text[close] == ']' ? after(*to) : to->parts;
            }
            // An empty end is allowed and leaves that side unbounded, which runtime() then
            // refuses. Only a non-empty end that parsePartial rejects makes the range unreadable.
            if ((!from && !trimmed(inside.substr(0, comma)).empty()) || (!to && !upper.empty())) {
                return {std::nullopt, "The version range could not be read."};
            }
            const std::optional<RuntimeVersion> runtime = interval.runtime();
            several = several || !runtime || (fixed && runtime != fixed);
            fixed = runtime;
            at = text.find_first_of("[(", close + 1);
            if (at == std::string_view::npos) {
                break;
            }
        }
        if (several || !fixed) {
            return {std::nullopt, "The version range allows more than one runtime."};
        }
        return {fixed, "The version range allows only the runtime " + fixed->toString() + "."};
    }
    if (text == "+" || text.starts_with("latest.")) {
        return {std::nullopt, "A dynamic version allows more than one runtime."};
    }
    // "4.2.5" splits into major "4", minor "2" and rest ".5"; "4.2-SNAPSHOT" has rest "-SNAPSHOT".
    // A text without a dot has no minor and fails below.
    const std::size_t firstDot = text.find('.');
    const std::size_t majorMinorEnd =
        firstDot == std::string_view::npos ? firstDot : text.find_first_of(".-+", firstDot + 1);
    const std::string_view rest =
        majorMinorEnd == std::string_view::npos ? std::string_view{} : text.substr(majorMinorEnd);
    const std::optional<std::int32_t> major = number(text.substr(0, firstDot));
    const std::optional<std::int32_t> minor =
        firstDot == std::string_view::npos
            ? std::nullopt
            : number(text.substr(firstDot + 1, majorMinorEnd - firstDot - 1));
    // "4.+" reaches here with an empty minor, because the text after its dot is "+". "4.2+" has
    // rest "+". With no dot, firstDot + 1 wraps to zero and the whole text is compared.
    if (major && (text.substr(firstDot + 1) == "+" || rest.starts_with('+'))) {
        // 4.+ takes every 4.x; 4.2+ takes 4.20 as well as 4.2.
        return {std::nullopt, "A dynamic version allows more than one runtime."};
    }
    const bool restReads =
        rest.empty() || rest.find_first_not_of(
                            "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.+-_") ==
                            std::string_view::npos;
    // A '+' in rest is allowed only as a final ".+", so "4.1.+" gives 4.1 while "4.2.5+build" is
    // not a version.
    if (!major || !minor || !restReads ||
        (rest.find('+') != std::string_view::npos && !rest.ends_with(".+"))) {
        return {std::nullopt, "The version is not a version number."};
    }
    const RuntimeVersion runtime{*major, *minor};
    return {runtime, versionGives(text, runtime)};
}

RuntimeReading readUnityReference(std::string_view text) {
    text = trimmed(text);
    if (const std::optional<RuntimeVersion> runtime = runtimeOfVersion(text)) {
        return {runtime, versionGives(text, *runtime)};
    }
    // Anything other than a version must look like a URL or carry a '#', or it is refused here.
    if (!isUrl(text) && text.find('#') == std::string_view::npos) {
        return {std::nullopt, "The reference is not a version, a git URL or a file: folder."};
    }
    const std::size_t hash = text.find('#');
    if (hash == std::string_view::npos || hash + 1 == text.size()) {
        return {std::nullopt, "The git URL names no branch or tag, so the default branch decides "
                              "the runtime."};
    }
    const std::string_view revision = text.substr(hash + 1);
    // X.Y, X.Y-beta, X.Y.Z or X.Y.Z.N, as the runtime's branches and tags are named.
    const std::size_t dash = revision.find('-');
    const std::string_view numbers = revision.substr(0, dash);
    // A dash suffix is accepted only after X.Y: "4.2-beta" passes, while "4.2.5-beta" fails and
    // falls through to the commit and branch messages.
    const bool suffixReads =
        dash == std::string_view::npos ||
        (numbers.find('.') == numbers.rfind('.') && isIdentifierText(revision.substr(dash + 1)));
    std::size_t parts = 0;
    bool allNumbers = true;
    // Counts the dot-separated parts and checks that each is a number; a trailing dot leaves an
    // empty last part, which fails.
    for (std::size_t begin = 0; begin <= numbers.size(); ++parts) {
        const std::size_t dot = std::min(numbers.size(), numbers.find('.', begin));
        allNumbers = allNumbers && number(numbers.substr(begin, dot - begin)).has_value();
        begin = dot + 1;
    }
    if (allNumbers && parts >= 2 && parts <= 4 && suffixReads) {
        const std::size_t firstDot = numbers.find('.');
        const std::size_t secondDot = numbers.find('.', firstDot + 1);
        const RuntimeVersion runtime{
            *number(numbers.substr(0, firstDot)),
            *number(numbers.substr(firstDot + 1, secondDot - firstDot - 1))};
        return {runtime, "The git branch or tag " + std::string(revision) + " gives the runtime " +
                             runtime.toString() + "."};
    }
    // A revision that is not a version but is made of 7 to 40 hex digits is reported as a commit.
    if (isHexCommit(revision)) {
        return {std::nullopt, "The git URL names a commit, not a version."};
    }
    return {std::nullopt, "The git URL names a branch or tag that is not a version."};
}

} // namespace hbk
