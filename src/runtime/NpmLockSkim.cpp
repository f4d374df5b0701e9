#include "runtime/NpmLockSkim.h"

#include "Input.h"
#include "NpmPackages.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace hbk {

namespace {

constexpr std::size_t kPiece = std::size_t{64} << 10;
// What JSON takes as blanks between its tokens.
constexpr bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Where the first byte from `at` on that is no blank stands, or npos.
std::size_t pastBlanks(std::string_view bytes, std::size_t at) {
    while (at < bytes.size() && isBlank(bytes[at])) {
        ++at;
    }
    return at < bytes.size() ? at : std::string_view::npos;
}

constexpr std::string_view kMarkers[] = {"@esotericsoftware/", "@pixi-spine/"};

bool namesSpine(std::string_view bytes) {
    return std::any_of(std::begin(kMarkers), std::end(kMarkers), [&](std::string_view marker) {
        return bytes.find(marker) != std::string_view::npos;
    });
}

// The bytes a plain string's run goes over: printable ASCII, but the quote
// that ends it, the backslash of an escape, and '@', where the name of a
// Spine package may begin.
constexpr std::array<bool, 256> kRunsOn = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c <= 0x7e; ++c) {
        plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\' && c != '@';
    }
    return plain;
}();

// Where in sixteen bytes a plain string's run stops, or 16: the bytes are
// compared at once, in the vector registers every target has (SSE2, NEON).
// Each byte of the comparison is all ones where the run stops; on a
// little-endian machine, as every one this tool is built for is, the lowest
// byte of each half is the first in memory.
std::size_t runStop(const char* at) {
    static_assert(std::endian::native == std::endian::little);
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    Bytes bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    const auto stops =
        (bytes < 0x20) | (bytes > 0x7e) | (bytes == '"') | (bytes == '\\') | (bytes == '@');
    std::array<std::uint64_t, 2> halves{};
    std::memcpy(halves.data(), &stops, sizeof halves);
    if (halves[0] != 0) {
        return static_cast<std::size_t>(std::countr_zero(halves[0])) / 8;
    }
    if (halves[1] != 0) {
        return 8 + static_cast<std::size_t>(std::countr_zero(halves[1])) / 8;
    }
    return 16;
}

// Reads one entry, "key": value, of JSON in its plainest form: strings of
// printable ASCII without escapes, numbers and literals as JSON writes
// them, nested no deeper than any lockfile is. Every parser takes such an
// entry as valid, so emptying it changes nothing a parser would say of the
// file, only what it has to read.
class PlainEntry {
public:
    explicit PlainEntry(std::string_view text)
        : start_(text.data())
        , at_(text.data())
        , end_(text.data() + text.size()) {}

    // How long the entry at the start of the text is, without the blanks
    // after it; nothing when it is not one in that form.
    std::optional<std::size_t> read() {
        if (!string() || !expect(':') || !value(0)) {
            return std::nullopt;
        }
        return static_cast<std::size_t>(at_ - start_);
    }
    // Whether the text is one such entry and blanks.
    bool check() {
        if (!read()) {
            return false;
        }
        blanks();
        return at_ == end_;
    }
    // Whether a string of the entry read holds an '@', as the name of a
    // Spine package does: outside strings there is none.
    bool marked() const { return marked_; }

private:
    static constexpr int kDeepest = 32;

    void blanks() {
        while (at_ < end_ && isBlank(*at_)) {
            ++at_;
        }
    }
    bool expect(char c) {
        blanks();
        if (at_ == end_ || *at_ != c) {
            return false;
        }
        ++at_;
        return true;
    }
    bool string() {
        if (!expect('"')) {
            return false;
        }
        const char* at = at_;
        for (;;) {
            // Sixteen bytes at a time to where the run stops; near the end,
            // a byte at a time.
            std::size_t stop = 16;
            while (end_ - at >= 16 && (stop = runStop(at)) == 16) {
                at += 16;
            }
            if (stop < 16) {
                at += stop;
            } else {
                while (at < end_ && kRunsOn[static_cast<unsigned char>(*at)]) {
                    ++at;
                }
            }
            if (at == end_ || *at != '@') {
                break;
            }
            marked_ = true;
            ++at;
        }
        at_ = at;
        return at_ < end_ && *at_++ == '"';
    }
    bool word(std::string_view text) {
        if (static_cast<std::size_t>(end_ - at_) < text.size() ||
            std::string_view(at_, text.size()) != text) {
            return false;
        }
        at_ += text.size();
        return true;
    }
    bool digits() {
        const char* start = at_;
        while (at_ < end_ && *at_ >= '0' && *at_ <= '9') {
            ++at_;
        }
        return at_ > start;
    }
    // -?(0|[1-9][0-9]*)(\.[0-9]+)? of at most 16 characters: a number every
    // parser reads as a finite value. An exponent could take a double past
    // its range, which some parsers reject.
    bool number() {
        if (at_ < end_ && *at_ == '-') {
            ++at_;
        }
        const char* start = at_;
        if (at_ < end_ && *at_ == '0') {
            ++at_;
        } else if (!digits()) {
            return false;
        }
        if (at_ < end_ && *at_ == '.' && (++at_, !digits())) {
            return false;
        }
        const auto length = at_ - start;
        return (at_ == end_ || (*at_ != 'e' && *at_ != 'E')) && length <= 16;
    }
    bool members(char close, int depth) {
        blanks();
        if (at_ < end_ && *at_ == close) {
            ++at_;
            return true;
        }
        for (;;) {
            if ((close == '}' && (!string() || !expect(':'))) || !value(depth)) {
                return false;
            }
            blanks();
            if (at_ < end_ && *at_ == ',') {
                ++at_;
                continue;
            }
            return expect(close);
        }
    }
    bool value(int depth) {
        blanks();
        if (at_ == end_ || depth > kDeepest) {
            return false;
        }
        switch (*at_) {
        case '{':
            ++at_;
            return members('}', depth + 1);
        case '[':
            ++at_;
            return members(']', depth + 1);
        case '"':
            return string();
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default:
            return number();
        }
    }

    const char* start_;
    const char* at_;
    const char* end_;
    bool marked_ = false;
};

// An entry, "key": value, with its value left empty when it is an object
// or an array: the parser still sees the key (a workspace folder counts by
// its key alone). Nothing when it is a value of another kind.
std::optional<std::string> emptied(std::string_view entry) {
    // An entry with escapes is passed on whole, so its key has none.
    const std::size_t open = entry.find('"');
    const std::size_t close = entry.find('"', open + 1);
    const std::size_t value = entry.find_first_not_of(" \t\r\n:", close + 1);
    if (open == std::string_view::npos || close == std::string_view::npos ||
        value == std::string_view::npos || (entry[value] != '{' && entry[value] != '[')) {
        return std::nullopt;
    }
    std::string text(entry.substr(0, close + 1));
    text += entry[value] == '{' ? ":{}" : ":[]";
    return text;
}

// How long the entry at the start of the bytes is, up to the comma or
// bracket after it, when it is a plain one that names no Spine package and
// ends within them: what the skim passes on emptied without holding it.
std::optional<std::size_t> plainEntryLength(std::string_view bytes) {
    PlainEntry entry(bytes);
    const std::optional<std::size_t> read = entry.read();
    if (!read) {
        return std::nullopt;
    }
    const std::size_t end = pastBlanks(bytes, *read);
    if (end == std::string_view::npos ||
        (bytes[end] != ',' && bytes[end] != '}' && bytes[end] != ']') ||
        (entry.marked() && namesSpine(bytes.substr(0, end)))) {
        return std::nullopt;
    }
    return end;
}

} // namespace

NpmLockSkim::NpmLockSkim(ByteSource& source)
    : source_(source)
    , piece_(std::make_unique_for_overwrite<char[]>(kPiece)) {}

std::size_t NpmLockSkim::read(char* buffer, std::size_t size) {
    while (handedOut_ == out_.size()) {
        out_.clear();
        handedOut_ = 0;
        if (!take()) {
            return 0;
        }
    }
    const std::size_t n = std::min(size, out_.size() - handedOut_);
    std::memcpy(buffer, out_.data() + handedOut_, n);
    handedOut_ += n;
    return n;
}

bool NpmLockSkim::take() {
    if (ended_) {
        return false;
    }
    const std::size_t got = source_.read(piece_.get(), kPiece);
    if (got == 0) {
        ended_ = true;
        // An entry the file ends in goes to the parser, which says so.
        out_ += entry_;
        entry_.clear();
        return !out_.empty();
    }
    skim(piece_.get(), got);
    return true;
}

void NpmLockSkim::skim(const char* bytes, std::size_t size) {
    if (passing_) {
        out_.append(bytes, size);
        return;
    }
    std::size_t at = 0;
    // Bytes not held back in an entry go straight on.
    std::size_t from = 0;
    const auto hold = [&](std::size_t to) {
        if (inEntry_) {
            entry_.append(bytes + from, to - from);
        } else {
            out_.append(bytes + from, to - from);
        }
        from = to;
    };
    while (at < size) {
        if (inString_) {
            if (escaped_) {
                escaped_ = false;
                ++at;
                continue;
            }
            // To the next quote or backslash, a run at a time.
            const char* stop = static_cast<const char*>(std::memchr(bytes + at, '"', size - at));
            const char* slash = static_cast<const char*>(
                std::memchr(bytes + at, '\\', (stop ? stop : bytes + size) - (bytes + at)));
            if (slash != nullptr) {
                escaped_ = true;
                if (collectingTopKey_) {
                    topKey_.append(bytes + at, static_cast<std::size_t>(slash - (bytes + at)));
                }
                at = static_cast<std::size_t>(slash - bytes) + 1;
                continue;
            }
            const std::size_t end = stop ? static_cast<std::size_t>(stop - bytes) : size;
            if (collectingTopKey_) {
                topKey_.append(bytes + at, end - at);
            }
            at = end;
            if (stop != nullptr) {
                inString_ = false;
                collectingTopKey_ = false;
                ++at;
            }
            continue;
        }
        const char c = bytes[at];
        switch (c) {
        case '"':
            if (depth_ == 2 && entries_ && !inEntry_) {
                hold(at);
                // Most entries are plain and wholly in the piece: they go on
                // emptied from where they lie, and the skim resumes at the
                // comma or bracket after them.
                const std::string_view rest(bytes + at, size - at);
                if (const std::optional<std::size_t> length = plainEntryLength(rest)) {
                    const std::string_view entry = rest.substr(0, *length);
                    // One that does not count even by its key, followed by a
                    // comma and another entry, is left out with its comma:
                    // the parser is then where it was, before a key.
                    const std::size_t next = pastBlanks(rest, *length + 1);
                    if (rest[*length] == ',' && next != std::string_view::npos &&
                        rest[next] == '"' && !countsByKey(entry)) {
                        at += next;
                        from = at;
                        continue;
                    }
                    const std::optional<std::string> empty = emptied(entry);
                    out_ += empty ? std::string_view(*empty) : entry;
                    at += *length;
                    from = at;
                    continue;
                }
                inEntry_ = true;
            }
            inString_ = true;
            if (depth_ == 1) {
                topKey_.clear();
                collectingTopKey_ = true;
            }
            break;
        case '{':
        case '[':
            if (++depth_ == 2) {
                packages_ = c == '{' && topKey_ == "packages";
                entries_ = packages_ || (c == '{' && topKey_ == "dependencies");
            }
            break;
        case '}':
        case ']':
            if (depth_ == 2 && inEntry_) {
                hold(at);
                endEntry();
            }
            if (depth_ > 0) {
                --depth_;
            }
            break;
        case ',':
            if (depth_ == 2 && inEntry_) {
                hold(at);
                endEntry();
            }
            break;
        default:
            break;
        }
        ++at;
        if (inEntry_ && entry_.size() + (at - from) > kJsonValueCap) {
            // Longer than any entry: the rest goes to the parser as it is,
            // which stops at a value over its cap.
            hold(at);
            out_ += entry_;
            entry_.clear();
            inEntry_ = false;
            passing_ = true;
            out_.append(bytes + at, size - at);
            return;
        }
    }
    hold(size);
}

void NpmLockSkim::endEntry() {
    inEntry_ = false;
    const std::optional<std::string> empty =
        namesSpine(entry_) || !PlainEntry(entry_).check() ? std::nullopt : emptied(entry_);
    out_ += empty ? *empty : entry_;
    entry_.clear();
}

bool NpmLockSkim::countsByKey(std::string_view entry) const {
    const std::size_t close = entry.find('"', 1);
    return packages_ && isNpmFolderKey(entry.substr(1, close - 1));
}

} // namespace hbk
