/*
 * Reads block-style YAML a line at a time, without building a tree. parseYamlLine sorts each line
 * into blank, document start, keyed or other. A keyed line is split into its indent, a key and a
 * value that yamlScalar strips of quotes or of a trailing comment. YamlPath::enter takes keyed
 * lines in order and tracks the enclosing keys by indentation. flowField pulls one field out of a
 * one-line flow mapping. unquote is shared by keys and values.
 */
#include "NarrowYaml.h"

#include "Declarations.h"

namespace hbk {

namespace {

// Past this many levels YamlPath stops pushing and reports deep(), so the path stays bounded
// however far a document nests.
constexpr std::size_t kKeptLevels = 12;

// A quoted scalar at the start of the text: its value, and how many bytes
// it took; nothing taken when it is not closed.
std::size_t unquote(std::string_view text, std::string& value) {
    // Callers pass text that starts with a quote, so text[0] is the opening quote. In single
    // quotes a doubled quote is a literal one: 'it''s' gives it's and takes 7 bytes. In double
    // quotes the byte after a backslash is kept as is, so \n gives n.
    const char quote = text[0];
    value.clear();
    for (std::size_t at = 1; at < text.size(); ++at) {
        const char c = text[at];
        if (quote == '\'' && c == '\'') {
            if (at + 1 < text.size() && text[at + 1] == '\'') {
                value += '\'';
                ++at;
                continue;
            }
            // The count runs through the closing quote, so callers can look past it for a colon.
            return at + 1;
        }
        if (quote == '"' && c == '\\' && at + 1 < text.size()) {
            value += text[++at];
            continue;
        }
        if (quote == '"' && c == '"') {
            return at + 1;
        }
        value += c;
    }
    // 0 means the quote never closed; value then holds only the partial text.
    return 0;
}

} // namespace

std::string yamlScalar(std::string_view text) {
    text = trimmed(text);
    if (text.starts_with('\'') || text.starts_with('"')) {
        std::string value;
        if (unquote(text, value) > 0) {
            return value;
        }
        // An unclosed quote is returned whole, quote included.
        return std::string(text);
    }
    // A comment begins with a # at the start or after a blank.
    std::size_t comment = text.starts_with('#') ? 0 : std::string_view::npos;
    // A # glued to the text, as in a#b, stays in the value; "1.2 # pinned" gives 1.2.
    for (std::size_t at = 1; at < text.size() && comment == std::string_view::npos; ++at) {
        if (text[at] == '#' && (text[at - 1] == ' ' || text[at - 1] == '\t')) {
            comment = at;
        }
    }
    return std::string(trimmed(text.substr(0, comment)));
}

YamlLineKind parseYamlLine(std::string_view line, YamlLine& parsed) {
    // Only spaces count as indentation; a line led by a tab falls to Other below.
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string_view::npos) {
        return YamlLineKind::Blank;
    }
    std::string_view content = line.substr(indent);
    if (content.starts_with('#') || trimmed(content).empty()) {
        return YamlLineKind::Blank;
    }
    // A document marker counts only at column 0, alone or followed by a blank.
    if (indent == 0 &&
        (content == "---" || content.starts_with("--- ") || content.starts_with("---\t"))) {
        return YamlLineKind::DocumentStart;
    }
    if (indent == 0 && content.starts_with("...")) {
        return YamlLineKind::Blank;
    }
    // Sequence items and tab-led content are not read.
    if (content.starts_with('-') || content.starts_with('\t')) {
        return YamlLineKind::Other;
    }
    // parsed is written before the line is known to be Keyed, so on Other it may hold a partial
    // key.
    parsed.indent = indent;
    std::size_t colon = 0;
    if (content.starts_with('\'') || content.starts_with('"')) {
        const std::size_t taken = unquote(content, parsed.key);
        if (taken == 0) {
            return YamlLineKind::Other;
        }
        // A quoted key may have blanks before its colon, as in "a b" : 1.
        const std::size_t next = content.find_first_not_of(" \t", taken);
        if (next == std::string_view::npos || content[next] != ':') {
            return YamlLineKind::Other;
        }
        colon = next;
    } else {
        colon = content.find(": ");
        const std::size_t tab = content.find(":\t");
        colon = std::min(colon, tab);
        if (colon == std::string_view::npos) {
            // Without ': ', only a trailing colon opens a block, as in deps:.
            if (!content.ends_with(':')) {
                return YamlLineKind::Other;
            }
            colon = content.size() - 1;
        }
        parsed.key = std::string(trimmed(content.substr(0, colon)));
    }
    const std::string_view rest = content.substr(colon + 1);
    // The colon must be followed by a blank or by nothing, so "k":v is Other.
    if (!rest.empty() && rest[0] != ' ' && rest[0] != '\t') {
        return YamlLineKind::Other;
    }
    parsed.value = yamlScalar(rest);
    return YamlLineKind::Keyed;
}

std::string flowField(std::string_view mapping, std::string_view field) {
    mapping = trimmed(mapping);
    if (!mapping.starts_with('{') || !mapping.ends_with('}')) {
        return {};
    }
    mapping = mapping.substr(1, mapping.size() - 2);
    // Entries apart by commas outside brackets and quotes.
    std::size_t begin = 0;
    int depth = 0;
    char quote = 0;
    // Running one past the end, with a comma supplied there, flushes the last entry.
    for (std::size_t at = 0; at <= mapping.size(); ++at) {
        const char c = at < mapping.size() ? mapping[at] : ',';
        // Inside quotes only the matching quote matters; commas and brackets are ignored.
        if (quote != 0) {
            quote = c == quote ? '\0' : quote;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == ')' || c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth <= 0) {
            const std::string_view entry = trimmed(mapping.substr(begin, at - begin));
            // The first colon splits an entry: for {version: 4.2.43}, the field version gives
            // 4.2.43. The first matching entry wins.
            const std::size_t colon = entry.find(':');
            if (colon != std::string_view::npos && yamlScalar(entry.substr(0, colon)) == field) {
                return yamlScalar(entry.substr(colon + 1));
            }
            begin = at + 1;
        }
    }
    return {};
}

void YamlPath::enter(const YamlLine& line) {
    // Siblings and leftover deeper keys are popped. A line at indent 2 after keys at 0, 2 and 4
    // leaves only the key at 0, then pushes its own.
    while (!levels_.empty() && levels_.back().indent >= line.indent) {
        levels_.pop_back();
    }
    // deep_ is recomputed on every line, so a shallower line clears it again.
    deep_ = levels_.size() >= kKeptLevels;
    if (!deep_) {
        levels_.push_back({line.indent, line.key});
    }
}

} // namespace hbk
