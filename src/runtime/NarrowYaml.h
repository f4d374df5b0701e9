#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hbk {

// The few shapes of block-style YAML that lockfiles and pubspecs are written
// in, a line at a time: "key: value" and "key:" that opens a block below it,
// keys plain or quoted. Sequences, multi-line scalars and flow collections
// over several lines are not read; their lines count as others.

enum class YamlLineKind { Blank, DocumentStart, Keyed, Other };

struct YamlLine {
    std::size_t indent = 0;
    std::string key;
    // Unquoted, without a comment; empty when the key opens a block.
    std::string value;
};

YamlLineKind parseYamlLine(std::string_view line, YamlLine& parsed);

// A plain or quoted scalar without its quotes, or a plain one without the
// comment after it.
std::string yamlScalar(std::string_view text);

// A field of a one-line flow mapping, "{specifier: ^4.2.0, version: 4.2.43}";
// empty when it has none.
std::string flowField(std::string_view mapping, std::string_view field);

// Where each keyed line stands: the keys of the blocks that hold it, and
// its own. Only the first levels are kept; a line deeper than those is deep().
class YamlPath {
public:
    void enter(const YamlLine& line);
    void clear() {
        levels_.clear();
        deep_ = false;
    }

    bool deep() const { return deep_; }
    std::size_t size() const { return levels_.size(); }
    const std::string& operator[](std::size_t at) const { return levels_[at].key; }

private:
    struct Level {
        std::size_t indent;
        std::string key;
    };
    std::vector<Level> levels_;
    bool deep_ = false;
};

} // namespace hbk
