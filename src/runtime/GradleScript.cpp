#include "GradleScript.h"

#include <algorithm>
#include <cctype>

namespace hbk {

namespace {

constexpr int kMaxNesting = 16;
// The blocks a statement records; deeper ones are counted, not named.
constexpr std::size_t kNamedBlocks = 8;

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
    // From the opening quote at `at_`: the string's end, past its closing
    // quote. Keeps the content when `content` is given.
    void string(std::string* content, int nesting);
    // From just after "${": to just after its closing '}'.
    void expression(std::string* content, int nesting);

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
            if (!tokens.empty() && tokens.back().kind != TokenKind::LineEnd) {
                tokens.push_back({TokenKind::LineEnd, "", 0});
            }
            ++at_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
            ++at_;
        } else if (c == '/' && peek(1) == '/') {
            at_ = std::min(text_.size(), text_.find('\n', at_));
        } else if (c == '/' && peek(1) == '*') {
            const std::size_t close = text_.find("*/", at_ + 2);
            at_ = close == std::string_view::npos ? text_.size() : close + 2;
        } else if (c == '"' || c == '\'') {
            Token token{TokenKind::String, "", c};
            string(&token.text, 0);
            tokens.push_back(std::move(token));
        } else if (isIdentifierStart(c)) {
            const std::size_t begin = at_;
            while (isIdentifierPart(peek())) {
                ++at_;
            }
            tokens.push_back(
                {TokenKind::Identifier, std::string(text_.substr(begin, at_ - begin)), 0});
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            const std::size_t begin = at_;
            while (isIdentifierPart(peek()) || peek() == '.') {
                ++at_;
            }
            tokens.push_back({TokenKind::Number, std::string(text_.substr(begin, at_ - begin)), 0});
        } else {
            tokens.push_back({TokenKind::Symbol, std::string(1, c), 0});
            ++at_;
        }
    }
    return tokens;
}

void Tokenizer::string(std::string* content, int nesting) {
    const char quote = text_[at_];
    const bool triple = peek(1) == quote && peek(2) == quote;
    at_ += triple ? 3 : 1;
    while (at_ < text_.size()) {
        const char c = text_[at_];
        if (c == quote && (!triple || (peek(1) == quote && peek(2) == quote))) {
            at_ += triple ? 3 : 1;
            return;
        }
        if (c == '\n' && !triple) {
            return; // an unclosed string ends with its line
        }
        if (c == '\\' && at_ + 1 < text_.size()) {
            if (content != nullptr) {
                content->append(text_.substr(at_, 2));
            }
            at_ += 2;
            continue;
        }
        if (quote == '"' && c == '$' && peek(1) == '{') {
            if (content != nullptr) {
                content->append("${");
            }
            at_ += 2;
            expression(content, nesting + 1);
            continue;
        }
        if (content != nullptr) {
            *content += c;
        }
        ++at_;
    }
}

void Tokenizer::expression(std::string* content, int nesting) {
    int depth = 1;
    while (at_ < text_.size()) {
        const char c = text_[at_];
        if ((c == '"' || c == '\'') && nesting < kMaxNesting) {
            const std::size_t begin = at_;
            string(nullptr, nesting);
            if (content != nullptr) {
                content->append(text_.substr(begin, at_ - begin));
            }
            continue;
        }
        if (c == '\n') {
            return; // no expression of a version spans lines
        }
        if (c == '{') {
            ++depth;
        } else if (c == '}' && --depth == 0) {
            if (content != nullptr) {
                *content += c;
            }
            ++at_;
            return;
        }
        if (content != nullptr) {
            *content += c;
        }
        ++at_;
    }
}

} // namespace

std::vector<Token> tokenizeGradle(std::string_view text) {
    return Tokenizer(text).run();
}

std::vector<Statement> statementsOf(const std::vector<Token>& tokens) {
    std::vector<Statement> statements;
    std::vector<std::string> blocks;
    std::size_t nesting = 0;
    Statement current;
    int parentheses = 0;
    const auto finish = [&](std::size_t end) {
        current.end = end;
        if (current.end > current.begin) {
            statements.push_back(current);
        }
        current = Statement{end + 1, end + 1, blocks};
        parentheses = 0;
    };
    for (std::size_t at = 0; at < tokens.size(); ++at) {
        const Token& token = tokens[at];
        if (token.is('(') || token.is('[')) {
            ++parentheses;
        } else if (token.is(')') || token.is(']')) {
            parentheses = parentheses > 0 ? parentheses - 1 : 0;
        } else if (token.is('{')) {
            // The block's name: the identifier before it, or before the
            // call it follows ("allprojects {", "dependencies {", "ext {").
            std::size_t name = at;
            while (name > current.begin && tokens[name - 1].is(')')) {
                int depth = 0;
                do {
                    --name;
                    depth += tokens[name].is(')') ? 1 : tokens[name].is('(') ? -1 : 0;
                } while (name > current.begin && depth > 0);
            }
            const bool named =
                name > current.begin && tokens[name - 1].kind == TokenKind::Identifier;
            finish(at);
            if (nesting++ < kNamedBlocks) {
                blocks.push_back(named ? tokens[name - 1].text : "");
            }
            current.blocks = blocks;
        } else if (token.is('}')) {
            finish(at);
            nesting = nesting > 0 ? nesting - 1 : 0;
            if (blocks.size() > nesting) {
                blocks.pop_back();
            }
            current.blocks = blocks;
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
    finish(tokens.size());
    return statements;
}

} // namespace hbk
