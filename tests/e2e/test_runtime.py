"""detect-runtime and inspect-data --runtime auto: the runtime a project
ships, read from its own dependency files, through the real executable.
The fixtures are small, written for these tests, and with CR LF line ends
on Windows."""

import json
import unittest

from harness import BINARY, ToolTestCase, lines, run_command, run_tool, tool_path, WINDOWS

SEP = "\\" if WINDOWS else "/"
NEWLINE = "\r\n" if WINDOWS else "\n"


def skeleton(version):
    return '{"skeleton":{"spine":"%s"},"bones":[{"name":"root"}]}' % version


def manifest(value, package="com.esotericsoftware.spine.spine-unity"):
    return '{\n  "dependencies": {\n    "%s": "%s",\n    "com.unity.ugui": "1.0.0"\n  }\n}\n' % (
        package, value)


def npm_lock_v3(version, package="@esotericsoftware/spine-pixi-v8"):
    return json.dumps({
        "name": "game", "lockfileVersion": 3, "requires": True,
        "packages": {
            "": {"name": "game", "dependencies": {package: "^4.2.0", "pixi-spine": "^4.0.4"}},
            "node_modules/" + package: {"version": version},
            "node_modules/pixi-spine": {"version": "4.0.4",
                                        "dependencies": {"@pixi-spine/runtime-3.8": "~4.0.3"}},
            "node_modules/@pixi-spine/runtime-3.8": {"version": "4.0.3"},
        }}, indent=2)


# Each row: the files of a project, and what detect-runtime reports of it
# as (file, package, runtime) and its exit code. One per row of the table
# of what counts, each lockfile version, and the ways a runtime stays
# unknown.
ROWS = [
    ("unity manifest, a version", {"Packages/manifest.json": manifest("4.2.85")},
     [("Packages/manifest.json", "com.esotericsoftware.spine.spine-unity", "4.2")], 0),
    ("unity manifest, a git URL's branch",
     {"Packages/manifest.json": manifest(
         "https://github.com/EsotericSoftware/spine-runtimes.git?path=spine-csharp/src#4.1",
         "com.esotericsoftware.spine.spine-csharp")},
     [("Packages/manifest.json", "com.esotericsoftware.spine.spine-csharp", "4.1")], 0),
    ("unity manifest, a commit is unknown",
     {"Packages/manifest.json": manifest(
         "https://github.com/EsotericSoftware/spine-runtimes.git?path=spine-unity#0f1e2d3c4b5a")},
     [("Packages/manifest.json", "com.esotericsoftware.spine.spine-unity", None)], 1),
    ("unity manifest, a file: folder",
     {"Packages/manifest.json": manifest("file:../Vendor/spine-unity"),
      "Vendor/spine-unity/package.json":
          '{"name": "com.esotericsoftware.spine.spine-unity", "version": "4.2.12"}'},
     [("Packages/manifest.json", "com.esotericsoftware.spine.spine-unity", "4.2"),
      ("Vendor/spine-unity/package.json", "com.esotericsoftware.spine.spine-unity", "4.2")], 0),
    ("spine-unity embedded in Packages",
     {"Packages/com.esotericsoftware.spine.spine-unity/package.json":
          '{"name": "com.esotericsoftware.spine.spine-unity", "version": "4.1.40"}'},
     [("Packages/com.esotericsoftware.spine.spine-unity/package.json",
       "com.esotericsoftware.spine.spine-unity", "4.1")], 0),
    ("spine-unity from a .unitypackage",
     {"Assets/Spine/version.txt": "This Spine-Unity runtime works with data exported from Spine "
                                  "Editor version: 4.2.xx\nPackage: com.esotericsoftware.spine\n"},
     [("Assets/Spine/version.txt", None, "4.2")], 0),
    ("npm lockfile, version 3, the transitive pixi-spine runtimes left out",
     {"package.json": '{"dependencies": {"@esotericsoftware/spine-pixi-v8": "^4.2.0"}}',
      "package-lock.json": npm_lock_v3("4.2.43")},
     [("package-lock.json", "@esotericsoftware/spine-pixi-v8", "4.2")], 0),
    ("npm lockfile, version 1",
     {"package-lock.json": json.dumps({
         "name": "game", "lockfileVersion": 1, "requires": True,
         "dependencies": {"@esotericsoftware/spine-player": {"version": "4.1.54"}}})},
     [("package-lock.json", "@esotericsoftware/spine-player", "4.1")], 0),
    ("npm-shrinkwrap.json is read rather than package-lock.json",
     {"npm-shrinkwrap.json": npm_lock_v3("4.2.43"), "package-lock.json": npm_lock_v3("4.1.54")},
     [("npm-shrinkwrap.json", "@esotericsoftware/spine-pixi-v8", "4.2")], 0),
    ("npm lockfile, version 2",
     {"package-lock.json": json.dumps({
         "name": "game", "lockfileVersion": 2, "requires": True,
         "packages": {"": {"dependencies": {"@esotericsoftware/spine-webgl": "^4.1.0"}},
                      "node_modules/@esotericsoftware/spine-webgl": {"version": "4.1.54"}},
         "dependencies": {"@esotericsoftware/spine-webgl": {"version": "4.1.54"}}})},
     [("package-lock.json", "@esotericsoftware/spine-webgl", "4.1")], 0),
    ("pnpm 5.4, a peer suffix after the version",
     {"pnpm-lock.yaml": "lockfileVersion: 5.4\n\nspecifiers:\n"
                        "  '@esotericsoftware/spine-pixi': ^4.2.0\n\ndependencies:\n"
                        "  '@esotericsoftware/spine-pixi': 4.2.43_pixi.js@7.3.2\n"},
     [("pnpm-lock.yaml", "@esotericsoftware/spine-pixi", "4.2")], 0),
    ("pnpm 6.0",
     {"pnpm-lock.yaml": "lockfileVersion: '6.0'\n\ndependencies:\n"
                        "  '@esotericsoftware/spine-phaser':\n    specifier: ~4.1.10\n"
                        "    version: 4.1.10(phaser@3.80.1)\n"},
     [("pnpm-lock.yaml", "@esotericsoftware/spine-phaser", "4.1")], 0),
    ("pnpm 9.0",
     {"pnpm-lock.yaml": "lockfileVersion: '9.0'\n\nimporters:\n\n  .:\n    dependencies:\n"
                        "      '@esotericsoftware/spine-phaser':\n        specifier: ^4.2.0\n"
                        "        version: 4.2.10(phaser@3.80.1)\n"},
     [("pnpm-lock.yaml", "@esotericsoftware/spine-phaser", "4.2")], 0),
    ("yarn classic, a key with several descriptors",
     {"yarn.lock": '# yarn lockfile v1\n\n\n"@esotericsoftware/spine-player@^4.2.0", '
                   '"@esotericsoftware/spine-player@~4.2.10":\n  version "4.2.43"\n'
                   '  resolved "https://registry.yarnpkg.com/x.tgz#00"\n'},
     [("yarn.lock", "@esotericsoftware/spine-player", "4.2")], 0),
    ("yarn berry",
     {"yarn.lock": '__metadata:\n  version: 8\n\n"app@workspace:.":\n  version: 0.0.0-use.local\n'
                   '  dependencies:\n    "@esotericsoftware/spine-webgl": "npm:^4.1.0"\n\n'
                   '"@esotericsoftware/spine-webgl@npm:^4.1.0":\n  version: 4.1.54\n'},
     [("yarn.lock", "@esotericsoftware/spine-webgl", "4.1")], 0),
    ("package.json without a lockfile, a tilde range",
     {"package.json": '{"dependencies": {"@esotericsoftware/spine-canvas": "~4.2.20"}}'},
     [("package.json", "@esotericsoftware/spine-canvas", "4.2")], 0),
    ("package.json without a lockfile, a caret range is unknown",
     {"package.json": '{"dependencies": {"@esotericsoftware/spine-canvas": "^4.2.20"}}'},
     [("package.json", "@esotericsoftware/spine-canvas", None)], 1),
    ("gradle, string notation",
     {"build.gradle": "dependencies {\n    implementation 'com.esotericsoftware.spine:"
                      "spine-libgdx:4.2.5'\n}\n"},
     [("build.gradle", "com.esotericsoftware.spine:spine-libgdx", "4.2")], 0),
    ("gradle kotlin, a property from gradle.properties",
     {"app/build.gradle.kts": 'dependencies {\n    implementation("com.esotericsoftware.spine:'
                              'spine-android:$spineVersion")\n}\n',
      "gradle.properties": "spineVersion=4.1.+\n"},
     [("app/build.gradle.kts", "com.esotericsoftware.spine:spine-android", "4.1")], 0),
    ("gradle version catalog",
     {"gradle/libs.versions.toml": '[versions]\nspine = "4.2.3"\n\n[libraries]\n'
                                   'spine-libgdx = { module = "com.esotericsoftware.spine:'
                                   'spine-libgdx", version.ref = "spine" }\n'},
     [("gradle/libs.versions.toml", "com.esotericsoftware.spine:spine-libgdx", "4.2")], 0),
    ("maven",
     {"pom.xml": "<project>\n  <properties><spine.version>4.1.0</spine.version></properties>\n"
                 "  <dependencies>\n    <dependency>\n      <groupId>com.esotericsoftware.spine"
                 "</groupId>\n      <artifactId>spine-libgdx</artifactId>\n      <version>"
                 "${spine.version}</version>\n    </dependency>\n  </dependencies>\n</project>\n"},
     [("pom.xml", "com.esotericsoftware.spine:spine-libgdx", "4.1")], 0),
    ("pubspec.lock",
     {"pubspec.lock": 'packages:\n  spine_flutter:\n    dependency: "direct main"\n'
                      '    description:\n      name: spine_flutter\n    source: hosted\n'
                      '    version: "4.2.36"\nsdks:\n  dart: ">=3.0.0 <4.0.0"\n',
      "pubspec.yaml": "dependencies:\n  spine_flutter: ^4.1.0\n"},
     [("pubspec.lock", "spine_flutter", "4.2")], 0),
    ("pubspec.yaml without a lock",
     {"pubspec.yaml": "name: game\ndependencies:\n  spine_flutter: '>=4.2.0 <4.3.0'\n"},
     [("pubspec.yaml", "spine_flutter", "4.2")], 0),
    ("spine/Version.h",
     {"Source/spine-cpp/include/spine/Version.h":
          "#ifndef SPINE_VERSION_H_\n#define SPINE_VERSION_H_\n\n#define SPINE_MAJOR_VERSION 4\n"
          "#define SPINE_MINOR_VERSION 2\n#define SPINE_VERSION_STRING \"4.2\"\n\n#endif\n"},
     [("Source/spine-cpp/include/spine/Version.h", "spine/Version.h", "4.2")], 0),
    ("haxelib in a project-local repository",
     {".haxelib/spine-haxe/4,2,5/haxelib.json": '{"name": "spine-haxe", "version": "4.2.5"}',
      "lib/haxelib.json": '{"name": "spine-haxe", "version": "4.1.0"}'},
     [(".haxelib/spine-haxe/4,2,5/haxelib.json", "spine-haxe", "4.2")], 0),
    ("a malformed lockfile is unknown",
     {"package-lock.json": '{"lockfileVersion": 3, "packages": {"": {'},
     [("package-lock.json", None, None)], 1),
    ("two that agree",
     {"Packages/manifest.json": manifest("4.2.85"),
      "web/package.json": '{"dependencies": {"@esotericsoftware/spine-player": "4.2.43"}}'},
     [("Packages/manifest.json", "com.esotericsoftware.spine.spine-unity", "4.2"),
      ("web/package.json", "@esotericsoftware/spine-player", "4.2")], 0),
    ("two that disagree",
     {"Packages/manifest.json": manifest("4.2.85"),
      "web/package.json": '{"dependencies": {"@esotericsoftware/spine-player": "4.1.54"}}'},
     [("Packages/manifest.json", "com.esotericsoftware.spine.spine-unity", "4.2"),
      ("web/package.json", "@esotericsoftware/spine-player", "4.1")], 1),
    ("node_modules, a Unity project's Library and a nested repository do not count",
     {"ProjectSettings/ProjectVersion.txt": "m_EditorVersion: 2022.3.10f1\n",
      "Packages/manifest.json": manifest("4.2.85"),
      "Library/PackageCache/com.esotericsoftware.spine.spine-unity/package.json":
          '{"name": "com.esotericsoftware.spine.spine-unity", "version": "4.1.0"}',
      "web/node_modules/@esotericsoftware/spine-core/package-lock.json": npm_lock_v3("4.0.1"),
      "vendor/spine-runtimes/.git": "gitdir: ../../.git/modules/spine-runtimes\n",
      "vendor/spine-runtimes/examples/web/package.json":
          '{"dependencies": {"@esotericsoftware/spine-player": "4.0.1"}}',
      "vendor/spine-runtimes/spine-cpp/include/spine/Version.h":
          "#define SPINE_MAJOR_VERSION 4\n#define SPINE_MINOR_VERSION 2\n"},
     [("Packages/manifest.json", "com.esotericsoftware.spine.spine-unity", "4.2"),
      ("vendor/spine-runtimes/spine-cpp/include/spine/Version.h", "spine/Version.h", "4.2")], 0),
]


class ProjectTestCase(ToolTestCase):
    def project(self, files, root="project"):
        """Writes a project's files, with the platform's line ends."""
        for name, text in files.items():
            self.write(root + "/" + name, text.replace("\n", NEWLINE).encode())
        return self.tmp / root


class DetectRuntimeTest(ProjectTestCase):

    def test_each_way_a_project_declares_its_runtime(self):
        for title, files, expected, code in ROWS:
            with self.subTest(title):
                folder = self.project(files, title.replace(" ", "_").replace(",", "")
                                      .replace("'", "").replace(".", "_").replace("/", "_"))
                result = run_tool("detect-runtime", "--format", "json", tool_path(folder))
                self.assertEqual(result.code, code, result.stderr)
                document = json.loads(result.stdout)
                top = tool_path(folder) + SEP
                found = [(d["file"][len(top):].replace(SEP, "/") if d["file"].startswith(top)
                          else d["file"], d["package"], d["runtime"])
                         for d in document["declarations"]]
                self.assertEqual(len(found), len(expected), found)
                for (file, package, runtime), (want_file, want_package, want_runtime) in zip(
                        found, expected):
                    self.assertEqual(file, want_file)
                    if want_package is not None:
                        self.assertEqual(package, want_package)
                    self.assertEqual(runtime, want_runtime)
                runtimes = {r for _, _, r in expected if r}
                self.assertEqual(document["runtime"],
                                 runtimes.pop() if code == 0 else None)

    def test_text_stanzas_and_the_reason_on_failure(self):
        folder = self.project({"Packages/manifest.json": manifest("4.2.85"),
                               "web/package.json": '{"dependencies": '
                                                   '{"@esotericsoftware/spine-player": "4.1.54"}}'})
        result = run_tool("detect-runtime", tool_path(folder))
        stanzas = result.stdout.decode().replace("\r\n", "\n").split("\n\n")
        self.assertEqual(len(stanzas), 2)
        first = stanzas[0].splitlines()
        self.assertEqual([line.split(": ")[0] for line in first],
                         ["file", "package", "declared", "runtime", "message"])
        self.assertEqual(first[0], "file: " + tool_path(folder) + SEP + "Packages" + SEP +
                         "manifest.json")
        self.assertEqual(first[2:4], ["declared: 4.2.85", "runtime: 4.2"])
        self.assertEqual(result.stderr, lines(
            "The project declares more than one Spine runtime: 4.1, 4.2."))
        self.assertEqual(result.code, 1)

    def test_a_subfolder_finds_the_declaration_above_it(self):
        folder = self.project({"Packages/manifest.json": manifest("4.2.85"),
                               "Assets/Spine/hero.json": skeleton("4.2.11")})
        result = run_tool("detect-runtime", "Assets", cwd=folder)
        self.assertEqual(result.code, 0, result.stderr)
        self.assertTrue(result.stdout.startswith(
            lines("file: " + "Packages" + SEP + "manifest.json")), result.stdout)
        # From elsewhere, it prints so that it opens from there; and a file
        # reached twice is listed once.
        result = run_tool("detect-runtime", "--format", "json", tool_path(folder / "Assets"),
                          tool_path(folder))
        files = [d["file"] for d in json.loads(result.stdout)["declarations"]]
        self.assertEqual(len(files), 1, files)

    def test_no_declaration_at_all(self):
        folder = self.project({"Assets/hero.json": skeleton("4.2.11"), ".git/HEAD": "ref\n"})
        result = run_tool("detect-runtime", tool_path(folder))
        self.assertRun(result, stderr=lines("The project declares no Spine runtime."), code=1)
        result = run_tool("detect-runtime", "--format", "json", tool_path(folder))
        self.assertEqual(json.loads(result.stdout), {"runtime": None, "declarations": []})


class RuntimeAutoTest(ProjectTestCase):
    def test_the_gate_finds_what_detect_runtime_finds(self):
        # The gate's search shares the walk of the files it checks; its
        # findings must be those of detect-runtime's own walk, over one path
        # and over two that overlap.
        # A file read ahead, as its folder is listed, still counts in the
        # walk's order: Packages/manifest.json before package.json.
        after = ("a file listed before a folder's files, and walked after them",
                 {"package.json": '{"dependencies": {"@esotericsoftware/spine-player": "4.2.43"}}',
                  "Packages/manifest.json": manifest("4.2.85")}, None, 0)
        # The lockfile read above assets/ speaks for assets/ only, which
        # gives no runtime; below the root it is the same file, which counts
        # once, and must not promise apps/other's 4.1 when read ahead there.
        lock = {"lockfileVersion": 3, "packages": {
            "": {"workspaces": ["assets", "apps/other"]},
            "assets": {"dependencies": {"@esotericsoftware/spine-core": "^4.2.0"}},
            "apps/other": {"dependencies": {"@esotericsoftware/spine-core": "4.1.54"}},
            "apps/other/node_modules/@esotericsoftware/spine-core": {"version": "4.1.54"}}}
        twice = ("a lockfile above the first path and below the second",
                 {"package-lock.json": json.dumps(lock),
                  "package.json": '{"workspaces": ["assets", "apps/other"]}',
                  "zz/spine/Version.h": "#define SPINE_MAJOR_VERSION 4\n"
                                        "#define SPINE_MINOR_VERSION 2\n"}, None, 0)
        for number, (title, files, _, _) in enumerate(ROWS + [after, twice]):
            folder = self.project(dict(files, **{"assets/hero.json": skeleton("4.2.11")}),
                                  "row%d" % number)
            for paths in ([tool_path(folder)], [tool_path(folder / "assets"), tool_path(folder)]):
                with self.subTest(title, paths=len(paths)):
                    detected = run_tool("detect-runtime", "--format", "json", *paths)
                    gate = run_tool("inspect-data", "--runtime", "auto", *paths)
                    document = json.loads(detected.stdout)
                    if detected.code != 0:
                        self.assertRun(gate, stderr=detected.stderr.rstrip(b"\r\n") +
                                       b" Name the runtime with --runtime X.Y." +
                                       NEWLINE.encode(), code=2)
                        continue
                    giving = [d for d in document["declarations"] if d["runtime"]]
                    unknown = len(document["declarations"]) - len(giving)
                    start = "Runtime %s from %s" % (document["runtime"], giving[0]["file"])
                    start += " and %d more" % (len(giving) - 1) if len(giving) > 1 else ""
                    start += "; %d unknown" % unknown if unknown else ""
                    self.assertTrue(gate.stderr.decode().startswith(start + ". Summary: "),
                                    (gate.stderr, start))
                    status = "detected" if document["runtime"] == "4.2" else "unsupported-version"
                    self.assertIn(("status: " + status).encode(), gate.stdout)

    @unittest.skipIf(WINDOWS, "a limit on descriptors is set with prlimit")
    def test_the_gate_under_a_limit_of_few_descriptors(self):
        # The search reads a large lockfile and the package.json of 200
        # folders as each folder is listed, while the walk holds folders
        # open. Under a limit of 24 descriptors no folder goes unread.
        root = "few"
        packages = {"": {"name": "game", "dependencies": {"@esotericsoftware/spine-pixi-v8": "4.2.43"}},
                    "node_modules/@esotericsoftware/spine-pixi-v8": {"version": "4.2.43"}}
        for i in range(20000):
            packages["node_modules/dep-%05d" % i] = {"version": "1.0.%d" % i,
                                                     "integrity": "sha512-" + "a" * 86}
        self.write(root + "/package-lock.json",
                   json.dumps({"lockfileVersion": 3, "packages": packages}, indent=2))
        for i in range(200):
            self.write("%s/p%03d/package.json" % (root, i),
                       '{"dependencies": {"@esotericsoftware/spine-player": "4.2.43"}}')
            self.write("%s/p%03d/hero.json" % (root, i), skeleton("4.2.11"))
        result = run_command(["prlimit", "--nofile=24", str(BINARY), "inspect-data", "--runtime",
                              "auto", str(self.tmp / root)], timeout=120)
        self.assertEqual(result.code, 0, result.stderr)
        self.assertEqual(result.stdout.count(b"status: detected"), 200)
        self.assertTrue(result.stderr.startswith(
            ("Runtime 4.2 from %s/p000/package.json and 200 more. Summary: 200 reports (200 "
             "detected" % (self.tmp / root)).encode()), result.stderr)

    def test_more_reports_than_wait_for_the_search(self):
        # Past the reports kept while the search goes on, the search walks
        # on its own, and still finds a declaration at the walk's end. The
        # reports wait judged, once Packages/manifest.json (walked first)
        # promises a runtime, or unjudged, when only package.json files
        # declare one, which a lockfile found later could speak for.
        web = '{"dependencies": {"@esotericsoftware/spine-player": "%s"}}'
        cases = [
            ("judged, agree", {"Packages/manifest.json": manifest("4.2.85"),
                               "zz/web/package.json": web % "4.2.43"}, 0,
                 "Packages%smanifest.json and 1 more" % SEP),
            ("judged, disagree", {"Packages/manifest.json": manifest("4.2.85"),
                                  "zz/web/package.json": web % "4.1.54"}, 2, None),
            ("unjudged, agree", {"zz/web/package.json": web % "4.2.43"}, 0,
                 "zz%sweb%spackage.json" % (SEP, SEP)),
            ("unjudged, disagree", {"zz/a/package.json": web % "4.2.43",
                                    "zz/web/package.json": web % "4.1.54"}, 2, None),
        ]
        for number, (title, files, code, first) in enumerate(cases):
            with self.subTest(title):
                name = "many%d" % number
                root = self.tmp / name
                for i in range(4200):
                    self.write("%s/assets/%02d/hero-%04d.json" % (name, i % 50, i),
                               skeleton("4.2.11"))
                for path, text in files.items():
                    self.write(name + "/" + path, text)
                result = run_tool("inspect-data", "--runtime", "auto", "--format", "json",
                                  tool_path(root), timeout=300)
                self.assertEqual(result.code, code, result.stderr)
                if code == 2:
                    self.assertEqual(result.stdout, b"")
                    self.assertEqual(result.stderr, lines(
                        "The project declares more than one Spine runtime: 4.1, 4.2. "
                        "Name the runtime with --runtime X.Y."))
                    continue
                reports = json.loads(result.stdout)
                self.assertEqual(len(reports), 4200)
                self.assertTrue(all(r["status"] == "detected" for r in reports))
                self.assertTrue(result.stderr.startswith(
                    ("Runtime 4.2 from %s%s%s. Summary: 4200 reports (4200 detected" %
                     (tool_path(root), SEP, first)).encode()), result.stderr)

    def test_the_gate_follows_the_runtime_the_project_ships(self):
        for name, text in {"Packages/manifest.json": manifest("4.2.85"),
                           "Assets/hero.json": skeleton("4.2.11"),
                           "Assets/old.json": skeleton("4.1.20"), ".git/HEAD": "ref\n"}.items():
            self.write("p/" + name, text)
        folder = self.tmp / "p"
        result = run_tool("inspect-data", "--runtime", "auto", "Assets", cwd=folder)
        self.assertEqual(result.code, 1)
        self.assertEqual(result.stdout.count(b"status: unsupported-version"), 1)
        self.assertIn(b"does not match the runtime version 4.2.", result.stdout)
        self.assertEqual(result.stderr, lines(
            "Runtime 4.2 from Packages" + SEP + "manifest.json. Summary: 2 reports (1 detected, "
            "0 file-missing, 0 invalid-data, 1 unsupported-version), 0 non-skeleton files "
            "skipped."))

    def test_a_gate_without_a_runtime_is_a_usage_error(self):
        self.write("p/Assets/hero.json", skeleton("4.2.11"))
        self.write("p/.git/HEAD", "ref\n")
        for fmt in ["text", "json", "junit"]:
            with self.subTest(fmt):
                result = run_tool("inspect-data", "--runtime", "auto", "--format", fmt,
                                  tool_path(self.tmp / "p" / "Assets"))
                self.assertRun(result, stderr=lines(
                    "The project declares no Spine runtime. Name the runtime with --runtime X.Y."),
                    code=2)


if __name__ == "__main__":
    unittest.main()
