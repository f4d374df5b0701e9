/*
 * Splits a Gradle build script into tokens, then groups the tokens into statements. Tokenizer
 * walks the text once with one cursor, at_: run dispatches on each character, while string and
 * expression call each other so that a string's ${...} can hold strings of its own, down to
 * kMaxNesting levels. statementsOf takes the token list and cuts it at braces, semicolons and line
 * ends that do not continue a statement. It keeps a stack of open blocks so it can mark the
 * statements that sit inside ext blocks.
 */
#include "GradleScript.h"

#include <algorithm>
#include <cctype>

namespace hbk {

namespace {

// How deep strings may sit inside ${...} expressions before expression stops treating quotes as
// string starts; this bounds the mutual recursion of string and expression.
constexpr int kMaxNesting = 16;

bool isIdentifierStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
}

bool isIdentifierPart(char c) {
    return isIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
}

class Tokenizer {
public:
    explicit Tokenizer(std::string_view text)
        : text_(text) {}

    std::vector<Token> run();

private:
    // From the opening quote at `at_` to past its closing quote: the
    // content between them.
    std::string_view string(int nesting);
    // From just after "${" to just after its closing '}'.
    void expression(int nesting);

    char peek(std::size_t ahead = 0) const {
        return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

std::vector<Token> Tokenizer::run() {
    std::vector<Token> tokens;
    while (at_ < text_.size()) {
        const char c = text_[at_];
        if (c == '\n') {
            // A run of newlines, blank lines or comment-only lines gives a single LineEnd, and
            // none is emitted before the first token.
            if (!tokens.empty() && tokens.back().kind != TokenKind::LineEnd) {
                tokens.push_back({TokenKind::LineEnd, {}, 0});
            }
            ++at_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
            ++at_;
        } else if (c == '/' && peek(1) == '/') {
            // find gives npos for a comment on the last line when no newline follows, and min
            // turns that into the text's end. The newline itself is left for the branch above.
            at_ = std::min(text_.size(), text_.find('\n', at_));
        } else if (c == '/' && peek(1) == '*') {
            const std::size_t close = text_.find("*/", at_ + 2);
            // An unclosed block comment swallows the rest of the text.
            at_ = close == std::string_view::npos ? text_.size() : close + 2;
        } else if (c == '"' || c == '\'') {
            const std::string_view content = string(0);
            // The token keeps the opening quote character, so callers can tell single-quoted
            // strings from double-quoted ones.
            tokens.push_back({TokenKind::String, content, c});
        } else if (isIdentifierStart(c)) {
            const std::size_t begin = at_;
            while (isIdentifierPart(peek())) {
                ++at_;
            }
            tokens.push_back({TokenKind::Identifier, text_.substr(begin, at_ - begin), 0});
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            const std::size_t begin = at_;
            // A number runs on through letters, digits and dots, so "1.2.3" or "2L" is one token.
            while (isIdentifierPart(peek()) || peek() == '.') {
                ++at_;
            }
            tokens.push_back({TokenKind::Number, text_.substr(begin, at_ - begin), 0});
        } else {
            // Any other character, including each character of a multi-character operator, becomes
            // its own one-character Symbol, which Token::is matches.
            tokens.push_back({TokenKind::Symbol, text_.substr(at_, 1), 0});
            ++at_;
        }
    }
    return tokens;
}

std::string_view Tokenizer::string(int nesting) {
    const char quote = text_[at_];
    // Three equal quotes open a triple-quoted string, which may span lines and which only three
    // equal quotes close. Two quotes followed by anything else make an empty ordinary string.
    const bool triple = peek(1) == quote && peek(2) == quote;
    at_ += triple ? 3 : 1;
    const std::size_t begin = at_;
    while (at_ < text_.size()) {
        const char c = text_[at_];
        if (c == quote && (!triple || (peek(1) == quote && peek(2) == quote))) {
            const std::string_view content = text_.substr(begin, at_ - begin);
            at_ += triple ? 3 : 1;
            return content;
        }
        if (c == '\n' && !triple) {
            break; // an unclosed string ends with its line
        }
        // A backslash skips the byte after it, so an escaped quote never closes the string. A
        // backslash that is the text's last byte is taken as an ordinary byte.
        if (c == '\\' && at_ + 1 < text_.size()) {
            at_ += 2;
        } else if (quote == '"' && c == '$' && peek(1) == '{') {
            at_ += 2;
            expression(nesting + 1);
        } else {
            ++at_;
        }
    }
    // For an unclosed string, the content runs to the line end or the text's end. The cursor is
    // left on the newline, so run still emits a LineEnd.
    return text_.substr(begin, at_ - begin);
}

void Tokenizer::expression(int nesting) {
    // depth counts the braces opened inside the expression, so ${x.collect { it }} ends only at
    // its own closing brace.
    int depth = 1;
    while (at_ < text_.size()) {
        const char c = text_[at_];
        // Past kMaxNesting, quotes are skipped like any other byte, so a brace inside such a
        // string counts toward depth.
        if ((c == '"' || c == '\'') && nesting < kMaxNesting) {
            string(nesting);
        } else if (c == '\n') {
            return; // no expression of a version spans lines
        } else if (c == '{') {
            ++depth;
            ++at_;
        } else if (c == '}' && --depth == 0) {
            ++at_;
            return;
        } else {
            ++at_;
        }
    }
}

} // namespace

std::vector<Token> tokenizeGradle(std::string_view text) {
    return Tokenizer(text).run();
}

// Each Statement is a half-open token range [begin, end), where end is the index of the token that
// ended it. A range with no tokens is not kept.
std::vector<Statement> statementsOf(const std::vector<Token>& tokens) {
    std::vector<Statement> statements;
    // Of each open block, whether it is an ext { } block.
    std::vector<bool> blocks;
    std::size_t extBlocks = 0;
    Statement current;
    int parentheses = 0;
    // Closes the current statement at token index end and starts the next one just after it. The
    // new statement takes inExt from the blocks open at that moment, and the bracket count starts
    // over.
    const auto finish = [&](std::size_t end) {
        current.end = end;
        if (current.end > current.begin) {
            statements.push_back(current);
        }
        current = Statement{end + 1, end + 1, extBlocks > 0};
        parentheses = 0;
    };
    for (std::size_t at = 0; at < tokens.size(); ++at) {
        const Token& token = tokens[at];
        if (token.is('(') || token.is('[')) {
            ++parentheses;
        } else if (token.is(')') || token.is(']')) {
            // The count is clamped at zero, so a stray closing bracket cannot make later line ends
            // look continued.
            parentheses = parentheses > 0 ? parentheses - 1 : 0;
        } else if (token.is('{')) {
            // The block's name: the identifier before it, or before the
            // call it follows ("allprojects {", "dependencies {", "ext {").
            std::size_t name = at;
            // Walks back over each parenthesized group before the brace, matching parentheses. For
            // the tokens foo ( "x" ) { it stops on the '(', so tokens[name - 1] is foo. It never
            // goes back past the statement's begin.
            while (name > current.begin && tokens[name - 1].is(')')) {
                int open = 0;
                do {
                    --name;
                    open += tokens[name].is(')') ? 1 : tokens[name].is('(') ? -1 : 0;
                } while (name > current.begin && open > 0);
            }
            const bool ext = name > current.begin && tokens[name - 1].isIdentifier("ext");
            blocks.push_back(ext);
            extBlocks += ext ? 1 : 0;
            // The block is pushed before finish, so the statement that starts inside the brace
            // already counts as in ext.
            finish(at);
        } else if (token.is('}')) {
            if (!blocks.empty()) {
                // A '}' with no open block only ends the statement.
                extBlocks -= blocks.back() ? 1 : 0;
                blocks.pop_back();
            }
            finish(at);
        } else if (token.is(';')) {
            finish(at);
        } else if (token.kind == TokenKind::LineEnd) {
            const bool continued =
                parentheses > 0 || (at > current.begin && tokens[at - 1].is(','));
            if (!continued) {
                finish(at);
            }
        }
    }
    // Closes the last statement at the token count, so it is kept if any tokens follow the last
    // delimiter.
    finish(tokens.size());
    return statements;
}

} // namespace hbk
