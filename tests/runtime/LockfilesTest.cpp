// pnpm-lock.yaml and yarn.lock: each format version, workspaces, and the
// transitive packages that must not count.
#include "ReadingSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace hbk {
namespace {

using test::ReadingCase;
using enum DeclarationFile;

TEST(PnpmLockTest, ReadsEachLockfileVersion) {
    const ReadingCase cases[] = {
        {"5.4, one project",
         PnpmLock,
         R"(lockfileVersion: 5.4

specifiers:
  '@esotericsoftware/spine-pixi': ^4.2.0
  pixi-spine: ^4.0.4
  pixi.js: ^7.3.2

dependencies:
  '@esotericsoftware/spine-pixi': 4.2.43_pixi.js@7.3.2
  pixi-spine: 4.0.4_pixi.js@7.3.2
  pixi.js: 7.3.2

packages:

  /@esotericsoftware/spine-core/4.2.43:
    resolution: {integrity: sha512-AAAA}
    dev: false

  /@pixi-spine/runtime-3.8/4.0.3_pixi.js@7.3.2:
    resolution: {integrity: sha512-BBBB}
    dependencies:
      '@pixi-spine/base': 4.0.3
    dev: false
)",
         {"@esotericsoftware/spine-pixi|4.2.43_pixi.js@7.3.2|4.2|The version 4.2.43 gives the "
          "runtime 4.2."},
         {""}},
        {"5.4, a workspace",
         PnpmLock,
         R"(lockfileVersion: 5.4

importers:

  .:
    specifiers:
      typescript: ^5.0.0
    devDependencies:
      typescript: 5.0.4

  packages/game:
    specifiers:
      '@esotericsoftware/spine-webgl': ~4.1.0
    dependencies:
      '@esotericsoftware/spine-webgl': 4.1.54

  packages/tools:
    specifiers:
      '@esotericsoftware/spine-core': link:../../vendor/spine-core
    optionalDependencies:
      '@esotericsoftware/spine-core': link:../../vendor/spine-core

  ../outside:
    dependencies:
      '@esotericsoftware/spine-core': 3.8.99
)",
         {"@esotericsoftware/spine-webgl|4.1.54|4.1|The version 4.1.54 gives the runtime "
          "4.1.|packages/game",
          "@esotericsoftware/spine-core|link:../../vendor/spine-core|-|The dependency is a link to "
          "a folder, not a published version.|packages/tools"},
         {"", "packages/game", "packages/tools"}},
        {"6.0",
         PnpmLock,
         R"(lockfileVersion: '6.0'

settings:
  autoInstallPeers: true
  excludeLinksFromLockfile: false

dependencies:
  '@esotericsoftware/spine-phaser':
    specifier: ~4.2.10
    version: 4.2.10(phaser@3.80.1)
  phaser:
    specifier: ^3.80.1
    version: 3.80.1

devDependencies:
  '@pixi-spine/all-4.1':
    specifier: ^4.0.0
    version: 4.0.4(pixi.js@7.3.2)

packages:

  /@esotericsoftware/spine-core@4.2.10:
    resolution: {integrity: sha512-CCCC}
    dev: false
)",
         {"@esotericsoftware/spine-phaser|4.2.10(phaser@3.80.1)|4.2|The version 4.2.10 gives the "
          "runtime 4.2.",
          "@pixi-spine/all-4.1|4.0.4(pixi.js@7.3.2)|4.1|The package name gives the runtime 4.1."},
         {""}},
        {"9.0, a workspace",
         PnpmLock,
         R"(lockfileVersion: '9.0'

settings:
  autoInstallPeers: true
  excludeLinksFromLockfile: false

importers:

  .:
    dependencies:
      '@esotericsoftware/spine-pixi-v8':
        specifier: ^4.2.0
        version: 4.2.43(pixi.js@8.1.0)
      pixi-spine:
        specifier: ^4.0.4
        version: 4.0.4(pixi.js@8.1.0)

  apps/viewer:
    dependencies:
      '@esotericsoftware/spine-player': {specifier: 4.2.40, version: 4.2.40}

packages:

  '@esotericsoftware/spine-core@4.2.43':
    resolution: {integrity: sha512-DDDD}

  '@pixi-spine/runtime-4.0@4.0.3':
    resolution: {integrity: sha512-EEEE}

snapshots:

  '@esotericsoftware/spine-pixi-v8@4.2.43(pixi.js@8.1.0)':
    dependencies:
      '@esotericsoftware/spine-core': 4.2.43

  pixi-spine@4.0.4(pixi.js@8.1.0):
    dependencies:
      '@pixi-spine/runtime-4.0': 4.0.3
)",
         {"@esotericsoftware/spine-pixi-v8|4.2.43(pixi.js@8.1.0)|4.2|The version 4.2.43 gives the "
          "runtime 4.2.",
          "@esotericsoftware/spine-player|4.2.40|4.2|The version 4.2.40 gives the runtime "
          "4.2.|apps/viewer"},
         {"", "apps/viewer"}},
        {"several documents: the last counts",
         PnpmLock,
         R"(---
lockfileVersion: '9.0'

importers:

  .:
    dependencies:
      '@esotericsoftware/spine-core':
        specifier: 4.1.0
        version: 4.1.0

  tools:
    dependencies: {}

---
lockfileVersion: '9.0'

importers:

  .:
    dependencies:
      '@esotericsoftware/spine-core':
        specifier: 4.2.1
        version: 4.2.1
)",
         {"@esotericsoftware/spine-core|4.2.1|4.2|The version 4.2.1 gives the runtime 4.2."},
         {""}},
        {"comments and quotes",
         PnpmLock,
         R"(lockfileVersion: "6.0" # written by hand

dependencies:
  "@esotericsoftware/spine-canvas":   # the canvas runtime
    specifier: '4.2.1'
    version: "4.2.1"
)",
         {"@esotericsoftware/spine-canvas|4.2.1|4.2|The version 4.2.1 gives the runtime 4.2."},
         {""}},
        {"no lockfileVersion",
         PnpmLock,
         "dependencies:\n  '@esotericsoftware/spine-core': 4.2.1\n",
         {"pnpm-lock.yaml||-|The lockfile could not be read: it names no lockfileVersion."},
         {""}},
        {"not YAML",
         PnpmLock,
         "{\"lockfileVersion\": 3}\n",
         {"pnpm-lock.yaml||-|The lockfile could not be read: it names no lockfileVersion."},
         {""}},
    };
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

TEST(YarnLockTest, ReadsClassicAndBerry) {
    const ReadingCase cases[] = {
        {"classic: the packages no locked package asks for",
         YarnLock,
         R"(# THIS IS AN AUTOGENERATED FILE. DO NOT EDIT THIS FILE DIRECTLY.
# yarn lockfile v1


"@esotericsoftware/spine-core@^4.2.43", "@esotericsoftware/spine-core@~4.2.0":
  version "4.2.43"
  resolved "https://registry.yarnpkg.com/@esotericsoftware/spine-core/-/spine-core-4.2.43.tgz#00"
  integrity sha512-AAAA

"@esotericsoftware/spine-pixi@^4.2.0":
  version "4.2.43"
  resolved "https://registry.yarnpkg.com/@esotericsoftware/spine-pixi/-/spine-pixi-4.2.43.tgz#01"
  dependencies:
    "@esotericsoftware/spine-core" "^4.2.43"

"@pixi-spine/runtime-3.7@~4.0.3":
  version "4.0.3"

pixi-spine@^4.0.4:
  version "4.0.4"
  dependencies:
    "@pixi-spine/runtime-3.7" "~4.0.3"
)",
         {"@esotericsoftware/spine-core|4.2.43|4.2|The version 4.2.43 gives the runtime 4.2.",
          "@esotericsoftware/spine-pixi|4.2.43|4.2|The version 4.2.43 gives the runtime 4.2."},
         {""}},
        {"berry: the workspaces' dependencies",
         YarnLock,
         R"(# This file is generated by running "yarn install" inside your project.
# Manual changes might be lost - proceed with caution!

__metadata:
  version: 8
  cacheKey: 10c0

"@esotericsoftware/spine-core@npm:4.2.43":
  version: 4.2.43
  resolution: "@esotericsoftware/spine-core@npm:4.2.43"
  checksum: 10c0/aaaa
  languageName: node
  linkType: hard

"@esotericsoftware/spine-pixi@npm:^4.2.0, @esotericsoftware/spine-pixi@npm:~4.2.40":
  version: 4.2.43
  resolution: "@esotericsoftware/spine-pixi@npm:4.2.43"
  dependencies:
    "@esotericsoftware/spine-core": "npm:4.2.43"
  peerDependencies:
    pixi.js: ^7.2.4
  checksum: 10c0/bbbb
  languageName: node
  linkType: hard

"@esotericsoftware/spine-webgl@npm:4.1.54":
  version: 4.1.54
  resolution: "@esotericsoftware/spine-webgl@npm:4.1.54"
  languageName: node
  linkType: hard

"@pixi-spine/runtime-3.7@npm:~4.0.3":
  version: 4.0.3
  resolution: "@pixi-spine/runtime-3.7@npm:4.0.3"
  languageName: node
  linkType: hard

"pixi-spine@npm:^4.0.4":
  version: 4.0.4
  resolution: "pixi-spine@npm:4.0.4"
  dependencies:
    "@pixi-spine/runtime-3.7": "npm:~4.0.3"
  languageName: node
  linkType: hard

"game@workspace:packages/game":
  version: 0.0.0-use.local
  resolution: "game@workspace:packages/game"
  dependencies:
    "@esotericsoftware/spine-pixi": "npm:~4.2.40"
    pixi-spine: "npm:^4.0.4"
    pixi.js: "npm:^7.3.2"
  languageName: unknown
  linkType: soft

"legacy@workspace:packages/legacy":
  version: 0.0.0-use.local
  resolution: "legacy@workspace:packages/legacy"
  dependencies:
    "@esotericsoftware/spine-webgl": 4.1.54
    "@esotericsoftware/spine-core": "workspace:^"
    "@pixi-spine/all-3.8": "npm:^3.1.0"
  languageName: unknown
  linkType: soft

"root@workspace:.":
  version: 0.0.0-use.local
  resolution: "root@workspace:."
  dependencies:
    "@esotericsoftware/spine-pixi": "npm:^4.2.0"
  languageName: unknown
  linkType: soft
)",
         {"@esotericsoftware/spine-pixi|4.2.43|4.2|The version 4.2.43 gives the runtime "
          "4.2.|packages/game",
          "@esotericsoftware/spine-webgl|4.1.54|4.1|The version 4.1.54 gives the runtime "
          "4.1.|packages/legacy",
          "@esotericsoftware/spine-core|workspace:^|-|The dependency is a link to a folder, not a "
          "published version.|packages/legacy",
          "@pixi-spine/all-3.8|npm:^3.1.0|3.8|The package name gives the runtime 3.8.|packages/"
          "legacy",
          "@esotericsoftware/spine-pixi|4.2.43|4.2|The version 4.2.43 gives the runtime 4.2."},
         {"packages/game", "packages/legacy", ""}},
        {"berry: a dependency the lockfile does not resolve",
         YarnLock,
         R"(__metadata:
  version: 6

"app@workspace:.":
  dependencies:
    "@esotericsoftware/spine-threejs": ^4.2.0
)",
         {"@esotericsoftware/spine-threejs|^4.2.0|-|The lockfile records no installed version of "
          "the dependency."},
         {""}},
        {"not a lockfile",
         YarnLock,
         "lockfileVersion 3\n",
         {"yarn.lock||-|The lockfile could not be read: a line at the top is not the key of an "
          "entry."},
         {""}},
    };
    for (const ReadingCase& row : cases) {
        test::expectReadings(row);
    }
}

// A source of one line of many megabytes, made as it is read.
class EndlessLine final : public ByteSource {
public:
    std::size_t read(char* buffer, std::size_t size) override {
        const std::size_t n = std::min(size, total_ - delivered);
        std::fill_n(buffer, n, 'x');
        delivered += n;
        return n;
    }
    std::size_t delivered = 0;

private:
    std::size_t total_ = std::size_t{100} << 20;
};

TEST(LockfileLinesTest, ALineLongerThanTheCapEndsTheReading) {
    for (const DeclarationFile kind : {YarnLock, PnpmLock, PubspecLock, Pubspec}) {
        EndlessLine line;
        const FileReading reading = readDeclarations(kind, line, {});
        EXPECT_LE(line.delivered, std::size_t{1} << 18); // a long way before the line's end
        ASSERT_EQ(reading.declarations.size(), 1u);
        EXPECT_TRUE(reading.declarations[0].message.ends_with(
            "could not be read: a line is longer than 65536 bytes."))
            << reading.declarations[0].message;
        EXPECT_FALSE(reading.declarations[0].runtime.has_value());
    }
    // A line of exactly the cap is read.
    const std::string key = "\"@esotericsoftware/spine-core@4.2.1\":";
    const std::string text =
        "# " + std::string(65536 - 2, 'c') + "\n" + key + "\n  version \"4.2.1\"\n";
    EXPECT_EQ(
        test::describe(test::readBytes(YarnLock, text)),
        std::vector<std::string>{
            "@esotericsoftware/spine-core|4.2.1|4.2|The version 4.2.1 gives the runtime 4.2."});
}

} // namespace
} // namespace hbk
