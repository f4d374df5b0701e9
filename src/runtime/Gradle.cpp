/*
 * Reads a Gradle build script, Groovy or Kotlin, for dependencies on the kArtifacts of group
 * kGroup, and says what runtime each declared version gives. readGradle tokenizes the script, and
 * findDependencies picks out dependencies written in string, concatenated, rich-version and map
 * notation. Only when some are found does collectDefinitions gather the script's own string
 * properties into a PropertyScope. declare resolves each version through that scope, which reads
 * gradle.properties files and the root projects' scripts on its first miss, and hands the text to
 * readGradleVersion. Equal declarations are kept once.
 */
#include "Declarations.h"
#include "GradleScript.h"
#include "Input.h"
#include "Readers.h"
#include "SmallJson.h"
#include "VersionForms.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hbk {

namespace {

// String notation matches this group followed by a colon, while map notation needs the group to
// equal it exactly.
constexpr std::string_view kGroup = "com.esotericsoftware.spine";
constexpr std::array<std::string_view, 2> kArtifacts{"spine-libgdx", "spine-android"};
// How many properties one version may go through ("$a" set to "$b" ...).
constexpr int kMaxIndirection = 4;

// An exact, case-sensitive match against the two names.
bool isArtifact(std::string_view name) {
    return std::find(kArtifacts.begin(), kArtifacts.end(), name) != kArtifacts.end();
}

// The string a property is set to in a script.
struct Definition {
    std::string value;
    // The quote the string was written in. Values from gradle.properties are stored with a single
    // quote, so substitute treats a $ in them as never expanded.
    char quote = '"';
};
using Definitions = std::map<std::string, Definition, std::less<>>;

// A statement's tokens without its line ends.
std::vector<const Token*> tokensOf(const std::vector<Token>& tokens, const Statement& statement) {
    // The pointers point into `tokens` and are valid only while that vector lives. The bound on
    // tokens.size() stops a statement that runs past the end from reading out of range.
    std::vector<const Token*> kept;
    for (std::size_t at = statement.begin; at < statement.end && at < tokens.size(); ++at) {
        if (tokens[at].kind != TokenKind::LineEnd) {
            kept.push_back(&tokens[at]);
        }
    }
    return kept;
}

// True when ext or extra appears among the first `end` tokens: ext.v and extra["v"] give true, def
// v gives false.
bool namesExtra(const std::vector<const Token*>& tokens, std::size_t end) {
    return std::any_of(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(end),
                       [](const Token* token) {
                           return token->isIdentifier("ext") || token->isIdentifier("extra");
                       });
}

// The properties a script sets to strings: `def v = "x"`, `val v: String =
// "x"`, `v = "x"` in ext {}, `ext.v = "x"`, `extra["v"] = "x"`,
// `ext.set("v", "x")`, `val v by extra("x")`. Of a root project's script,
// only the extra properties (`extOnly`), which its subprojects see.
void collectDefinitions(const std::vector<Token>& all, bool extOnly, Definitions& definitions) {
    // Assigning replaces an earlier entry, so within one script the last definition of a name
    // wins.
    for (const Statement& statement : statementsOf(all)) {
        const std::vector<const Token*> t = tokensOf(all, statement);
        const std::size_t n = t.size();
        const auto define = [&](std::string_view name, const Token& value, bool extra) {
            // With extOnly set, a definition counts only when it is written on ext or extra or
            // inside an ext block.
            if (!extOnly || extra || statement.inExt) {
                definitions[std::string(name)] = {std::string(value.text), value.quote};
            }
        };
        // name = "value", the name plain, typed or indexed.
        if (n >= 3 && t[n - 2]->is('=') && t[n - 1]->kind == TokenKind::String) {
            // The statement's last three tokens must be at least a name, '=' and a string.
            const std::size_t e = n - 2;
            // A left side with any other symbol is rejected, such as foo(a) = "x" or a + b = "x".
            const bool plainLeft = std::all_of(
                t.begin(), t.begin() + static_cast<std::ptrdiff_t>(e), [](const Token* token) {
                    return token->kind != TokenKind::Symbol || token->is('.') || token->is('[') ||
                           token->is(']') || token->is(':') || token->is('?');
                });
            if (plainLeft) {
                // In the indexed form, extra["v"] = "x" takes its name from the string between the
                // brackets.
                if (e >= 3 && t[e - 1]->is(']') && t[e - 2]->kind == TokenKind::String &&
                    t[e - 3]->is('[')) {
                    define(t[e - 2]->text, *t[n - 1], namesExtra(t, e));
                } else {
                    // Walks back from the token before '='. For val v: String? = "x" (seven
                    // tokens, '=' at index 5) it starts at ?, steps to String, sees ':' before it
                    // and lands on v at index 1. The name >= 2 checks keep the index from going
                    // below 0.
                    std::size_t name = e - 1;
                    if (name >= 2 && t[name]->is('?')) {
                        --name;
                    }
                    if (name >= 2 && t[name - 1]->is(':') &&
                        t[name]->kind == TokenKind::Identifier) {
                        name -= 2; // val name: String = "x"
                    }
                    // Any other last token defines nothing, as in a[0] = "x".
                    if (t[name]->kind == TokenKind::Identifier) {
                        define(t[name]->text, *t[n - 1], namesExtra(t, e));
                    }
                }
            }
        }
        // set("name", "value"), on ext or extra or in ext {}.
        for (std::size_t at = 0; at + 5 < n; ++at) {
            // Any set call with two string arguments counts. namesExtra looks only at the tokens
            // before it, so ext.set(...) is an extra, while a bare set(...) outside an ext block
            // counts only among the script's own definitions.
            if (t[at]->isIdentifier("set") && t[at + 1]->is('(') &&
                t[at + 2]->kind == TokenKind::String && t[at + 3]->is(',') &&
                t[at + 4]->kind == TokenKind::String && t[at + 5]->is(')')) {
                define(t[at + 2]->text, *t[at + 4], namesExtra(t, at));
            }
        }
        // val name by extra("value")
        if (n == 7 && t[0]->isIdentifier("val") && t[2]->isIdentifier("by") &&
            t[3]->isIdentifier("extra") && t[4]->is('(') && t[5]->kind == TokenKind::String &&
            t[6]->is(')')) {
            // This form must be the whole statement, exactly seven tokens, and it always counts as
            // an extra.
            define(t[1]->text, *t[5], true);
        }
    }
}

// gradle.properties: key=value, key: value or key value, # and ! comments,
// a line ending in \ continued on the next.
void collectProperties(std::string_view text, Definitions& definitions) {
    // Holds a line continued by a trailing backslash together with the lines that follow it.
    std::string logical;
    // Parses one logical line. A backslash in the key keeps the next character, so a\=b=c gives
    // the key a=b and the value c.
    const auto take = [&](std::string_view line) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == '!') {
            return;
        }
        std::string key;
        std::size_t at = 0;
        for (; at < line.size(); ++at) {
            const char c = line[at];
            if (c == '\\' && at + 1 < line.size()) {
                key += line[++at];
            } else if (c == '=' || c == ':' || c == ' ' || c == '\t') {
                break;
            } else {
                key += c;
            }
        }
        // The separator is blanks, then an optional '=' or ':', then blanks again: both a = b and
        // a b give the value b.
        std::string_view rest = trimmed(line.substr(at));
        if (!rest.empty() && (rest[0] == '=' || rest[0] == ':')) {
            rest = trimmed(rest.substr(1));
        }
        std::string value;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            value += rest[i] == '\\' && i + 1 < rest.size() ? rest[++i] : rest[i];
        }
        // The first value of a key is kept: later lines, and files read after it, do not replace
        // it.
        if (!definitions.contains(key)) {
            definitions[key] = {value, '\''};
        }
    };
    forEachLine(text, [&](std::string_view line) {
        const std::size_t slashes = line.size() - line.find_last_not_of('\\') - 1;
        const bool continued =
            line.find_last_not_of('\\') != std::string_view::npos && slashes % 2 == 1;
        // The first piece is kept whole, since take trims it later; continuation lines lose their
        // leading blanks.
        logical += logical.empty() ? line : trimmed(line);
        if (continued) {
            // Drops the continuing backslash, which is the last character because the line ends in
            // it.
            logical.pop_back();
            return;
        }
        take(logical);
        logical.clear();
    });
    // Flushes a last line that was still waiting for its continuation when the text ended.
    take(logical);
}

// What a dependency's version is written as.
struct VersionText {
    // Missing also covers a string whose version came out empty when no other form supplied one.
    enum class Kind { Missing, String, Reference } kind = Kind::Missing;
    std::string text; // the string's content, or the property's name
    char quote = '"';
};

// The properties a script can see, found as they are first asked for: its
// own, those of gradle.properties beside it and above it, and the extra
// properties of the root projects' scripts above it.
class PropertyScope {
public:
    // The scope keeps a reference to the context, so the context must outlive it.
    PropertyScope(Definitions own, const FileContext& context)
        : own_(std::move(own))
        , context_(context) {}

    // The pointer returned stays valid as long as the scope does, since the maps are filled once
    // and never changed afterwards.
    const Definition* find(const std::string& name);

private:
    std::optional<std::string> readFile(const std::filesystem::path& path) const;

    Definitions own_;
    const FileContext& context_;
    // Set by the first find that misses own_, so each file is read at most once per scope.
    bool loaded_ = false;
    Definitions properties_;
    Definitions rootExtras_;
};

// A missing file reader, a file that cannot be opened, and a file over the small-file cap all read
// as absent.
std::optional<std::string> PropertyScope::readFile(const std::filesystem::path& path) const {
    if (context_.files == nullptr) {
        return std::nullopt;
    }
    const std::unique_ptr<ByteSource> source = context_.files->open(path);
    if (!source) {
        return std::nullopt;
    }
    SmallFile file = readSmallFile(*source);
    if (file.overCap) {
        return std::nullopt;
    }
    return std::move(file.text);
}

const Definition* PropertyScope::find(const std::string& name) {
    if (const auto found = own_.find(name); found != own_.end()) {
        return &found->second;
    }
    if (!loaded_) {
        loaded_ = true;
        std::vector<std::filesystem::path> folders{context_.folder};
        folders.insert(folders.end(), context_.above.begin(), context_.above.end());
        for (const std::filesystem::path& folder : folders) {
            if (const std::optional<std::string> text = readFile(folder / "gradle.properties")) {
                collectProperties(*text, properties_); // the nearest wins
            }
        }
        // Root scripts come only from the folders above, build.gradle before build.gradle.kts in
        // each. std::map::merge leaves a key that is already present, so the first script read
        // that sets a name wins.
        for (const std::filesystem::path& folder : context_.above) {
            for (const char* file : {"build.gradle", "build.gradle.kts"}) {
                if (const std::optional<std::string> text = readFile(folder / file)) {
                    Definitions extras;
                    const std::string script = withUnixLineEnds(*text); // the tokens' text
                    collectDefinitions(tokenizeGradle(script), true, extras);
                    rootExtras_.merge(extras); // the nearest wins
                }
            }
        }
    }
    // A gradle.properties value hides a root extra of the same name.
    if (const auto found = properties_.find(name); found != properties_.end()) {
        return &found->second;
    }
    if (const auto found = rootExtras_.find(name); found != rootExtras_.end()) {
        return &found->second;
    }
    return nullptr;
}

// The name a property reference stands for: $name, $project.name,
// ${name}, ${rootProject.ext.name}, ${property("name")},
// ${rootProject.extra["name"]}; empty for any other expression.
std::string referenceName(std::string_view expression) {
    // A quoted name counts only after one of the listed calls or index prefixes. property("v") and
    // rootProject.extra["v"] give v, while foo("v") gives an empty name, as does a missing closing
    // quote.
    const std::size_t quote = expression.find_first_of("\"'");
    if (quote != std::string_view::npos) {
        const std::size_t close = expression.find(expression[quote], quote + 1);
        const std::string_view before = expression.substr(0, quote);
        const bool known = before.ends_with("property(") || before.ends_with("Property(") ||
                           before.ends_with("extra[") || before.ends_with("ext[") ||
                           before.ends_with("extra.get(") || before.ends_with("ext.get(");
        if (!known || close == std::string_view::npos) {
            return {};
        }
        return std::string(expression.substr(quote + 1, close - quote - 1));
    }
    // Otherwise only letters, digits, _ and dots may appear, and the text must not begin with
    // libs.
    const bool plain = !expression.empty() &&
                       expression.find_first_not_of(
                           "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.") ==
                           std::string_view::npos &&
                       !expression.starts_with("libs.");
    if (!plain) {
        return {};
    }
    // The last dotted part is the name, so rootProject.ext.spineVersion gives spineVersion. With
    // no dot, rfind gives npos, npos + 1 wraps to 0, and the whole text is taken.
    return std::string(expression.substr(expression.rfind('.') + 1));
}

// A version's text with its property references replaced by their values;
// or why it cannot be.
struct Substituted {
    std::string text;
    std::string problem; // a message, when not substituted
};

Substituted substitute(const Definition& version, PropertyScope& scope, int indirection) {
    // Groovy expands $ only inside double quotes, so a single-quoted version that contains $ is
    // refused.
    if (version.quote == '\'' && version.value.find('$') != std::string::npos) {
        return {"", "The version is in single quotes, where Groovy substitutes no property."};
    }
    std::string out;
    const std::string& text = version.value;
    for (std::size_t at = 0; at < text.size();) {
        // A backslash keeps the next character, so \$ yields a literal $.
        if (text[at] == '\\' && at + 1 < text.size()) {
            out += text[at + 1];
            at += 2;
            continue;
        }
        if (text[at] != '$') {
            out += text[at++];
            continue;
        }
        std::string name;
        if (at + 1 < text.size() && text[at + 1] == '{') {
            // ${...} runs to the first closing brace; braces nested inside it are not matched.
            const std::size_t close = text.find('}', at + 2);
            if (close == std::string::npos) {
                return {"", "The version is an expression the reader does not evaluate."};
            }
            name = referenceName(std::string_view(text).substr(at + 2, close - at - 2));
            at = close + 1;
        } else {
            // $name, or $a.b.c in Groovy: the parts after a dot begin with a letter.
            std::size_t end = at + 1;
            // In $spineVersion-beta the name stops at -, which leaves -beta as literal text. In
            // $a.b the dot continues the name because b is a letter, while in $v.1 the dot ends
            // it.
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '_' ||
                    (text[end] == '.' && end + 1 < text.size() &&
                     std::isalpha(static_cast<unsigned char>(text[end + 1])) != 0))) {
                ++end;
            }
            name = referenceName(std::string_view(text).substr(at + 1, end - at - 1));
            at = end;
        }
        // An expression such as ${a + b}, or a $ with no name after it, gives an empty name.
        if (name.empty()) {
            return {"", "The version is an expression the reader does not evaluate."};
        }
        // The property's own value is substituted in turn, under its own quote, one level deeper.
        const Definition* value = scope.find(name);
        if (value == nullptr) {
            return {"", "The property " + oneLine(name) +
                            " is not set in the build script, a root project's ext or a "
                            "gradle.properties file; -P and the user's gradle.properties are not "
                            "read."};
        }
        // Checked before recursing, so the fifth reference in a chain fails.
        if (indirection >= kMaxIndirection) {
            return {"", "The version goes through more properties than the reader follows."};
        }
        Substituted inner = substitute(*value, scope, indirection + 1);
        if (!inner.problem.empty()) {
            return inner;
        }
        out += inner.text;
    }
    return {out, ""};
}

// One dependency on a Spine artifact in a script.
struct Dependency {
    std::string artifact;
    VersionText version;
};

// "group:artifact:version[:classifier][@extension]": the version's end,
// outside ${...}.
std::size_t versionEnd(std::string_view text) {
    // Braces are counted so that a ':' inside ${...} does not end the version: 4.2.5:sources ends
    // at index 5, and ${v}@aar at index 4.
    int depth = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '{') {
            ++depth;
        } else if (text[at] == '}') {
            --depth;
        } else if ((text[at] == ':' || text[at] == '@') && depth <= 0) {
            return at;
        }
    }
    return text.size();
}

// A rich version in the block after a dependency without one:
// `implementation("g:a") { version { strictly("4.2.5") } }`.
std::optional<VersionText> richVersion(const std::vector<Token>& all, std::size_t from) {
    // `from` is the token right after the statement, so the block must follow the statement at
    // once.
    if (from >= all.size() || !all[from].is('{')) {
        return std::nullopt;
    }
    std::optional<VersionText> found;
    int rank = 0;
    int depth = 0;
    // Looks at most 64 tokens ahead and stops where the block closes.
    for (std::size_t at = from; at < all.size() && at < from + 64; ++at) {
        depth += all[at].is('{') ? 1 : all[at].is('}') ? -1 : 0;
        if (depth <= 0) {
            break;
        }
        // strictly outranks require, which outranks prefer. A later entry of equal rank does not
        // replace an earlier one.
        const int score = all[at].isIdentifier("strictly")  ? 3
                          : all[at].isIdentifier("require") ? 2
                          : all[at].isIdentifier("prefer")  ? 1
                                                            : 0;
        // The value may follow in parentheses, as in strictly("4.2.5"), or directly, as in
        // strictly '4.2.5'.
        std::size_t value = at + 1;
        if (value < all.size() && all[value].is('(')) {
            ++value;
        }
        if (score > rank && value < all.size() && all[value].kind == TokenKind::String) {
            rank = score;
            found = VersionText{VersionText::Kind::String, std::string(all[value].text),
                                all[value].quote};
        }
    }
    return found;
}

// The identifiers from `at` on, apart by dots: "rootProject.ext.spineVersion".
std::string dottedPath(const std::vector<const Token*>& t, std::size_t at) {
    // t[at] is read unchecked, so `at` must be in range. The path stops at the first token that is
    // not a dot followed by an identifier.
    std::string path(t[at]->text);
    for (std::size_t next = at + 1;
         next + 1 < t.size() && t[next]->is('.') && t[next + 1]->kind == TokenKind::Identifier;
         next += 2) {
        path += ".";
        path += t[next + 1]->text;
    }
    return path;
}

// The reference after a string that ends in ':': `'g:a:' + spineVersion`.
std::optional<VersionText> concatenated(const std::vector<const Token*>& t, std::size_t at) {
    // t[at] is the string itself; a + and an identifier must come right after it. The reference is
    // then read as if it were double-quoted.
    if (at + 2 >= t.size() || !t[at + 1]->is('+') || t[at + 2]->kind != TokenKind::Identifier) {
        return std::nullopt;
    }
    return VersionText{VersionText::Kind::Reference, dottedPath(t, at + 2), '"'};
}

std::vector<Dependency> findDependencies(const std::vector<Token>& all) {
    std::vector<Dependency> found;
    // Strings are matched on this prefix, so the group must be written in full at the start of the
    // string.
    const std::string prefix = std::string(kGroup) + ":";
    for (const Statement& statement : statementsOf(all)) {
        const std::vector<const Token*> t = tokensOf(all, statement);
        // String notation.
        for (std::size_t at = 0; at < t.size(); ++at) {
            const Token& token = *t[at];
            if (token.kind != TokenKind::String || !token.text.starts_with(prefix)) {
                continue;
            }
            const std::string_view rest = std::string_view(token.text).substr(prefix.size());
            // find_first_of gives npos when there is neither ':' nor '@', and min turns that into
            // the end of the text.
            const std::size_t artifactEnd = std::min(rest.size(), rest.find_first_of(":@"));
            const std::string_view artifact = rest.substr(0, artifactEnd);
            if (!isArtifact(artifact)) {
                continue;
            }
            Dependency dependency{std::string(artifact), {}};
            // An '@' right after the artifact means no version was written, as in a
            // spine-android@aar coordinate.
            if (artifactEnd < rest.size() && rest[artifactEnd] == ':') {
                const std::string_view version = rest.substr(artifactEnd + 1);
                dependency.version = {VersionText::Kind::String,
                                      std::string(version.substr(0, versionEnd(version))),
                                      token.quote};
            }
            // Covers both a missing and an empty version, as in 'g:spine-libgdx:' + v. It tries
            // concatenation, then a rich-version block, and otherwise leaves the version Missing;
            // assigning {} also resets the kind set above.
            if (dependency.version.text.empty()) {
                if (std::optional<VersionText> joined = concatenated(t, at)) {
                    dependency.version = std::move(*joined);
                } else if (std::optional<VersionText> rich = richVersion(all, statement.end)) {
                    dependency.version = std::move(*rich);
                } else {
                    dependency.version = {};
                }
            }
            found.push_back(std::move(dependency));
        }
        // Map notation: group: "...", name: "...", version: "..." (Kotlin: =).
        const auto valueOf = [&](std::string_view key) -> const Token* {
            // Finds the key followed by ':' or '=', but not as a member after a dot, and returns
            // the token two places on. The first occurrence wins.
            for (std::size_t at = 0; at + 2 < t.size(); ++at) {
                if (t[at]->isIdentifier(key) && (t[at + 1]->is(':') || t[at + 1]->is('=')) &&
                    (at == 0 || !t[at - 1]->is('.'))) {
                    return t[at + 2];
                }
            }
            return nullptr;
        };
        const Token* group = valueOf("group");
        const Token* name = valueOf("name");
        // Both group and name must be string literals; a statement without them has no dependency
        // in map notation.
        if (group == nullptr || name == nullptr || group->kind != TokenKind::String ||
            group->text != kGroup || name->kind != TokenKind::String || !isArtifact(name->text)) {
            continue;
        }
        Dependency dependency{std::string(name->text), {}};
        if (const Token* version = valueOf("version")) {
            // An identifier version is a property reference and is read with its dotted path. Any
            // other token's text is taken as the version, marked double-quoted unless it is a
            // string.
            if (version->kind == TokenKind::Identifier) {
                const auto at =
                    static_cast<std::size_t>(std::find(t.begin(), t.end(), version) - t.begin());
                dependency.version = {VersionText::Kind::Reference, dottedPath(t, at), '"'};
            } else {
                dependency.version = {VersionText::Kind::String, std::string(version->text),
                                      version->kind == TokenKind::String ? version->quote : '"'};
            }
        }
        found.push_back(std::move(dependency));
    }
    return found;
}

// The declared value shown is the version as written, or the reference's dotted path, never the
// substituted text.
RuntimeDeclaration declare(const Dependency& dependency, PropertyScope& scope) {
    const std::string package = std::string(kGroup) + ":" + dependency.artifact;
    const VersionText& version = dependency.version;
    switch (version.kind) {
    case VersionText::Kind::Missing:
        return declaration(package, "", {std::nullopt, "The dependency names no version."});
    case VersionText::Kind::Reference: {
        // A reference is wrapped as ${path} and double-quoted, so substitute and referenceName
        // resolve it like one written inside a string. A libs. path therefore reads as an
        // expression that is not evaluated.
        const Substituted resolved = substitute({"${" + version.text + "}", '"'}, scope, 0);
        if (!resolved.problem.empty()) {
            return declaration(package, version.text, {std::nullopt, resolved.problem});
        }
        return declaration(package, version.text, readGradleVersion(resolved.text));
    }
    case VersionText::Kind::String:
        break;
    }
    // A string version is substituted under its own quote before readGradleVersion reads it.
    const Substituted resolved = substitute({version.text, version.quote}, scope, 0);
    if (!resolved.problem.empty()) {
        return declaration(package, version.text, {std::nullopt, resolved.problem});
    }
    return declaration(package, version.text, readGradleVersion(resolved.text));
}

} // namespace

FileReading readGradle(ByteSource& source, const FileContext& context, bool kotlin) {
    FileReading reading;
    const SmallFile file = readSmallFile(source);
    // A file over the small-file cap gives one unreadable declaration, named after the script
    // file.
    if (file.overCap) {
        reading.declarations.push_back(unreadable(kotlin ? "build.gradle.kts" : "build.gradle",
                                                  couldNotRead("file", overCapProblem())));
        return reading;
    }
    const std::string script = withUnixLineEnds(file.text); // the tokens' text
    const std::vector<Token> tokens = tokenizeGradle(script);
    const std::vector<Dependency> dependencies = findDependencies(tokens);
    // With no dependency found, no property file and no other script is read.
    if (dependencies.empty()) {
        return reading;
    }
    Definitions own;
    collectDefinitions(tokens, false, own);
    PropertyScope scope(std::move(own), context);
    for (const Dependency& dependency : dependencies) {
        RuntimeDeclaration declared = declare(dependency, scope);
        // Equal declarations are kept once, in the order they were first found; the search is
        // linear over those already kept.
        if (std::find(reading.declarations.begin(), reading.declarations.end(), declared) ==
            reading.declarations.end()) {
            reading.declarations.push_back(std::move(declared));
        }
    }
    return reading;
}

} // namespace hbk
