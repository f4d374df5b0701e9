/*
 * Runs detect-runtime. It turns the arguments into paths, finds the runtime declarations of the
 * project at each path, and has agreeOn() pick the one runtime they share. Notices of files it
 * could not read go to standard error first. The declarations are then printed as text stanzas or
 * as one JSON document, even when they do not agree. The exit code is 1, with the reason on
 * standard error, when there is no agreed runtime.
 */
#include "CommandHandlers.h"
#include "cli/ReportJson.h"
#include "cli/Reports.h"
#include "runtime/ProjectSearch.h"
#include "support/PathForm.h"
#include "support/PathText.h"
#include "support/ReportLine.h"

#include <iostream>
#include <string>
#include <vector>

namespace hbk {

namespace {

// Text from a project's files on one report line: each character that
// would end a line for some reader becomes U+FFFD.
std::string oneLine(std::string text) {
    // Each pass finds the first unsafe position again from the start of the string, which now
    // holds the replacement, and stops once the safe length reaches the end.
    for (std::size_t at = lineSafeLength(text, Tabs::Refused); at < text.size();
         at = lineSafeLength(text, Tabs::Refused)) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // The span replaced follows the byte found: two bytes for a 0xc2 lead byte, three for a
        // 0xe2 lead byte, and one byte for anything else.
        const std::size_t length = byte == 0xc2 ? 2 : byte == 0xe2 ? 3 : 1;
        text.replace(at, length, "\xef\xbf\xbd");
    }
    return text;
}

std::string runtimeText(const std::optional<RuntimeVersion>& runtime) {
    // A declaration whose runtime could not be worked out prints "unknown" rather than an empty
    // field.
    return runtime ? runtime->toString() : "unknown";
}

std::string stanza(const std::string& file, const RuntimeDeclaration& declaration) {
    return "file: " + file + "\npackage: " + oneLine(declaration.package) +
           "\ndeclared: " + oneLine(declaration.declared) +
           "\nruntime: " + runtimeText(declaration.runtime) +
           "\nmessage: " + oneLine(declaration.message) + '\n';
}

// The JSON keeps the project's text as it was read, with no oneLine() pass; only the text stanzas
// are limited to one line. An unknown runtime is JSON null.
nlohmann::ordered_json declarationJson(const FoundDeclaration& found) {
    const RuntimeDeclaration& declaration = found.declaration;
    return {
        {"file", pathJson(found.file)},
        {"package", declaration.package},
        {"declared", declaration.declared},
        {"runtime", declaration.runtime ? nlohmann::ordered_json(declaration.runtime->toString())
                                        : nlohmann::ordered_json(nullptr)},
        {"message", declaration.message},
    };
}

// The outer object is laid out by hand, with each declaration on its own indented line. With no
// declarations the array closes at once, as "[]".
std::string jsonDocument(const std::vector<FoundDeclaration>& declarations,
                         const std::optional<RuntimeVersion>& runtime) {
    std::string text = "{\n  \"runtime\": ";
    text += runtime ? jsonText(runtime->toString()) : "null";
    text += ",\n  \"declarations\": [";
    for (std::size_t i = 0; i < declarations.size(); ++i) {
        text += (i == 0 ? "\n    " : ",\n    ") + jsonText(declarationJson(declarations[i]));
    }
    text += declarations.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}

} // namespace

int runDetectRuntime(const CommandLine& line) {
    std::vector<std::filesystem::path> paths;
    for (const NativeArgument& argument : line.arguments) {
        paths.push_back(argumentPath(argument));
    }
    const ProjectDeclarations found = findDeclarations(paths);
    const RuntimeAgreement agreement = agreeOn(found.declarations);
    for (const std::string& unread : found.unread) {
        std::cerr << unread << '\n';
    }
    if (jsonRequested(line)) {
        std::cout << jsonDocument(found.declarations, agreement.runtime);
    } else {
        std::string text;
        for (const FoundDeclaration& declaration : found.declarations) {
            // A path that cannot be printed leaves its stanza out; its
            // declaration still counts.
            const std::optional<std::string> file = textFromPath(declaration.file);
            if (!file) {
                std::cerr << leftOutMessage(declaration.file) << '\n';
                continue;
            }
            // The blank line goes only between stanzas actually printed, so a left-out first path
            // does not start the output with an empty line.
            text += (text.empty() ? "" : "\n") + stanza(*file, declaration.declaration);
        }
        std::cout << text;
    }
    // The report is printed before this check, so a disagreement still shows every declaration
    // found.
    if (!agreement.runtime) {
        std::cerr << agreement.problem << '\n';
        return 1;
    }
    return 0;
}

} // namespace hbk
