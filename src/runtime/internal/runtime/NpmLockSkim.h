#pragma once

#include "runtime/DeclarationFiles.h"
#include "support/ByteSource.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace hbk {

// An npm lockfile with what cannot matter left out, for its JSON parser: of
// the entries of "packages" (and of "dependencies", in lockfile version 1),
// those whose bytes name no Spine package ("@esotericsoftware/",
// "@pixi-spine/") reach the parser with an empty value, "key": {}, which
// still tells a workspace folder by its key; an installed package's entry,
// which does not count even by its key, is left out with the comma after
// it where another entry follows.
// A lockfile of thousands of packages then costs what skimming its bytes
// costs. Only an entry of JSON in its plainest form is emptied (strings of
// printable ASCII without escapes, numbers and literals as JSON writes
// them); any other is passed on as it is, so that the parser judges it. So
// the parser says of the skimmed lockfile exactly what it would of the
// whole.
class NpmLockSkim final : public ByteSource {
public:
    explicit NpmLockSkim(ByteSource& source);

    std::size_t read(char* buffer, std::size_t size) override;

private:
    // Takes in one more piece of the lockfile; false at its end.
    bool take();
    void skim(const char* bytes, std::size_t size);
    void endEntry();
    // Whether a plain entry that names no Spine package counts by its key
    // alone: a folder of the project, in "packages".
    bool countsByKey(std::string_view entry) const;

    ByteSource& source_;
    std::unique_ptr<char[]> piece_;
    // What is ready for the parser, and how much of it was handed out.
    std::string out_;
    std::size_t handedOut_ = 0;
    bool ended_ = false;

    // Where the skim is: the depth of objects and arrays, inside a string
    // or not, after a backslash in one.
    std::size_t depth_ = 0;
    bool inString_ = false;
    bool escaped_ = false;
    // The last string at the top level: the key of the value that follows.
    std::string topKey_;
    bool collectingTopKey_ = false;
    // Inside "packages" or "dependencies": the entry being read, whole.
    bool entries_ = false;
    bool packages_ = false;
    std::string entry_;
    bool inEntry_ = false;
    bool passing_ = false;
};

// The npm lockfile reader without the skim: what it must read alike.
FileReading readNpmLockDocument(ByteSource& source);

} // namespace hbk
