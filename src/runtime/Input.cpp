/*
 * Reads input for the readers in three ways: readSmallFile reads a whole file up to a cap,
 * LineReader streams lines through a fixed buffer, and JsonInput hands a source to a JSON parser
 * piece by piece. All three read through ByteSource::read and take a zero count as the end of the
 * source. LineReader and JsonInput keep their position and cap state across calls, so each
 * instance reads its source once, front to back.
 */
#include "Input.h"

#include <algorithm>
#include <cstring>

namespace hbk {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The size of each read: 64 KiB.
constexpr std::size_t kPiece = std::size_t{1} << 16;

} // namespace

SmallFile readSmallFile(ByteSource& source, std::size_t cap) {
    // One byte past the cap tells a file of exactly the cap from a bigger one.
    SmallFile file;
    const auto piece = std::make_unique_for_overwrite<char[]>(kPiece);
    // Reads at most cap + 1 bytes in all. With a cap of 1048576, reading stops once 1048577 bytes
    // are held, or earlier at the source's end.
    while (file.text.size() <= cap) {
        const std::size_t got =
            source.read(piece.get(), std::min(kPiece, cap + 1 - file.text.size()));
        if (got == 0) {
            break;
        }
        file.text.append(piece.get(), got);
    }
    file.overCap = file.text.size() > cap;
    // The byte-order mark is removed after truncation, so a marked file over the cap yields cap -
    // 3 bytes.
    file.text.resize(std::min(file.text.size(), cap));
    if (file.text.starts_with(kByteOrderMark)) {
        file.text.erase(0, kByteOrderMark.size());
    }
    return file;
}

std::string overCapProblem() {
    return "it is larger than " + std::to_string(kSmallFileCap) + " bytes";
}

std::string withUnixLineEnds(std::string_view text) {
    std::string unix;
    unix.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Only a CR directly before an LF is dropped; a lone CR stays in the text.
        if (!(text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n')) {
            unix += text[at];
        }
    }
    return unix;
}

LineReader::LineReader(ByteSource& source, std::size_t cap)
    : source_(source)
    , cap_(cap)
    , capacity_(cap + kPiece)
    , buffer_(std::make_unique_for_overwrite<char[]>(capacity_)) {}

bool LineReader::fill() {
    if (ended_) {
        return false;
    }
    // Moves the unread bytes to the buffer's front so that the read can use the rest of the
    // buffer.
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const std::size_t got = source_.read(buffer_.get() + end_, capacity_ - end_);
    if (got == 0) {
        ended_ = true;
        return false;
    }
    end_ += got;
    return true;
}

std::optional<std::string_view> LineReader::next() {
    if (tooLong_) {
        return std::nullopt;
    }
    std::size_t searched = 0; // bytes after begin_ known to hold no LF
    std::size_t length = 0;   // of the line, from begin_
    std::size_t skip = 0;     // after it: its LF, or nothing at the end
    for (;;) {
        const std::size_t size = end_ - begin_;
        // Scans only the bytes not yet searched. searched stays valid across fill because it
        // counts from begin_, and fill moves begin_ together with the bytes.
        const void* found = std::memchr(buffer_.get() + begin_ + searched, '\n', size - searched);
        if (found != nullptr) {
            length =
                static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get()) - begin_;
            skip = 1;
            break;
        }
        searched = size;
        // One byte more than the cap for the CR of a CR LF.
        if (size > cap_ + 1) {
            tooLong_ = true;
            return std::nullopt;
        }
        // At the source's end, leftover bytes form a last line without an LF; if none are left,
        // the lines are done.
        if (!fill()) {
            if (size == 0) {
                return std::nullopt;
            }
            length = size;
            break;
        }
    }
    std::string_view line(buffer_.get() + begin_, length);
    begin_ += length + skip;
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    if (first_) {
        first_ = false;
        if (line.starts_with(kByteOrderMark)) {
            line.remove_prefix(kByteOrderMark.size());
        }
    }
    // Checked after the CR and the mark are removed, so a line of exactly the cap followed by CR
    // LF is kept.
    if (line.size() > cap_) {
        tooLong_ = true;
        return std::nullopt;
    }
    return line;
}

JsonInput::JsonInput(ByteSource& source)
    : source_(source)
    , buffer_(std::make_unique_for_overwrite<char[]>(kPiece)) {}

const char* JsonInput::next() {
    if (tokenTooLong_) {
        return nullptr;
    }
    const std::size_t got = source_.read(buffer_.get(), kPiece);
    // If the new piece holds a token over the cap, the whole piece is withheld and the input ends.
    if (got == 0 || !watch(std::string_view(buffer_.get(), got))) {
        return nullptr;
    }
    // The iterator moves on to the next piece when it reaches end_.
    end_ = buffer_.get() + got;
    return buffer_.get();
}

bool JsonInput::watch(std::string_view bytes) {
    // A token is a string, from its quote to its closing one, or a run of
    // bytes that are neither structure nor blanks (a number, a literal, or
    // the garbage of a malformed file).
    for (const char c : bytes) {
        // inString_, escaped_ and tokenLength_ carry over between pieces, so a token split across
        // two reads is counted as one.
        if (inString_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                inString_ = false;
                // The quotes themselves are not counted: a string's length is the bytes between
                // them, backslashes included.
                tokenLength_ = 0;
                continue;
            }
        } else {
            switch (c) {
            case '"':
                inString_ = true;
                tokenLength_ = 0;
                continue;
            case '{':
            case '}':
            case '[':
            case ']':
            case ',':
            case ':':
            case ' ':
            case '\t':
            case '\r':
            case '\n':
            case '\0':
                tokenLength_ = 0;
                continue;
            default:
                break;
            }
        }
        // With a cap of 1048576, the 1048577th byte of one token stops the input.
        if (++tokenLength_ > kJsonValueCap) {
            tokenTooLong_ = true;
            return false;
        }
    }
    return true;
}

} // namespace hbk
