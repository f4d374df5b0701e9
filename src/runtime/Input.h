#pragma once

#include "support/ByteSource.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace hbk {

// How much of a file the readers keep. A manifest, build script, header or
// package.json is read whole, up to kSmallFileCap bytes; a lockfile is
// streamed, and no line of it (or JSON value) longer than its cap is kept.
inline constexpr std::size_t kSmallFileCap = std::size_t{1} << 20;
inline constexpr std::size_t kLineCap = std::size_t{1} << 16;
inline constexpr std::size_t kJsonValueCap = std::size_t{1} << 20;
// How many relevant entries (declarations, workspace folders, the versions
// of Spine packages) a lockfile may hold before it is too big to keep.
inline constexpr std::size_t kEntryCap = 10000;

// A small file read whole: its text without a UTF-8 byte-order mark; of a
// file that holds more than the cap, its first `cap` bytes.
struct SmallFile {
    std::string text;
    bool overCap = false;
};
SmallFile readSmallFile(ByteSource& source, std::size_t cap = kSmallFileCap);

// "it is larger than 1048576 bytes"
std::string overCapProblem();

// The text with each CR LF as LF, as every reader takes a line end.
std::string withUnixLineEnds(std::string_view text);

// Calls `take` with each line of a text read whole, without its LF or CR LF.
template <typename Take>
void forEachLine(std::string_view text, const Take& take) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.size(), text.find('\n'));
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(text.size(), end + 1));
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        take(line);
    }
}

// The lines of a source, front to back, each without its LF or CR LF and
// the first without a byte-order mark. A line longer than the cap ends the
// reading: it is never kept whole.
class LineReader {
public:
    LineReader(ByteSource& source, std::size_t cap = kLineCap);

    // The next line, valid until the next call; nothing at the end.
    std::optional<std::string_view> next();
    // Whether the reading ended at a line longer than the cap.
    bool tooLong() const { return tooLong_; }

private:
    bool fill();

    ByteSource& source_;
    std::size_t cap_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_; // not cleared first: only what was read is looked at
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
    bool tooLong_ = false;
    bool first_ = true;
};

// A source as the input of nlohmann-json's parser, read in pieces, with an
// iterator the parser's lexer takes a byte at a time without a call. It
// watches the bytes it hands on: a string or other token longer than
// kJsonValueCap ends the input there, since the parser would keep it whole.
class JsonInput {
public:
    explicit JsonInput(ByteSource& source);

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = char;
        using difference_type = std::ptrdiff_t;
        using pointer = const char*;
        using reference = const char&;

        Iterator() = default;
        explicit Iterator(JsonInput& input)
            : input_(&input)
            , at_(input.next()) {}

        reference operator*() const { return *at_; }
        Iterator& operator++() {
            if (++at_ == input_->end_) {
                at_ = input_->next();
            }
            return *this;
        }
        // Every iterator at the end is the default one.
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        JsonInput* input_ = nullptr;
        const char* at_ = nullptr;
    };

    // Once only: the input is read as it is iterated.
    Iterator begin() { return Iterator(*this); }
    static Iterator end() { return {}; }

    bool tokenTooLong() const { return tokenTooLong_; }

private:
    // The start of the next piece; null at the end or at a token over the cap.
    const char* next();
    // Scans the new bytes; false at a token over the cap.
    bool watch(std::string_view bytes);

    ByteSource& source_;
    std::unique_ptr<char[]> buffer_;
    const char* end_ = nullptr;
    bool inString_ = false;
    bool escaped_ = false;
    std::size_t tokenLength_ = 0;
    bool tokenTooLong_ = false;
};

} // namespace hbk
