"""--format json for every command, through the real executable: one document
that Python's json module reads, whose fields equal the text report's, for
text that is not clean too."""

import json
import os
import unittest

from harness import (ToolTestCase, fake_spine_env, lines, printed_path, run_tool, tool_path,
                     WINDOWS)
from test_detect import run_detect

DETECTED = "Spine data version detected."
UNPRINTABLE = lines("A path cannot be converted between text and the file-system code page.")


def json_skeleton(version):
    return '{"skeleton":{"spine":"%s"},"bones":[]}' % version


def text_fields(stdout):
    """The key: value lines of one text report."""
    newline = b"\r\n" if WINDOWS else b"\n"
    fields = {}
    for line in stdout.split(newline):
        if line:
            key, _, value = line.partition(b": ")
            fields[key.decode()] = value.decode("utf-8", "replace")
    return fields


def stanzas(stdout):
    newline = b"\r\n" if WINDOWS else b"\n"
    return [text_fields(chunk) for chunk in stdout.split(newline + newline) if chunk]


class JsonTest(ToolTestCase):
    def parsed(self, result, code):
        """The one document on standard output; it ends with a newline."""
        self.assertEqual(result.code, code, result.stderr)
        self.assertTrue(result.stdout.endswith(b"\n"))
        return json.loads(result.stdout.decode("utf-8"))

    def assertSameAsText(self, text_report, json_report, keys):
        """Each text line's value equals the JSON field; a line the text
        leaves out is null in JSON."""
        for key in keys:
            self.assertEqual(json_report[key], text_report.get(key), key)

    def test_inspect_data_one_file_and_a_tree(self):
        one = self.write("one/hero.json", json_skeleton("4.2.11"))
        self.write("tree/a.json", json_skeleton("4.1.20"))
        self.write("tree/b.skel", "\x1c" + "h" * 27 + "\x074.4.1.1\x00")
        self.write("tree/atlas.json", "{}")
        self.write("tree/c.json", '{"bones":[]}')
        for args, code in [([tool_path(one)], 0), ([tool_path(self.tmp / "tree")], 1),
                           ([tool_path(self.tmp / "tree"), "--runtime", "4.1"], 1)]:
            with self.subTest(args=args):
                text = run_tool("inspect-data", *args)
                result = run_tool("inspect-data", "--format", "json", *args)
                reports = self.parsed(result, code)
                self.assertEqual(result.stderr, text.stderr)
                expected = stanzas(text.stdout) if len(reports) > 1 else [text_fields(text.stdout)]
                self.assertEqual(len(reports), len(expected))
                for report, fields in zip(reports, expected):
                    self.assertEqual(list(report), ["file", "format", "status", "version",
                                                    "message"])
                    self.assertSameAsText(fields, report, ["format", "status", "version",
                                                           "message"])
                    if "file" in fields:
                        self.assertEqual(report["file"], fields["file"])
                    else:
                        self.assertEqual(report["file"], args[0])

    def test_inspect_data_finds_nothing(self):
        (self.tmp / "empty").mkdir()
        result = run_tool("inspect-data", "--format=json", tool_path(self.tmp / "empty"))
        self.assertEqual(result.stdout, lines("[]"))
        self.assertEqual(result.code, 1)

    def test_probe_reports(self):
        spine = self.fake_spine()
        cases = [
            ("available", ["out=Spine Launcher 4.2.1\\n", "out=Spine 4.2.35 Pro\\n", "exit=0"], [],
             0, {
    "exitCode" : 0, "timedOut" : False}),
            ("timed out", ["out=Spine 4.2.35\\n", "sleep=60000"], ["300"], 1,
             {
    "exitCode" : 1, "timedOut" : True}),
            ("stopped before a version", ["sleep=60000"], ["300"], 1,
             {
    "exitCode" : 1, "timedOut" : True}),
            ("invalid UTF-8 in the edition", ["out=Spine 4.2.35 Pro\\xff\\xfeX\\n", "exit=0"], [], 0,
             {
    "edition" : "Pro\ufffd\ufffdX"}),
        ]
        for name, operations, extra, code, expected in cases:
            with self.subTest(name):
                env = fake_spine_env(*operations)
                text = run_tool("probe", tool_path(spine.parent), *extra, env=env)
                report = self.parsed(run_tool("probe", tool_path(spine.parent), "--format", "json",
                                              *extra, env=env), code)
                self.assertEqual(list(report), ["path", "status", "message", "launcher", "editor",
                                                "edition", "exitCode", "timedOut"])
                fields = text_fields(text.stdout)
                self.assertSameAsText(fields, report, ["path", "status", "message", "launcher",
                                                       "editor", "edition"])
                for key, value in expected.items():
                    self.assertEqual(report[key], value, key)

    def test_probe_of_a_child_that_did_not_start(self):
#Not a program at all : nothing runs, and there is no exit code.
        spine = self.write("Spine/Spine.com", "")
        report = self.parsed(run_tool("probe", "--format", "json", tool_path(spine)), 1)
        self.assertEqual(report["status"], "launch-failed")
        self.assertIsNone(report["exitCode"])
        self.assertFalse(report["timedOut"])
        self.assertIsNone(report["editor"])

    def test_errors_keep_their_sentences(self):
        spine = self.fake_spine()
        cases = [
            (["probe", tool_path(self.tmp / "missing")],
             lines("The supplied path does not contain a Spine executable."), 1),
            (["probe", tool_path(spine), "abc"], lines("Invalid timeout."), 2),
            (["inspect-data", tool_path(spine), "--runtime", "4"],
             lines("Invalid runtime version."), 2),
        ]
        for args, stderr, code in cases:
            with self.subTest(args=args):
                self.assertRun(run_tool(*args, "--format", "json"), stderr=stderr, code=code)

    def test_other_formats_are_usage_errors(self):
        for value in ["yaml", "JSON", "", "json "]:
            with self.subTest(value=value):
                result = run_tool("inspect-data", "--format", value, "x.json")
                self.assertEqual(result.code, 2)
                self.assertTrue(result.stdout.startswith(b"Halbrook technical prototype"))

    @unittest.skipIf(WINDOWS, "POSIX file names may hold control characters and any bytes")
    def test_names_text_cannot_print(self):
        folder = "x\nstatus: available\x1b[31m"
        spine = self.fake_spine(folder + "/Spine/Spine.com")
        self.write("tree/" + folder + "/hero.json", json_skeleton("4.2.1"))
        with open(os.path.join(os.fsencode(self.tmp / "tree"), b"caf\xe9.json"), "wb") as latin1:
            latin1.write(json_skeleton("4.2.1").encode())  # a name in Latin-1, not UTF-8
        env = fake_spine_env("out=Spine 4.2.35", "exit=0")
        self.assertEqual(run_tool("probe", spine.parent, env=env).stderr, UNPRINTABLE)
        report = self.parsed(run_tool("probe", spine.parent, "--format", "json", env=env), 0)
        self.assertEqual(report["path"], str(spine))
        reports = self.parsed(run_tool("inspect-data", self.tmp / "tree", "--format", "json"), 0)
        self.assertEqual(sorted(r["file"] for r in reports),
                         sorted([str(self.tmp / "tree" / folder / "hero.json"),
                                 str(self.tmp / "tree") + "/caf\ufffd.json"]))

    @unittest.skipUnless(WINDOWS, "the ANSI code page")
    def test_a_unicode_folder_under_wine(self):
        folder = "\u0436\u0443\u043a"  # not in code page 1252
        spine = self.fake_spine(folder + "/Spine/Spine.com")
        data = self.write(folder + "/data/hero.json", json_skeleton("4.2.11"))
        env = fake_spine_env("out=Spine 4.2.35", "exit=0")
        self.assertEqual(run_tool("probe", tool_path(spine.parent), env=env).stderr, UNPRINTABLE)
        report = self.parsed(run_tool("probe", tool_path(spine.parent), "--format", "json",
                                      env=env), 0)
        self.assertEqual(report["path"], tool_path(spine))
        reports = self.parsed(run_tool("inspect-data", tool_path(data.parent), "--format", "json"),
                              0)
        self.assertEqual(reports, [{"file": tool_path(data), "format": "json",
                                    "status": "detected", "version": "4.2.11",
                                    "message": DETECTED}])
        self.assertEqual(run_detect(tool_path(spine.parent.parent), None).stderr, UNPRINTABLE)
        listed = run_detect(tool_path(spine.parent.parent), None, "--format", "json")
        self.assertEqual(self.parsed(listed, 0), [{"path": tool_path(spine)}])

    def test_detect(self):
        if WINDOWS:
            pf = self.write("pf/Spine/Spine.com", "")
            text = run_detect(tool_path(self.tmp / "pf"), None)
            result = run_detect(tool_path(self.tmp / "pf"), None, "--format", "json")
            nothing = run_detect(None, None, "--format", "json")
        else:
            pf = self.write("home/Spine/Spine.sh", "")
            env = {"HOME": str(self.tmp / "home")}
            text = run_tool("detect", env=env)
            result = run_tool("detect", "--format", "json", env=env)
            nothing = run_tool("detect", "--format", "json", env={"HOME": str(self.tmp)})
        self.assertEqual(text.stdout, lines(printed_path(pf)))
        self.assertEqual(self.parsed(result, 0), [{"path": tool_path(os.path.realpath(pf))}])
        self.assertEqual(nothing.stdout, lines("[]"))
        self.assertEqual(nothing.code, 1)


if __name__ == "__main__":
    unittest.main()
