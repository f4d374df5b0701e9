#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hbk {

// The tokens of a Gradle build script, Groovy or Kotlin: as much of either
// language as it takes to find dependencies and the properties they name.
enum class TokenKind { Identifier, String, Number, Symbol, LineEnd };

// A token's text is a view of the script's, which must outlive it.
struct Token {
    TokenKind kind = TokenKind::Symbol;
    // A string's content without its quotes, escapes and ${...} as written.
    std::string_view text;
    // A string's quote: ' or ".
    char quote = 0;

    bool is(char symbol) const {
        return kind == TokenKind::Symbol && text.size() == 1 && text[0] == symbol;
    }
    bool isIdentifier(std::string_view name) const {
        return kind == TokenKind::Identifier && text == name;
    }
};

// Comments are dropped; line ends are kept, one token for several. Strings
// may hold ${...} with strings of their own; an unclosed one ends at the
// end of its line (or of the text, for a triple-quoted one).
std::vector<Token> tokenizeGradle(std::string_view text);

// A statement: the tokens from one '{', '}', ';' or line end to the next,
// where a line end inside parentheses or after a ',' does not end one.
struct Statement {
    std::size_t begin = 0;
    std::size_t end = 0;
    // Whether it is in an ext { } block, at any depth.
    bool inExt = false;
};
std::vector<Statement> statementsOf(const std::vector<Token>& tokens);

} // namespace hbk
