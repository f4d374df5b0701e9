"""inspect-data's reports where CI shows them, through the real executable:
GitHub workflow commands, JUnit XML, GitLab Code Quality, with paths
relative to the repository; and --quiet."""

import hashlib
import json
import os
import posixpath
import unittest
import xml.etree.ElementTree as ElementTree

from harness import ToolTestCase, run_tool, tool_path, WINDOWS

NEWLINE = b"\r\n" if WINDOWS else b"\n"
DETECTED = "Spine data version detected."
USAGE = b"Halbrook technical prototype"

# Folders whose names hold what each format escapes. Windows allows no ":",
# "<", quote, tab or control character in a name, and under Wine a name
# outside the ANSI code page needs a Unicode folder to show as it is.
if WINDOWS:
    FOLDERS = ["100% a,b & c", "caf\u00e9 \u0436\u0443\u043a"]
else:
    FOLDERS = ["100% a,b:c & <d>", "q\"uote\ttab\x01ctl\nlf\rcr", "caf\u00e9 \u0436\u0443\u043a"]


def json_skeleton(version):
    return '{"skeleton":{"spine":"%s"},"bones":[]}' % version


def skel_header(version):
    return "\x1c" + "h" * 27 + chr(len(version) + 1) + version + "\x00\x01"


def github_data(text):
    """A workflow command's message, escaped as GitHub's toolkit does."""
    return text.replace("%", "%25").replace("\r", "%0D").replace("\n", "%0A")


def github_property(text):
    return github_data(text).replace(":", "%3A").replace(",", "%2C")


def github_unescaped(text):
    for escaped, character in [("%0D", "\r"), ("%0A", "\n"), ("%3A", ":"), ("%2C", ","),
                               ("%25", "%")]:
        text = text.replace(escaped, character)
    return text


def xml_allowed(text):
    """The text as an XML 1.0 document can hold it: other characters are
    U+FFFD."""
    def allowed(c):
        code = ord(c)
        return (c in "\t\n\r" or 0x20 <= code <= 0xD7FF or 0xE000 <= code <= 0xFFFD
                or code >= 0x10000)
    return "".join(c if allowed(c) else "\ufffd" for c in text)


def problem_text(report):
    detail = {"unsupported-version": " (%s, version %s)" % (report["format"], report["version"]),
              "invalid-data": " (%s)" % report["format"]}
    return report["message"] + detail.get(report["status"], "")


def fingerprint(path, status):
    return hashlib.sha1(path.encode("utf-8") + b"\0" + status.encode()).hexdigest()


def output_lines(*texts):
    return b"".join(text.encode("utf-8") + NEWLINE for text in texts)


class FormatsTest(ToolTestCase):
    def setUp(self):
        super().setUp()
        # A repository with every status in folders of odd names; the run
        # starts in a subfolder of it.
        self.repo = self.tmp / "repo"
        (self.repo / ".git").mkdir(parents=True)
        (self.repo / "sub").mkdir()
        odd = ["assets/" + folder for folder in FOLDERS]
        self.write_repo(odd[0] + "/hero.json", json_skeleton("4.2.11"))
        self.write_repo(odd[0] + "/old.json", json_skeleton("4.1.20"))
        self.write_repo(odd[1] + "/broken.json", '{"bones":[],"spine":"x"}')
        self.write_repo(odd[1] + "/atlas.json", "{}")
        self.write_repo(odd[-1] + "/boss.skel", skel_header("3.8.99"))
        self.write_repo(odd[-1] + "/ok.skel", skel_header("4.2.0"))
        # Named twice, and missing.
        self.args = ["--runtime", "4.2", "../assets", "../assets/gone.json", "../assets/gone.json"]

    def write_repo(self, name, data):
        return self.write("repo/" + name, data)

    def run_in(self, *args, cwd=None):
        return run_tool("inspect-data", *args, cwd=cwd or self.repo / "sub")

    def json_reports(self, *args, cwd=None):
        """The JSON run of the same arguments: its reports, each with the
        path relative to the repository that the CI forms should write,
        its standard error and exit code."""
        result = self.run_in("--format", "json", *args, cwd=cwd)
        reports = json.loads(result.stdout.decode("utf-8"))
        for report in reports:
            report["path"] = posixpath.normpath("sub/" + report["file"].replace("\\", "/"))
        return reports, result

    def assertSameEnd(self, result, json_result):
        """The summary line and exit code that --format json gives."""
        self.assertEqual(result.stderr, json_result.stderr)
        self.assertEqual(result.code, json_result.code)

    def test_github_writes_an_escaped_error_line_a_problem(self):
        reports, json_result = self.json_reports(*self.args)
        self.assertEqual([r["status"] for r in reports].count("detected"), 2)
        self.assertEqual(len({r["status"] for r in reports}), 4)
        result = self.run_in("--format", "github", *self.args)
        self.assertSameEnd(result, json_result)
        expected = ["::error file=%s,title=%s::%s" % (github_property(r["path"]),
                                                      github_property(r["status"]),
                                                      github_data(problem_text(r)))
                    for r in reports if r["status"] != "detected"]
        self.assertEqual(result.stdout, output_lines(*expected))
        # Every problem's path and text read back as they are.
        for line, report in zip(result.stdout.decode("utf-8").split("\n"),
                                [r for r in reports if r["status"] != "detected"]):
            properties, _, message = line.rstrip("\r")[len("::error "):].partition("::")
            self.assertNotIn("\n", properties + message)
            file, title = properties.split(",")
            self.assertEqual(github_unescaped(file[len("file="):]), report["path"])
            self.assertEqual(title, "title=" + report["status"])
            self.assertEqual(github_unescaped(message), problem_text(report))

    def test_junit_is_one_document_with_a_test_case_a_report(self):
        reports, json_result = self.json_reports(*self.args)
        result = self.run_in("--format", "junit", *self.args)
        self.assertSameEnd(result, json_result)
        self.assertTrue(result.stdout.startswith(b'<?xml version="1.0" encoding="UTF-8"?>'))
        root = ElementTree.fromstring(result.stdout)
        self.assertEqual(root.tag, "testsuites")
        self.assertEqual(len(root), 1)
        suite = root[0]
        self.assertEqual((suite.tag, suite.attrib), ("testsuite", {"name": "inspect-data"}))
        self.assertEqual(len(suite), len(reports))
        for case, report in zip(suite, reports):
            path = xml_allowed(report["path"])
            folder, _, name = path.rpartition("/")
            self.assertEqual(case.tag, "testcase")
            self.assertEqual(case.attrib, {"classname": folder.replace("/", "."), "name": name,
                                           "file": path})
            if report["status"] == "detected":
                self.assertEqual(len(case), 0)
                continue
            self.assertEqual(len(case), 1)
            problem = case[0]
            self.assertEqual(problem.tag,
                             "error" if report["status"] == "file-missing" else "failure")
            self.assertEqual(problem.attrib, {"type": report["status"],
                                              "message": report["message"]})
            self.assertEqual(problem.text, problem_text(report))

    def test_gitlab_is_a_code_quality_array_of_the_problems(self):
        reports, json_result = self.json_reports(*self.args)
        result = self.run_in("--format", "gitlab", *self.args)
        self.assertSameEnd(result, json_result)
        issues = json.loads(result.stdout.decode("utf-8"))
        expected = []
        for report in reports:
            if report["status"] == "detected":
                continue
            issue = {"description": problem_text(report), "check_name": report["status"],
                     "fingerprint": fingerprint(report["path"], report["status"]),
                     "severity": "major" if report["status"] == "unsupported-version"
                     else "critical",
                     "location": {"path": report["path"], "lines": {"begin": 1}}}
            # A file named twice is one issue.
            if issue not in expected:
                expected.append(issue)
        self.assertEqual(len(expected), 4)
        self.assertEqual(issues, expected)
        self.assertEqual([list(issue) for issue in issues],
                         [["description", "check_name", "fingerprint", "severity", "location"]]
                         * len(issues))

    def test_paths_outside_the_repository_and_runs_outside_any(self):
        outside = self.write("outside/x.json", '{"bones":[]}')
        given = tool_path(outside)
        written = given.replace("\\", "/")
        for cwd, arg, path in [(self.repo / "sub", given, written),
                               (self.repo, "./assets/gone.json", "assets/gone.json"),
                               (self.repo / "sub", "./../assets/gone.json", "assets/gone.json"),
                               (outside.parent, "./x.json", "x.json"),
                               (outside.parent, ".//x.json", "x.json"),
                               (outside.parent, "../repo/assets/gone.json",
                                "../repo/assets/gone.json")]:
            with self.subTest(cwd=cwd, arg=arg):
                result = self.run_in("--format", "gitlab", arg, cwd=cwd)
                self.assertEqual([issue["location"]["path"] for issue in
                                  json.loads(result.stdout.decode("utf-8"))], [path])
                result = self.run_in("--format", "junit", arg, cwd=cwd)
                self.assertEqual(ElementTree.fromstring(result.stdout)[0][0].get("file"), path)

    @unittest.skipUnless(WINDOWS, "Windows drive letters and verbatim paths")
    def test_windows_forms_of_a_path_in_the_repository(self):
        relative = self.run_in("--format", "github", *self.args)
        assets = tool_path(self.repo / "assets")
        for form in [assets, "\\\\?\\" + assets, assets[0].lower() + assets[1:],
                     assets.replace("\\", "/")]:
            with self.subTest(form=form):
                result = self.run_in("--format", "github", "--runtime", "4.2", form,
                                     "../assets/gone.json", "../assets/gone.json")
                self.assertEqual(result.stdout, relative.stdout)

    def test_one_file_gives_a_document_of_one_and_no_summary(self):
        old = "../assets/" + FOLDERS[0] + "/old.json"
        json_result = self.run_in("--format", "json", "--runtime", "4.2", old)
        self.assertEqual(json_result.stderr, b"")
        path = "assets/" + FOLDERS[0] + "/old.json"
        text = "Spine data version does not match the runtime version 4.2. (json, version 4.1.20)"
        result = self.run_in("--format", "github", "--runtime", "4.2", old)
        self.assertRun(result, stdout=output_lines(
            "::error file=%s,title=unsupported-version::%s" % (github_property(path), text)),
            code=1)
        result = self.run_in("--format", "junit", "--runtime", "4.2", old)
        self.assertSameEnd(result, json_result)
        self.assertEqual([case.get("file") for case in ElementTree.fromstring(result.stdout)[0]],
                         [path])
        result = self.run_in("--format", "gitlab", "--runtime", "4.2", old)
        self.assertSameEnd(result, json_result)
        self.assertEqual(json.loads(result.stdout)[0]["description"], text)
        detected = "../assets/" + FOLDERS[0] + "/hero.json"
        self.assertRun(self.run_in("--format", "github", detected), code=0)

    def test_an_empty_tree_is_a_whole_document(self):
        (self.tmp / "empty").mkdir()
        folder = tool_path(self.tmp / "empty")
        json_result = run_tool("inspect-data", "--format", "json", folder)
        result = run_tool("inspect-data", "--format", "junit", folder)
        self.assertSameEnd(result, json_result)
        root = ElementTree.fromstring(result.stdout)
        self.assertEqual([(e.tag, len(e)) for e in root], [("testsuite", 0)])
        self.assertRun(run_tool("inspect-data", "--format", "gitlab", folder),
                       stdout=output_lines("[]"), stderr=json_result.stderr, code=1)
        self.assertRun(run_tool("inspect-data", "--format", "github", folder),
                       stderr=json_result.stderr, code=1)

    def test_github_past_ten_errors_a_notice_gives_the_total(self):
        for count in [10, 11, 13]:
            with self.subTest(count=count):
                folder = self.tmp / ("many%d" % count)
                for i in range(count):
                    self.write("%s/s%02d.json" % (folder.name, i), '{"bones":[]}')
                out = run_tool("inspect-data", "--format", "github",
                               tool_path(folder)).stdout.decode().splitlines()
                self.assertEqual(len(out), count + (count > 10))
                self.assertTrue(all(line.startswith("::error file=") for line in out[:count]))
                if count > 10:
                    self.assertEqual(out[-1], "::notice::%d problems in all: GitHub annotates "
                                     "the first 10, and this log lists them all." % count)

    def test_quiet_leaves_out_detected_reports_of_text_and_json(self):
        hero = "../assets/" + FOLDERS[0] + "/hero.json"
        old = "../assets/" + FOLDERS[0] + "/old.json"
        # One file in text: a detected one prints nothing.
        self.assertRun(self.run_in("--quiet", hero), code=0)
        self.assertEqual(self.run_in("--quiet", "--runtime", "4.2", old).stdout,
                         self.run_in("--runtime", "4.2", old).stdout)
        self.assertRun(self.run_in("--quiet", "--format", "json", hero),
                       stdout=output_lines("[]"), code=0)
        # A tree: the summary still counts every report. (Its detected
        # reports have paths that text can print; see below for one that
        # cannot.)
        printable = ["--runtime", "4.2", "../assets/" + FOLDERS[0], "../assets/gone.json"]
        loud = self.run_in(*printable)
        quiet = self.run_in("--quiet", *printable)
        self.assertSameEnd(quiet, loud)
        self.assertNotIn(b"status: detected", quiet.stdout)

        def stanzas(out):
            return [s.strip(b"\r\n") for s in out.split(NEWLINE + NEWLINE) if s.strip()]
        self.assertEqual(len(stanzas(loud.stdout)), 3)
        self.assertEqual(stanzas(quiet.stdout),
                         [s for s in stanzas(loud.stdout) if b"status: detected" not in s])
        reports, json_result = self.json_reports(*self.args)
        quiet_json = self.run_in("--quiet", "--format", "json", *self.args)
        self.assertSameEnd(quiet_json, json_result)
        self.assertEqual(json.loads(quiet_json.stdout),
                         [{k: v for k, v in r.items() if k != "path"} for r in reports
                          if r["status"] != "detected"])
        # An all-detected tree.
        detected = ["../assets/" + FOLDERS[-1] + "/ok.skel", "../assets/" + FOLDERS[0]]
        self.assertRun(self.run_in("--quiet", "--format", "json", *detected),
                       stdout=output_lines("[]"),
                       stderr=self.run_in("--format", "json", *detected).stderr, code=0)
        # The CI forms do not change.
        for fmt in ["github", "junit", "gitlab"]:
            with self.subTest(fmt=fmt):
                self.assertEqual(self.run_in("--quiet", "--format", fmt, *self.args).stdout,
                                 self.run_in("--format", fmt, *self.args).stdout)

    def test_quiet_loses_nothing_when_text_cannot_print_a_detected_path(self):
        # Text leaves out a report whose path it cannot print, which makes
        # the exit code 1; a detected report that --quiet leaves out anyway
        # is not lost.
        unprintable = "\u0436\u0443\u043a" if WINDOWS else "x\nstatus: invalid-data"
        self.write("tree/" + unprintable + "/hero.json", json_skeleton("4.2.1"))
        self.write("tree/ok.json", json_skeleton("4.2.1"))
        folder = tool_path(self.tmp / "tree")
        summary = b"Summary: 2 reports (2 detected, 0 file-missing, 0 invalid-data, " \
                  b"0 unsupported-version), 0 non-skeleton files skipped." + NEWLINE
        loud = run_tool("inspect-data", folder)
        self.assertTrue(loud.stderr.startswith(b"A report is left out"))
        self.assertEqual(loud.code, 1)
        self.assertRun(run_tool("inspect-data", "--quiet", folder), stderr=summary, code=0)

    def test_a_run_that_exits_2_writes_nothing(self):
        for fmt in ["github", "junit", "gitlab", "json", "text"]:
            with self.subTest(fmt=fmt):
                self.assertRun(self.run_in("--format", fmt, "--runtime", "4", "../assets"),
                               stderr=b"Invalid runtime version." + NEWLINE, code=2)

    def test_the_ci_forms_are_inspect_data_only(self):
        for args in [["detect", "--format", "junit"], ["detect", "--format", "github"],
                     ["probe", "--format", "gitlab", "Spine"], ["detect", "--quiet"],
                     ["probe", "Spine", "--quiet"], ["inspect-data", "--format", "JUnit", "x"],
                     ["inspect-data", "--quiet=yes", "x"]]:
            with self.subTest(args=args):
                result = run_tool(*args)
                self.assertEqual(result.code, 2)
                self.assertTrue(result.stdout.startswith(USAGE))


if __name__ == "__main__":
    unittest.main()
