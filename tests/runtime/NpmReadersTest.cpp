/*
 * Tests the npm readers: package.json ranges turned into runtimes, package-lock.json of versions 1
 * to 3 with workspaces, the caps on size, value length, entry count and nesting, streaming through
 * a ByteSource, and the skim checked against readNpmLockDocument. Each row goes to
 * test::expectReadings, with readings written as pipe-joined strings of package, declared value,
 * runtime or "-", and message, plus the folder for a workspace member. An optional last list names
 * the folders the lockfile locks. A row that cannot be read yields one reading named after the
 * file, with an empty value and no runtime.
 */
#include "ReadingSupport.h"
#include "runtime/NpmLockSkim.h"
#include "testsupport/MemorySource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace hbk {
namespace {

using test::ReadingCase;
using enum DeclarationFile;

// The package packageJson declares when no name is given.
const std::string kPixi = "@esotericsoftware/spine-pixi-v8";
// A caret range gets its own message, separate from kWide for every other range that spans more
// than one runtime.
const std::string kCaret = "A caret range allows more than one runtime; commit the lockfile.";
const std::string kWide = "The range allows more than one runtime; commit the lockfile.";

// Builds a manifest with pixi.js plus one named dependency; pixi.js is not a Spine package and
// yields no reading, so each row expects exactly one reading.
std::string packageJson(const std::string& range, const std::string& name = kPixi) {
    return "{\n  \"name\": \"game\",\n  \"dependencies\": {\n    \"pixi.js\": \"^8.1.0\",\n    \"" +
           name + "\": \"" + range + "\"\n  }\n}\n";
}

// The runtime is the major.minor pair, given only when every version the range allows shares it:
// ">=4.2.11 <4.3.0" stays inside 4.2, while ">=4.2.0 <4.3.1" also admits 4.3.0 and is wide. Under
// major 0 a caret fixes the minor, so "^0.4.2" allows only 0.4.x and gives 0.4, while "^4.2.0"
// spans all of 4.x.
TEST(NpmManifestTest, ARangeThatFixesOneMajorMinorGivesTheRuntime) {
    // The message is a std::string because some rows use kCaret or kWide; a runtime of "-" means
    // none is given.
    struct Range {
        const char* range;
        const char* runtime;
        std::string message;
    };
    const Range ranges[] = {
        {"4.2.43", "4.2", "The version 4.2.43 gives the runtime 4.2."},
        {"v4.2.43", "4.2", "The version v4.2.43 gives the runtime 4.2."},
        {"4.2.0-beta.3", "4.2", "The version 4.2.0-beta.3 gives the runtime 4.2."},
        {"=4.2.43", "4.2", "The range allows only the runtime 4.2."},
        {"~4.2.1", "4.2", "The range allows only the runtime 4.2."},
        {"~4.2", "4.2", "The range allows only the runtime 4.2."},
        {"4.2.x", "4.2", "The range allows only the runtime 4.2."},
        {"4.2.*", "4.2", "The range allows only the runtime 4.2."},
        {"4.2", "4.2", "The range allows only the runtime 4.2."},
        {">=4.2.11 <4.3.0", "4.2", "The range allows only the runtime 4.2."},
        {">= 4.2.11 < 4.3.0", "4.2", "The range allows only the runtime 4.2."},
        {">4.2.0 <=4.2.99", "4.2", "The range allows only the runtime 4.2."},
        {"4.2.1 - 4.2.9", "4.2", "The range allows only the runtime 4.2."},
        {"4.2.1 || ~4.2.5", "4.2", "The range allows only the runtime 4.2."},
        {"^0.4.2", "0.4", "The range allows only the runtime 0.4."},
        {"^4.2.0", "-", kCaret},
        {"^4.2", "-", kCaret},
        {"~4", "-", kWide},
        {"4", "-", kWide},
        {"4.x", "-", kWide},
        {">=4.1", "-", kWide},
        {">=4.2.0 <4.3.1", "-", kWide},
        {"4.1.0 - 4.2.0", "-", kWide},
        {"4.1.x || 4.2.x", "-", kWide},
        {"*", "-", kWide},
        {"", "-", kWide},
        {">=4.3.0 <4.2.0", "-", "The range allows no version."},
        {"latest", "-", "A tag such as latest follows each new release; commit the lockfile."},
        {"https://example.com/spine-pixi-4.2.43.tgz", "-",
         "The dependency names a URL or repository, not a version."},
        {"github:someone/spine-runtimes#4.2", "-",
         "The dependency names a URL or repository, not a version."},
        {"someone/spine-runtimes", "-", "The dependency names a URL or repository, not a version."},
        {"file:../spine-runtimes/spine-ts/spine-pixi-v8", "-",
         "The dependency names a local folder or workspace, not a version."},
        {"workspace:*", "-", "The dependency names a local folder or workspace, not a version."},
        {"4.2.43.1", "-", "The range could not be read."},
        {"99999999999.1.0", "-", "The range could not be read."},
    };
    // Each row is its own case named by the range, and its one expected reading is built from the
    // row's fields.
    for (const Range& row : ranges) {
        test::expectReadings({row.range,
                              NpmManifest,
                              packageJson(row.range),
                              {kPixi + "|" + row.range + "|" + row.runtime + "|" + row.message}});
    }
}

// Which dependencies count: a @pixi-spine/all-X.Y name carries its runtime, while pixi-spine and
// its other packages give none. Development and optional dependencies count and peers do not. An
// alias is reported under the package it points to. Malformed JSON is reported only when the text
// names a Spine package.
TEST(NpmManifestTest, ReadsOnlyDirectDependenciesOnSpinePackages) {
    const ReadingCase cases[] = {
        {"the name carries the runtime",
         NpmManifest,
         packageJson("^4.0.0", "@pixi-spine/all-4.1"),
         {"@pixi-spine/all-4.1|^4.0.0|4.1|The package name gives the runtime 4.1."}},
        {"pixi-spine declares none", NpmManifest, packageJson("^4.0.4", "pixi-spine"), {}},
        {"nor do pixi-spine's other packages",
         NpmManifest,
         packageJson("^4.0.4", "@pixi-spine/base"),
         {}},
        {"development and optional dependencies count, peers do not",
         NpmManifest,
         R"({"devDependencies": {"@esotericsoftware/spine-core": "~4.1.0"},
             "optionalDependencies": {"@esotericsoftware/spine-webgl": "4.1.20"},
             "peerDependencies": {"@esotericsoftware/spine-player": "4.2.0"}})",
         {"@esotericsoftware/spine-core|~4.1.0|4.1|The range allows only the runtime 4.1.",
          "@esotericsoftware/spine-webgl|4.1.20|4.1|The version 4.1.20 gives the runtime 4.1."}},
        {"an alias",
         NpmManifest,
         packageJson("npm:@esotericsoftware/spine-phaser@4.2.10", "spine"),
         {"@esotericsoftware/spine-phaser|npm:@esotericsoftware/spine-phaser@4.2.10|4.2|The "
          "version "
          "4.2.10 gives the runtime 4.2."}},
        {"not a string",
         NpmManifest,
         R"({"dependencies": {"@esotericsoftware/spine-core": 4.2}})",
         {"@esotericsoftware/spine-core||-|The dependency's value is not a string."}},
        {"no Spine package", NpmManifest, packageJson("^4.2.0", "@esotericsoftware/other"), {}},
        {"malformed, naming a Spine package",
         NpmManifest,
         "{\"dependencies\": {\"" + kPixi + "\": }",
         {"package.json||-|The file could not be read: it is not valid JSON."}},
        {"malformed, unrelated", NpmManifest, "{\"name\": ", {}},
    };
    // Each case is checked on its own, so one failing row does not hide the rest.
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

// The cap is 1 MiB, 1048576 bytes; the description alone is that long, so the whole file is over
// it.
TEST(NpmManifestTest, AFileOverTheCapIsUnknown) {
    const std::string big = "{\"description\": \"" + std::string(std::size_t{1} << 20, 'x') + "\"}";
    EXPECT_EQ(test::describe(test::readBytes(NpmManifest, big)),
              std::vector<std::string>{
                  "package.json||-|The file could not be read: it is larger than 1048576 bytes."});
    // Exactly at the cap is read.
    std::string atCap = packageJson("4.2.43");
    // Spaces are inserted just after the opening brace, where whitespace is valid JSON, growing
    // the file to exactly 1 << 20 bytes without changing its meaning.
    atCap.insert(1, std::string((std::size_t{1} << 20) - atCap.size(), ' '));
    EXPECT_EQ(
        test::describe(test::readBytes(NpmManifest, atCap)),
        std::vector<std::string>{kPixi + "|4.2.43|4.2|The version 4.2.43 gives the runtime 4.2."});
}

// The packages of a lockfile of version 2 or 3: the root, pixi-spine with
// its own runtimes (which must not count) and a Spine runtime.
const std::string kPackages = R"(
    "": {
      "name": "game",
      "version": "1.0.0",
      "dependencies": {
        "@esotericsoftware/spine-pixi-v8": "^4.2.0",
        "pixi-spine": "^4.0.4",
        "pixi.js": "^8.1.0"
      },
      "devDependencies": {"vite": "^5.0.0"}
    },
    "node_modules/@esotericsoftware/spine-core": {
      "version": "4.2.43",
      "resolved": "https://registry.npmjs.org/@esotericsoftware/spine-core/-/spine-core-4.2.43.tgz",
      "integrity": "sha512-AAAA"
    },
    "node_modules/@esotericsoftware/spine-pixi-v8": {
      "version": "4.2.43",
      "dependencies": {"@esotericsoftware/spine-core": "4.2.43"},
      "peerDependencies": {"pixi.js": "^8.0.0"}
    },
    "node_modules/@pixi-spine/runtime-3.7": {"version": "4.0.3"},
    "node_modules/@pixi-spine/runtime-4.0": {"version": "4.0.3"},
    "node_modules/pixi-spine": {
      "version": "4.0.4",
      "dependencies": {"@pixi-spine/runtime-3.7": "~4.0.3", "@pixi-spine/runtime-4.0": "~4.0.3"}
    },
    "node_modules/pixi.js": {"version": "8.1.0"}
)";

// The locked reading reports the installed 4.2.43, not the root's declared "^4.2.0".
const std::string kPixiLocked = kPixi + "|4.2.43|4.2|The version 4.2.43 gives the runtime 4.2.";

// Versions 2 and 3 are read from "packages"; in version 2 the older "dependencies" section after
// it is not read, so its spine-core 4.1.0 gives no reading. Version 1 reports only top-level
// packages no other entry requires: spine-core is required by spine-webgl, so only spine-webgl
// counts. pixi-spine's own runtimes give nothing.
TEST(NpmLockTest, ReadsEachLockfileVersion) {
    const ReadingCase cases[] = {
        {"version 3",
         NpmLock,
         "{\n  \"name\": \"game\",\n  \"lockfileVersion\": 3,\n  \"requires\": true,\n"
         "  \"packages\": {" +
             kPackages + "  }\n}\n",
         {kPixiLocked},
         {""}},
        {"version 2, with the dependencies of version 1 after the packages",
         NpmLock,
         "{\"name\": \"game\", \"lockfileVersion\": 2, \"packages\": {" + kPackages +
             R"(}, "dependencies": {"@esotericsoftware/spine-core": {"version": "4.1.0"}}})",
         {kPixiLocked},
         {""}},
        {"version 1: the packages no other package requires",
         NpmLock,
         R"({
  "name": "game",
  "lockfileVersion": 1,
  "requires": true,
  "dependencies": {
    "@esotericsoftware/spine-core": {"version": "4.1.23", "integrity": "sha512-AAAA"},
    "@esotericsoftware/spine-webgl": {
      "version": "4.1.23",
      "requires": {"@esotericsoftware/spine-core": "^4.1.23"}
    },
    "@pixi-spine/runtime-3.8": {"version": "3.1.2"},
    "pixi-spine": {
      "version": "3.1.2",
      "requires": {"@pixi-spine/runtime-3.8": "~3.1.2"},
      "dependencies": {
        "@pixi-spine/base": {"version": "3.1.2", "requires": {"@pixi-spine/runtime-3.7": "3.1.2"}}
      }
    }
  }
})",
         {"@esotericsoftware/spine-webgl|4.1.23|4.1|The version 4.1.23 gives the runtime 4.1."},
         {""}},
        {"no Spine package",
         NpmLock,
         R"({"lockfileVersion": 3, "packages": {"": {"dependencies": {"pixi.js": "^8.1.0"}},
             "node_modules/pixi.js": {"version": "8.1.0"}}})",
         {},
         {""}},
    };
    // Each case is checked on its own.
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

// Each member folder is read with its own declarations. packages/app resolves "^4.2.0" through the
// hoisted install 4.2.40, while packages/legacy has its own nested install 4.1.50, which wins
// there. The alias in legacy gives 3.8 by its target's name. packages/linked resolves to a link
// and is reported with the link's target as its value. packages/missing has no install at all. The
// "../spine-fork" entry gives no reading and is not among the locked folders.
TEST(NpmLockTest, AWorkspaceLocksItsMembersAndTheirOwnInstalls) {
    const ReadingCase workspace{
        "workspace",
        NpmLock,
        R"({
  "name": "mono",
  "lockfileVersion": 3,
  "packages": {
    "": {"name": "mono", "workspaces": ["packages/*"]},
    "node_modules/@esotericsoftware/spine-phaser": {"version": "4.2.40"},
    "node_modules/app": {"resolved": "packages/app", "link": true},
    "node_modules/legacy": {"resolved": "packages/legacy", "link": true},
    "node_modules/local-spine": {"resolved": "../spine-fork", "link": true},
    "../spine-fork": {"name": "@esotericsoftware/spine-phaser", "version": "4.3.0",
                      "dependencies": {"@esotericsoftware/spine-core": "4.3.0"}},
    "packages/app": {"name": "app", "dependencies": {"@esotericsoftware/spine-phaser": "^4.2.0"}},
    "packages/legacy": {
      "name": "legacy",
      "dependencies": {"@esotericsoftware/spine-phaser": "~4.1.0", "spine": "npm:@pixi-spine/all-3.8@^3"}
    },
    "packages/legacy/node_modules/@esotericsoftware/spine-phaser": {"version": "4.1.50"},
    "packages/linked": {"dependencies": {"@esotericsoftware/spine-phaser": "file:../../spine-fork"}},
    "packages/linked/node_modules/@esotericsoftware/spine-phaser": {
      "resolved": "../spine-fork", "link": true
    },
    "packages/missing": {"dependencies": {"@esotericsoftware/spine-webgl": "4.2.1"}}
  }
})",
        {"@esotericsoftware/spine-phaser|4.2.40|4.2|The version 4.2.40 gives the runtime 4.2.|"
         "packages/app",
         "@esotericsoftware/spine-phaser|4.1.50|4.1|The version 4.1.50 gives the runtime 4.1.|"
         "packages/legacy",
         "@pixi-spine/all-3.8|npm:@pixi-spine/all-3.8@^3|3.8|The package name gives the runtime "
         "3.8.|packages/legacy",
         "@esotericsoftware/spine-phaser|../spine-fork|-|The dependency is a link to a folder, not "
         "a published version.|packages/linked",
         "@esotericsoftware/spine-webgl|4.2.1|-|The lockfile records no installed version of the "
         "dependency.|packages/missing"},
        {"", "packages/app", "packages/legacy", "packages/linked", "packages/missing"}};
    test::expectReadings(workspace);
}

// Each failure yields one unknown reading for package-lock.json; rows listing the root folder
// expect it locked even so. The nesting case goes 300 arrays deep, past the limit of 256.
TEST(NpmLockTest, AFileThatCannotBeReadIsUnknownAndStillLocksItsFolder) {
    const std::string unknown = "package-lock.json||-|The lockfile could not be read: ";
    const ReadingCase cases[] = {
        {"truncated",
         NpmLock,
         "{\"lockfileVersion\": 3, \"packages\": {\"\": {",
         {unknown + "it is not valid JSON."},
         {""}},
        {"empty", NpmLock, "", {unknown + "it is not valid JSON."}, {""}},
        {"trailing garbage",
         NpmLock,
         "{\"lockfileVersion\": 3} x",
         {unknown + "it is not valid JSON."},
         {""}},
        {"no lockfileVersion",
         NpmLock,
         "{\"packages\": {}}",
         {unknown + "it names no lockfileVersion."},
         {""}},
        {"nested too deep",
         NpmLock,
         "{\"lockfileVersion\": 3, \"x\": " + std::string(300, '[') + std::string(300, ']') + "}",
         {unknown + "it is nested deeper than 256 levels."},
         {""}},
    };
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

// Three values past the 1 MiB cap: a 2 MiB string, a number of 2 MiB digits, and a string of (1 <<
// 20) + 2 backslashes. Those backslashes pair into escapes that decode to only (1 << 19) + 1
// characters, yet the value is still refused, so the cap counts bytes as written, not as decoded.
TEST(NpmLockTest, AValueLongerThanTheCapIsNotKept) {
    for (const std::string& value : {"\"" + std::string(std::size_t{1} << 21, 'a') + "\"",
                                     std::string(std::size_t{1} << 21, '7'),
                                     "\"" + std::string((std::size_t{1} << 20) + 2, '\\') + "\""}) {
        // The long value sits under an unrelated key before any packages, so it is refused before
        // any Spine data is seen.
        const std::string text = "{\"lockfileVersion\": 3, \"x\": " + value + "}";
        EXPECT_EQ(test::describe(test::readBytes(NpmLock, text)),
                  std::vector<std::string>{"package-lock.json||-|The lockfile could not be read: "
                                           "a value is longer than 1048576 bytes."});
    }
    // A value just under it is read.
    const std::string text = "{\"lockfileVersion\": 3, \"x\": \"" +
                             std::string((std::size_t{1} << 20) - 1, 'a') + "\", \"packages\": {" +
                             kPackages + "}}";
    // After a value one byte under the cap, the reading carries on through kPackages and gives the
    // usual locked reading.
    EXPECT_EQ(test::describe(test::readBytes(NpmLock, text)),
              std::vector<std::string>{kPixiLocked});
}

// The root plus "p/1" to "p/9999" makes exactly 10000 entries, the most that are kept, and each
// counts as a locked folder.
TEST(NpmLockTest, TooManySpinePackagesOrFoldersAreNotKept) {
    std::string text = "{\"lockfileVersion\": 3, \"packages\": {\"\": {}";
    for (int i = 1; i < 10000; ++i) {
        text += ",\"p/" + std::to_string(i) + "\": {}";
    }
    // Appending "}}" closes "packages" and the document; the second call adds one more entry, "q",
    // which crosses the limit.
    EXPECT_EQ(test::readBytes(NpmLock, text + "}}").locks.size(), 10000u);
    EXPECT_EQ(
        test::describe(test::readBytes(NpmLock, text + ",\"q\": {}}}")),
        std::vector<std::string>{"package-lock.json||-|The lockfile could not be read: it "
                                 "names more than 10000 Spine packages or workspace folders."});
}

// A package-lock.json of many megabytes made as it is read, a piece at a
// time: the Spine dependency's install comes after all the other packages.
class GeneratedLock final : public ByteSource {
public:
    // The root declares spine-player "^4.2.0", so only the final generated entry can resolve it.
    explicit GeneratedLock(std::size_t packages)
        : packages_(packages) {
        pending_ = R"({"name": "big", "lockfileVersion": 3, "packages": {"": {"dependencies": {)"
                   R"("@esotericsoftware/spine-player": "^4.2.0", "left-pad": "^1.0.0"}})";
    }

    // Tops pending_ up until it holds at least size unread bytes or nothing is left to make, then
    // copies out at most size bytes. It returns fewer only at the end, and 0 once everything has
    // been delivered.
    std::size_t read(char* buffer, std::size_t size) override {
        // Records the biggest buffer asked for, so the test can show the file is never requested
        // whole.
        largestAsk = std::max(largestAsk, size);
        // made_ runs from 0 to packages_: below packages_ it appends a filler entry, at packages_
        // it appends the Spine entry and the closing braces. Past that the loop stops making
        // anything.
        while (pending_.size() - next_ < size && made_ <= packages_) {
            // Dropping the bytes already handed out keeps pending_ to a few entries instead of the
            // whole file.
            pending_.erase(0, next_);
            next_ = 0;
            if (made_ < packages_) {
                pending_ += ", \"node_modules/package-" + std::to_string(made_) +
                            "\": {\"version\": \"1.0." + std::to_string(made_) +
                            "\", \"resolved\": \"https://registry.npmjs.org/package/-/package-" +
                            std::to_string(made_) + ".tgz\", \"integrity\": \"sha512-" +
                            std::string(88, 'Q') + "\"}";
            } else {
                pending_ +=
                    R"(, "node_modules/@esotericsoftware/spine-player": {"version": "4.2.9"}}})";
            }
            ++made_;
        }
        const std::size_t n = std::min(size, pending_.size() - next_);
        std::copy_n(pending_.data() + next_, n, buffer);
        next_ += n;
        delivered += n;
        return n;
    }

    // The total bytes handed to the reader; largestAsk below is the largest single request.
    std::size_t delivered = 0;
    std::size_t largestAsk = 0;

private:
    // packages_ is the count of filler entries, made_ how many entries have been appended, and
    // next_ the first unread byte of pending_.
    std::size_t packages_;
    std::size_t made_ = 0;
    std::string pending_;
    std::size_t next_ = 0;
};

// Each generated entry is roughly 230 bytes, so 25000 of them pass 5 MiB. Because the Spine
// install comes last, the whole stream must be read to report 4.2.9 rather than the declared
// range, with no request over 64 KiB.
TEST(NpmLockTest, ABigLockfileIsStreamedInPieces) {
    GeneratedLock lock(25000);
    const FileReading reading = readDeclarations(NpmLock, lock, {});
    EXPECT_GT(lock.delivered, std::size_t{5} << 20);
    EXPECT_LE(lock.largestAsk, std::size_t{1} << 16); // never the whole file at once
    EXPECT_EQ(test::describe(reading),
              std::vector<std::string>{"@esotericsoftware/spine-player|4.2.9|4.2|The version 4.2.9 "
                                       "gives the runtime 4.2."});
}

// The skim empties what names no Spine package, and must leave the reading
// exactly as the whole lockfile gives it: for entries in their plainest
// form and for every other kind, which it passes on for the parser to judge.
TEST(NpmLockSkimTest, ReadsAsTheWholeLockfileReads) {
    // The root names one workspace folder, apps/web, and declares the Spine package beside an
    // unrelated one.
    const std::string root = R"("": {"name": "game", "workspaces": ["apps/web"],
        "dependencies": {"@esotericsoftware/spine-pixi-v8": "^4.2.0", "left-pad": "^1.0.0"}})";
    // The hoisted Spine install, appended to most cases so there is a locked reading to keep.
    const std::string spine =
        R"("node_modules/@esotericsoftware/spine-pixi-v8": {"version": "4.2.43"})";
    const std::string cases[] = {
        // Plain entries, emptied: a workspace folder still counts by its key.
        R"({"lockfileVersion": 3, "packages": {)" + root +
            R"(, "apps/web": {"version": "1.0.0", "dependencies": {"lodash": "^4.0.0"}},
            "node_modules/left-pad": {"version": "1.3.0", "dev": true, "n": -1.5e3, "x": null},
            )" +
            spine + "}}",
        // An escape, a byte beyond ASCII, a control character: passed on.
        R"({"lockfileVersion": 3, "packages": {)" + root +
            R"(, "node_modules/a\u0062": {"version": "1.0.0"}, "node_modules/é": {"v": "1"},
            "node_modules/t": {"v": "a	b"}, )" +
            spine + "}}",
        // Malformed entries that name no Spine package: the parser says so.
        R"({"lockfileVersion": 3, "packages": {)" + root +
            R"(, "node_modules/x": {"version" "1.0.0"}, )" + spine + "}}",
        R"({"lockfileVersion": 3, "packages": {)" + root + R"(, "node_modules/x": {"v": tru}}})",
        R"({"lockfileVersion": 3, "packages": {)" + root + R"(, "node_modules/x": {"v": 01}}})",
        R"({"lockfileVersion": 3, "packages": {)" + root + R"(, "node_modules/x": [1,]}})",
        R"({"lockfileVersion": 3, "packages": {)" + root + R"(, "node_modules/x": 7}})",
        // A number past a double's range, which the parser rejects.
        R"({"lockfileVersion": 3, "packages": {"": {"x": 5e44444}, "node_modules/y": {"v": 1e999},
            )" +
            spine + "}}",
        // Entries that count not even by their keys, left out with their
        // commas where another entry follows, and kept where none does.
        R"({"lockfileVersion": 3, "packages": {"node_modules/x": {"v": "1"}, "apps/web/node_modules/y":
            {"v": "2"}, "apps/web": {"v": "1"}, )" +
            root + ", " + spine + "}}",
        R"({"lockfileVersion": 3, "packages": {)" + root + R"(, "node_modules/x": {"v": "1"}, }})",
        R"({"lockfileVersion": 3, "packages": {)" + root + R"(, "node_modules/x": {"v": "1"},, )" +
            spine + "}}",
        R"({"lockfileVersion": 3, "packages": {"a": "node_modules/x": {"v": "1"}, )" + spine + "}}",
        // Version 1, and a file that ends inside an entry.
        R"({"lockfileVersion": 1, "dependencies": {"@esotericsoftware/spine-core": {"version":
            "4.1.54"}, "lodash": {"version": "4.17.21", "requires": {"x": "1"}}}})",
        R"({"lockfileVersion": 3, "packages": {)" + root + R"(, "node_modules/x": {"v": "1")",
    };
    // The fixed cases are joined by generated ones below.
    std::vector<std::string> all(std::begin(cases), std::end(cases));
    // Each byte a plain string cannot hold, at each place of a long one.
    for (const char stop : {'\x1f', '\x7f', '\x80', '\\', '"'}) {
        for (std::size_t at = 0; at < 20; ++at) {
            std::string value(24, 'a');
            value[at] = stop;
            all.push_back(R"({"lockfileVersion": 3, "packages": {)" + root +
                          R"(, "node_modules/x": {"v": ")" + value + R"("}, "node_modules/y":
                {"v": "1"}, )" +
                          spine + "}}");
        }
    }
    // A Spine package named at each place of a word, in a key with other
    // scoped names about: the member's own install must not be emptied.
    for (std::size_t length = 1; length <= 8; ++length) {
        // Member names of 1 to 8 letters shift where the Spine name falls within each key, while
        // "@babel/core" and the value "a@b" add other scoped names. The member's nested 4.1.54
        // must survive the skim rather than fall back to the hoisted 4.2.43.
        const std::string member = "apps/" + std::string(length, 'm');
        all.push_back(R"({"lockfileVersion": 3, "packages": {"": {"workspaces": [")" + member +
                      R"("]}, ")" + member +
                      R"(": {"dependencies": {"@esotericsoftware/spine-core": "^4.1.0"}}, ")" +
                      member + R"(/node_modules/@esotericsoftware/spine-core": {"version":
            "4.1.54"}, "node_modules/@babel/core": {"version": "7.0.0", "x": "a@b"},
            "node_modules/@esotericsoftware/spine-core": {"version": "4.2.43"}}})");
    }
    // Each text gets its own source for each reader. readDeclarations, which skims, must match
    // readNpmLockDocument on the whole text, both in its readings and in its locked folders.
    for (const std::string& text : all) {
        test::MemorySource skimmed(text);
        test::MemorySource whole(text);
        const FileReading reading = readDeclarations(NpmLock, skimmed, {});
        const FileReading expected = readNpmLockDocument(whole);
        EXPECT_EQ(test::describe(reading), test::describe(expected)) << text;
        EXPECT_EQ(reading.locks, expected.locks) << text;
    }
}

} // namespace
} // namespace hbk
