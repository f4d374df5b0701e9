/*
 * Reads a Maven pom and declares the kGroup artifacts among its dependencies, with their versions.
 * readMavenPom reads the file whole, normalizes its line ends and runs PomScanner. scan walks the
 * markup and calls open, close and text, which keep a path of element names and collect
 * dependencies, properties and the project and parent versions. Each matching dependency takes its
 * version as written, or else from a dependencyManagement entry; resolve then replaces the
 * version's ${...} references, and the result goes to readGradleVersion. An oversized file, or a
 * malformed one that mentions kGroup, yields an unreadable declaration instead.
 */
#include "Declarations.h"
#include "Input.h"
#include "Readers.h"
#include "SmallJson.h"
#include "VersionForms.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hbk {

namespace {

constexpr std::string_view kGroup = "com.esotericsoftware.spine";
constexpr std::array<std::string_view, 2> kArtifacts{"spine-libgdx", "spine-android"};
// The elements a path keeps by name; deeper ones are counted.
constexpr std::size_t kNamedLevels = 16;

// The coordinates of one dependency element, filled field by field while the scanner is inside it.
struct PomDependency {
    std::string groupId;
    std::string artifactId;
    std::string version;
    bool managed = false; // in dependencyManagement
};

// The parts of a pom the reader needs, read by a scanner of just the XML
// a pom is written in: elements, text, comments, CDATA, processing
// instructions and a doctype.
class PomScanner {
public:
    // False when the text is not well-formed as far as the scanner sees.
    bool scan(std::string_view text);

    // In document order, with managed entries and plain ones together.
    std::vector<PomDependency> dependencies;
    // Keyed by the element name under project/properties; a repeated property keeps its last
    // value. std::less<> lets find take the name without building a new key.
    std::map<std::string, std::string, std::less<>> properties;
    std::string projectVersion;
    std::string parentVersion;

private:
    void open(std::string_view name);
    bool close(std::string_view name);
    void text(std::string_view value);

    // Whether the first `n` elements of the path end in a dependency of the
    // project, of its dependencyManagement or of a profile (not a plugin's).
    bool isDependencyAt(std::size_t n) const {
        // path_ holds only the first kNamedLevels elements, so an n beyond its size never matches.
        return n >= 3 && n <= path_.size() && path_[n - 1] == "dependency" &&
               path_[n - 2] == "dependencies" &&
               (path_[n - 3] == "project" || path_[n - 3] == "dependencyManagement" ||
                path_[n - 3] == "profile");
    }
    bool inDependency() const { return isDependencyAt(path_.size()); }

    // The names of the open elements, outermost first, with namespace prefixes dropped; it holds
    // at most kNamedLevels names.
    std::vector<std::string> path_;
    // The count of all open elements, including those deeper than path_ holds.
    std::size_t depth_ = 0;
    // The raw character data since the last tag opened or closed. Because it is cleared at each
    // tag, an element's text is only what follows its last child.
    std::string text_;
    PomDependency dependency_;
};

std::string decodeEntities(std::string_view text) {
    // Only these five named entities are decoded, and any other & sequence stays as written, so
    // "&amp;lt;" becomes "&lt;", not "<".
    static constexpr std::array<std::pair<std::string_view, char>, 5> entities{
        {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}}};
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto* const entity =
            std::find_if(entities.begin(), entities.end(), [&](const auto& known) {
                return text.substr(at).starts_with(known.first);
            });
        if (entity != entities.end()) {
            out += entity->second;
            at += entity->first.size();
        } else {
            out += text[at++];
        }
    }
    return out;
}

bool PomScanner::scan(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        // Text before the next '<' is added to the open element's character data.
        const std::size_t lt = text.find('<', at);
        if (lt == std::string_view::npos) {
            text_.append(text.substr(at));
            break;
        }
        text_.append(text.substr(at, lt - at));
        const std::string_view rest = text.substr(lt);
        std::size_t end = std::string_view::npos;
        if (rest.starts_with("<!--")) {
            end = rest.find("-->", 4);
            end = end == std::string_view::npos ? end : end + 3;
        } else if (rest.starts_with("<![CDATA[")) {
            end = rest.find("]]>", 9);
            if (end != std::string_view::npos) {
                // CDATA content joins the character data as written.
                text_.append(rest.substr(9, end - 9));
                end += 3;
            }
        } else if (rest.starts_with("<?")) {
            end = rest.find("?>", 2);
            end = end == std::string_view::npos ? end : end + 2;
        } else if (rest.starts_with("<!")) {
            // A doctype, with an internal subset in brackets.
            const std::size_t gt = rest.find('>');
            const std::size_t bracket = rest.substr(0, gt).find('[');
            // With an internal subset, the doctype ends at the '>' of the first "]>"; without one,
            // it ends at the first '>'. end is placed on that ']' or '>' and then moved past the
            // '>'.
            end = bracket != std::string_view::npos ? rest.find("]>", bracket) : gt;
            end = end == std::string_view::npos ? end : rest.find('>', end) + 1;
        } else {
            // A tag: up to its '>', outside quoted attribute values.
            char quote = 0;
            // A '>' inside a quoted attribute value does not end the tag.
            for (std::size_t i = 1; i < rest.size(); ++i) {
                if (quote != 0) {
                    quote = rest[i] == quote ? '\0' : quote;
                } else if (rest[i] == '"' || rest[i] == '\'') {
                    quote = rest[i];
                } else if (rest[i] == '>') {
                    end = i + 1;
                    break;
                }
            }
            if (end == std::string_view::npos) {
                return false;
            }
            // The text between '<' and '>'. For <x:dependency/> it is "x:dependency/", which gives
            // the name dependency and marks the element as empty.
            const std::string_view tag = rest.substr(1, end - 2);
            const bool closing = tag.starts_with('/');
            const bool empty = tag.ends_with('/');
            const std::string_view body = tag.substr(closing ? 1 : 0);
            std::string_view name = body.substr(0, body.find_first_of(" \t\r\n/"));
            name = name.substr(name.find(':') == std::string_view::npos ? 0 : name.find(':') + 1);
            if (name.empty()) {
                return false;
            }
            if (closing) {
                if (!close(name)) {
                    return false;
                }
            } else {
                open(name);
                // An empty element is opened and closed at once: its field is set to empty text,
                // and a dependency written as <dependency/> is still recorded.
                if (empty && !close(name)) {
                    return false;
                }
            }
        }
        // Reached for a comment, CDATA section, processing instruction or doctype that is left
        // unclosed.
        if (end == std::string_view::npos) {
            return false;
        }
        at = lt + end;
    }
    // The text is also well-formed only if every opened element was closed.
    return depth_ == 0;
}

void PomScanner::open(std::string_view name) {
    // Elements past kNamedLevels are only counted; their names, text and dependencies are not
    // kept.
    if (depth_++ < kNamedLevels) {
        path_.emplace_back(name);
    }
    text_.clear();
    // Entering a dependency element starts a fresh record. managed comes from the element two
    // levels up, the one isDependencyAt matched.
    if (inDependency() && depth_ <= kNamedLevels) {
        dependency_ = {};
        dependency_.managed = path_[path_.size() - 3] == "dependencyManagement";
    }
}

bool PomScanner::close(std::string_view name) {
    if (depth_ == 0) {
        return false;
    }
    if (depth_ <= kNamedLevels) {
        // A close tag must match the innermost named element; closing names deeper than
        // kNamedLevels are not checked.
        if (path_.back() != name) {
            return false;
        }
        // XML's blanks: spaces, tabs and line ends.
        const std::size_t first = text_.find_first_not_of(" \t\r\n");
        // The text, trimmed of XML blanks, is handed over while the element is still on the path,
        // so text can see where the text was found.
        text(first == std::string::npos
                 ? std::string_view{}
                 : std::string_view(text_).substr(first,
                                                  text_.find_last_not_of(" \t\r\n") - first + 1));
        // Closing the dependency element itself records it, after its child fields have been
        // filled.
        if (inDependency()) {
            dependencies.push_back(dependency_);
        }
        path_.pop_back();
    }
    --depth_;
    text_.clear();
    return true;
}

void PomScanner::text(std::string_view value) {
    const std::size_t n = path_.size();
    // Only properties directly under project/properties are kept; a profile's properties are not.
    if (n == 3 && path_[0] == "project" && path_[1] == "properties") {
        properties[path_[2]] = decodeEntities(value);
    } else if (n == 2 && path_[0] == "project" && path_[1] == "version") {
        projectVersion = decodeEntities(value);
    } else if (n == 3 && path_[0] == "project" && path_[1] == "parent" && path_[2] == "version") {
        parentVersion = decodeEntities(value);
    } else if (n >= 1 && isDependencyAt(n - 1)) {
        const std::string& field = path_[n - 1];
        if (field == "groupId") {
            dependency_.groupId = decodeEntities(value);
        } else if (field == "artifactId") {
            dependency_.artifactId = decodeEntities(value);
        } else if (field == "version") {
            dependency_.version = decodeEntities(value);
        }
    }
}

// The version with each ${name} replaced: a property of this pom, or the
// project's own version; or why not.
struct Resolved {
    std::string text;
    std::string problem;
};

// indirection counts how many property values deep this call is; the top call passes 0.
Resolved resolve(const std::string& version, const PomScanner& pom, int indirection) {
    std::string out;
    for (std::size_t at = 0; at < version.size();) {
        const std::size_t open = version.find("${", at);
        if (open == std::string::npos) {
            // Text outside ${...} is copied unchanged.
            out.append(version, at);
            break;
        }
        out.append(version, at, open - at);
        const std::size_t close = version.find('}', open + 2);
        if (close == std::string::npos) {
            return {"", "The version is not a version number."};
        }
        const std::string name = version.substr(open + 2, close - open - 2);
        at = close + 1;
        std::optional<std::string> value;
        if (name == "project.version" || name == "pom.version" || name == "version") {
            // The project's version falls back to the parent's when the pom gives none of its own.
            value = pom.projectVersion.empty() ? pom.parentVersion : pom.projectVersion;
        } else if (name == "project.parent.version") {
            value = pom.parentVersion;
        } else if (const auto found = pom.properties.find(name); found != pom.properties.end()) {
            value = found->second;
        }
        // An unset or empty property cannot be resolved from this pom alone.
        if (!value || value->empty()) {
            return {"", "The property " + oneLine(name) +
                            " is not set in this pom's properties; a parent pom is not read."};
        }
        // Caps how far properties may name other properties, which also stops a property that
        // names itself. A chain of four names resolves: ${a} whose value is ${b}, then ${c}, then
        // ${d}. If d's value holds a fifth reference, that reference is met at depth 4 and fails.
        if (indirection >= 4) {
            return {"", "The version goes through more properties than the reader follows."};
        }
        // The value is resolved in turn, so a property may itself hold ${...}. If that fails, its
        // problem is returned as it is.
        Resolved inner = resolve(*value, pom, indirection + 1);
        if (!inner.problem.empty()) {
            return inner;
        }
        out += inner.text;
    }
    return {out, ""};
}

bool isSpineArtifact(const PomDependency& dependency) {
    // Both the group and one of the two artifact names must match exactly.
    return dependency.groupId == kGroup && std::find(kArtifacts.begin(), kArtifacts.end(),
                                                     dependency.artifactId) != kArtifacts.end();
}

} // namespace

FileReading readMavenPom(ByteSource& source) {
    FileReading reading;
    const SmallFile file = readSmallFile(source);
    // An over-cap pom is not scanned at all. The declaration is named after the file, since no
    // package is known.
    if (file.overCap) {
        reading.declarations.push_back(
            unreadable("pom.xml", couldNotRead("file", overCapProblem())));
        return reading;
    }
    PomScanner pom;
    if (!pom.scan(withUnixLineEnds(file.text))) {
        // A malformed pom is reported only if its text holds kGroup. The package takes
        // kArtifacts[1] if that name appears anywhere, else kArtifacts[0].
        if (file.text.find(kGroup) != std::string::npos) {
            const std::string_view named =
                file.text.find(kArtifacts[1]) != std::string::npos ? kArtifacts[1] : kArtifacts[0];
            reading.declarations.push_back(
                unreadable(std::string(kGroup) + ":" + std::string(named),
                           couldNotRead("file", "it is not well-formed XML")));
        }
        return reading;
    }
    // Managed entries are declared too, since they pass the same check.
    for (const PomDependency& dependency : pom.dependencies) {
        if (!isSpineArtifact(dependency)) {
            continue;
        }
        const std::string package = dependency.groupId + ":" + dependency.artifactId;
        std::string written = dependency.version;
        // Only a plain dependency with no version borrows a version: it takes the first managed
        // entry with the same coordinates that has one.
        if (written.empty() && !dependency.managed) {
            const auto managed = std::find_if(
                pom.dependencies.begin(), pom.dependencies.end(), [&](const PomDependency& other) {
                    return other.managed && other.groupId == dependency.groupId &&
                           other.artifactId == dependency.artifactId && !other.version.empty();
                });
            if (managed != pom.dependencies.end()) {
                written = managed->version;
            }
        }
        RuntimeDeclaration declared;
        if (written.empty()) {
            declared = declaration(package, "",
                                   {std::nullopt, "The dependency names no version, and this "
                                                  "pom's dependencyManagement gives none; a parent "
                                                  "pom is not read."});
        } else if (const Resolved resolved = resolve(written, pom, 0); !resolved.problem.empty()) {
            // The declaration keeps the version as written, beside the reason it could not be
            // resolved.
            declared = declaration(package, written, {std::nullopt, resolved.problem});
        } else {
            // Only the resolved text is read as a version; the declaration keeps the written form.
            declared = declaration(package, written, readGradleVersion(resolved.text));
        }
        // A declaration equal to one already made, such as a dependency listed twice, is added
        // only once.
        if (std::find(reading.declarations.begin(), reading.declarations.end(), declared) ==
            reading.declarations.end()) {
            reading.declarations.push_back(std::move(declared));
        }
    }
    return reading;
}

} // namespace hbk
