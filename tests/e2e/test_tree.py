"""inspect-data over folders and many files, against the runtime a project
ships, through the real executable."""

import json
import os
import shutil
import signal
import stat
import subprocess
import threading
import unittest

from harness import (BINARY, ToolTestCase, lines, run_command, run_tool, tool_command, tool_path,
                     WINDOWS)

SEP = "\\" if WINDOWS else "/"
DETECTED = "Spine data version detected."
OUTSIDE = "Spine data version is outside the supported range."
SCHEMA = "JSON does not contain the minimum Spine skeleton schema."
INVALID_RUNTIME = lines("Invalid runtime version.")


def json_skeleton(version):
    return '{"skeleton":{"hash":"x","spine":"%s","width":100},"bones":[{"name":"root"}]}' % version


def skel_header(version):
    return "\x1c" + "h" * 27 + chr(len(version) + 1) + version + "\x00\x01"


def hashed_skel_header(version):
    """The binary form since 4.0: an 8-byte hash, here one that begins with
    "{" as one in 256 do, then the version and the skeleton's floats."""
    return "{\x8b\x02\xf3 \x9a\x10\x7f" + chr(len(version) + 1) + version + "\xc2\xf1\x00\x00"


def stanza(path, fmt, status, message, version=None):
    text = ["file: " + path, "format: " + fmt, "status: " + status]
    if version is not None:
        text.append("version: " + version)
    text.append("message: " + message)
    return text


def stanzas(*items):
    """The stanzas, each a list of lines, apart by one empty line."""
    text = []
    for item in items:
        text += ([""] if text else []) + item
    return lines(*text) if text else b""


def summary(reports=None, skipped=0, left_out=0):
    """The summary line: `reports` counts by status, in the order of the
    status values."""
    if reports:
        counts = ", ".join("%d %s" % (reports.get(name, 0), name) for name in
                           ["detected", "file-missing", "invalid-data", "unsupported-version"])
        total = sum(reports.values())
        text = "Summary: %d report%s (%s)" % (total, "" if total == 1 else "s", counts)
    else:
        text = "Summary: no skeleton data found (0 reports)"
    if left_out:
        text += ", %d report%s left out" % (left_out, "" if left_out == 1 else "s")
    text += ", %d non-skeleton file%s skipped." % (skipped, "" if skipped == 1 else "s")
    return lines(text)


def deep_tree(case, depth, every):
    """A folder `depth` levels deep, "d" inside "d", with a skeleton at every
    `every`th level and at the bottom; made through folder handles, as its
    paths are longer than the system takes. The paths below the top, in the
    order of a walk."""
    top = case.tmp / "deep"
    top.mkdir()
    names = []
    folder = os.open(top, os.O_RDONLY)
    try:
        for level in range(depth + 1):
            if level % every == 0 or level == depth:
                names.append("d/" * level + "x.json")
                fd = os.open("x.json", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=folder)
                os.write(fd, json_skeleton("4.2.1").encode())
                os.close(fd)
            if level < depth:
                os.mkdir("d", dir_fd=folder)
                inner = os.open("d", os.O_RDONLY, dir_fd=folder)
                os.close(folder)
                folder = inner
    finally:
        os.close(folder)
    # rmtree gives up on paths this long; rm walks relative.
    case.addCleanup(subprocess.run, ["rm", "-rf", str(top)], check=False)
    # "d" sorts before "x.json": the deepest file comes first.
    return top, list(reversed(names))


class TreeTest(ToolTestCase):
    def assets(self):
        """A project's asset tree: skeletons of several Spine versions, in
        both forms and in any letter case, beside atlas, settings and other
        files."""
        self.write("assets/characters/hero.json", json_skeleton("4.2.11"))
        self.write("assets/characters/hero.atlas", "hero.png\nsize: 64,64\n")
        self.write("assets/characters/villain.SKEL", skel_header("4.1.20"))
        self.write("assets/legacy/old.JSON", json_skeleton("3.5.51"))
        self.write("assets/legacy/spineboy.Skel.Bytes", skel_header("3.8.99"))
        self.write("assets/ui/atlas.json", '{"frames":{"a.png":{"x":1}},"meta":{"version":"1.0"}}')
        self.write("assets/ui/settings.json", '\ufeff{"spine":"4.2.11","export":true}'.encode())
        self.write("assets/ui/notes.json", "just text")
        self.write("assets/broken.json", '{"bones":[],"spine":"x"}')
        return tool_path(self.tmp / "assets")

    def test_a_tree_with_skeletons_of_several_versions(self):
        folder = self.assets()
        result = run_tool("inspect-data", folder)
        self.assertRun(result, stdout=stanzas(
            stanza(folder + SEP + "broken.json", "json", "invalid-data", SCHEMA),
            stanza(folder + SEP + "characters" + SEP + "hero.json", "json", "detected", DETECTED,
                   "4.2.11"),
            stanza(folder + SEP + "characters" + SEP + "villain.SKEL", "skel", "detected",
                   DETECTED, "4.1.20"),
            stanza(folder + SEP + "legacy" + SEP + "old.JSON", "json", "unsupported-version",
                   OUTSIDE, "3.5.51"),
            stanza(folder + SEP + "legacy" + SEP + "spineboy.Skel.Bytes", "skel", "detected",
                   DETECTED, "3.8.99")),
            stderr=summary({"detected": 3, "invalid-data": 1, "unsupported-version": 1}, 3),
            code=1)

    def test_a_tree_that_matches_its_runtime_passes(self):
        for name, content in [("a/hero.json", json_skeleton("4.2.11")),
                              ("b/boss.skel", skel_header("4.2.0")),
                              ("b/c/x.json", json_skeleton("4.2.35-beta")),
                              ("b/c/y.skel", hashed_skel_header("4.2.35"))]:
            self.write("tree/" + name, content)
        self.write("tree/b/atlas.json", "{}")
        folder = tool_path(self.tmp / "tree")
        result = run_tool("inspect-data", "--runtime", "4.2", folder)
        self.assertEqual(result.stderr, summary({"detected": 4}, 1))
        self.assertEqual(result.code, 0)
        self.assertEqual(result.stdout.count(b"status: detected"), 4)
        self.assertEqual(result.stdout.count(b"format: skel"), 2)

    def test_runtime_against_each_line(self):
        cases = [
            ("3.8", "3.8.20", "detected", DETECTED),
            ("3.8", "3.8.19", "unsupported-version",
             "Spine data version does not match the runtime version 3.8."),
            ("3.8.25", "3.8", "detected", DETECTED),
            ("4.1", "4.1.20", "detected", DETECTED),
            ("4.1", "4.2.11", "unsupported-version",
             "Spine data version does not match the runtime version 4.1."),
            ("4.2", "4.2.11", "detected", DETECTED),
            ("4.2", "4.1.20", "unsupported-version",
             "Spine data version does not match the runtime version 4.2."),
            ("4.2.7", "4.0.64", "unsupported-version",
             "Spine data version does not match the runtime version 4.2."),
            # The runtime as parsed, not as typed.
            ("04.02", "4.1.20", "unsupported-version",
             "Spine data version does not match the runtime version 4.2."),
        ]
        for runtime, version, status, message in cases:
            for fmt, content in [("json", json_skeleton(version)), ("skel", skel_header(version))]:
                with self.subTest(runtime=runtime, version=version, fmt=fmt):
                    path = tool_path(self.write("data." + fmt, content))
                    result = run_tool("inspect-data", path, "--runtime", runtime)
                    self.assertRun(result, stdout=lines("format: " + fmt, "status: " + status,
                                                        "version: " + version, "message: " + message),
                                   code=0 if status == "detected" else 1)

    def test_invalid_runtime_values(self):
        path = tool_path(self.write("hero.json", json_skeleton("4.2.11")))
        for runtime in ["4", "4.", "4.2.", "4.2-beta", "4.2.1.0", "-4.2", "4,2", "v4.2", "x.y", "",
                        " 4.2", "99999999999.1"]:
            with self.subTest(runtime=runtime):
                self.assertRun(run_tool("inspect-data", path, "--runtime", runtime),
                               stderr=INVALID_RUNTIME, code=2)
                self.assertRun(run_tool("inspect-data", "--runtime=" + runtime, path),
                               stderr=INVALID_RUNTIME, code=2)

    def test_options_after_the_paths_and_the_double_dash(self):
        hero = self.write("hero.json", json_skeleton("4.1.20"))
        # A file whose name looks like an option, after "--".
        odd = self.write("--runtime", json_skeleton("4.1.20"))
        outside = lines("format: json", "status: unsupported-version", "version: 4.1.20",
                        "message: Spine data version does not match the runtime version 4.2.")
        detected = lines("format: json", "status: detected", "version: 4.1.20",
                         "message: " + DETECTED)
        cases = [
            (["inspect-data", tool_path(hero), "--runtime", "4.2"], outside, 1),
            (["inspect-data", "--runtime", "4.2", tool_path(hero)], outside, 1),
            (["inspect-data", "--runtime=4.2", tool_path(hero)], outside, 1),
            (["inspect-data", "--runtime", "4.2", "--", "--runtime"], outside, 1),
            (["inspect-data", "--", "--runtime"], detected, 0),
        ]
        for args, stdout, code in cases:
            with self.subTest(args=args):
                self.assertRun(run_tool(*args, cwd=odd.parent), stdout=stdout, code=code)

    def test_files_and_folders_in_the_order_given(self):
        self.write("f/x.json", json_skeleton("4.2.1"))
        a = self.write("a.json", json_skeleton("4.0.1"))
        b = self.write("b.skel", skel_header("4.3.2"))
        folder = tool_path(self.tmp / "f")
        result = run_tool("inspect-data", tool_path(b), folder, tool_path(a), tool_path(a))
        self.assertRun(result, stdout=stanzas(
            stanza(tool_path(b), "skel", "detected", DETECTED, "4.3.2"),
            stanza(folder + SEP + "x.json", "json", "detected", DETECTED, "4.2.1"),
            stanza(tool_path(a), "json", "detected", DETECTED, "4.0.1"),
            stanza(tool_path(a), "json", "detected", DETECTED, "4.0.1")),
            stderr=summary({"detected": 4}), code=0)

    def test_a_named_file_is_read_whatever_its_name(self):
        # Named on the command line, a file is inspected as it always was,
        # also when a walk would pass it over; a missing one is reported.
        notes = self.write("notes.txt", json_skeleton("4.2.1"))
        atlas = self.write("atlas.json", "{}")
        missing = tool_path(self.tmp / "missing.json")
        result = run_tool("inspect-data", tool_path(notes), tool_path(atlas), missing)
        self.assertRun(result, stdout=stanzas(
            stanza(tool_path(notes), "json", "detected", DETECTED, "4.2.1"),
            stanza(tool_path(atlas), "json", "invalid-data", SCHEMA),
            stanza(missing, "unknown", "file-missing", "Skeleton data file could not be opened.")),
            stderr=summary({"detected": 1, "invalid-data": 1, "file-missing": 1}), code=1)

    def test_folders_without_skeletons(self):
        (self.tmp / "empty").mkdir()
        self.write("other/atlas.json", "{}")
        self.write("other/image.png", "\x89PNG")
        for folder, skipped in [("empty", 0), ("other", 1)]:
            with self.subTest(folder):
                self.assertRun(run_tool("inspect-data", tool_path(self.tmp / folder)),
                               stderr=summary(skipped=skipped), code=1)

    def test_a_path_that_cannot_be_printed_is_left_out(self):
        # Under Wine a name the ANSI code page lacks; natively one that would
        # add report lines of its own.
        unprintable = "\u0436\u0443\u043a" if WINDOWS else "x\nstatus: detected"
        self.write("tree/ok.json", json_skeleton("4.2.1"))
        self.write("tree/" + unprintable + "/hero.json", json_skeleton("4.2.1"))
        folder = tool_path(self.tmp / "tree")
        result = run_tool("inspect-data", folder)
        self.assertRun(result, stdout=stanzas(
            stanza(folder + SEP + "ok.json", "json", "detected", DETECTED, "4.2.1")),
            stderr=lines("A report is left out: a path in %s cannot be printed here; "
                         "--format json prints every path." % folder)
            + summary({"detected": 2}, left_out=1), code=1)

    def test_a_link_loop_is_not_followed(self):
        self.write("tree/a/hero.json", json_skeleton("4.2.1"))
        os.symlink("..", self.tmp / "tree" / "a" / "up")
        os.symlink(self.tmp / "tree", self.tmp / "tree" / "a" / "root")
        folder = tool_path(self.tmp / "tree")
        result = run_tool("inspect-data", folder, timeout=120)
        self.assertRun(result, stdout=stanzas(
            stanza(folder + SEP + "a" + SEP + "hero.json", "json", "detected", DETECTED, "4.2.1")),
            stderr=summary({"detected": 1}), code=0)


    def test_names_are_read_exactly_as_listed(self):
        # Windows drops the dots and blanks at the end of a name in a path
        # ("assets." would read "assets") and takes "con" or "nul" for
        # devices: walked by handle, each name is the file it names.
        self.write("w/assets/hero.json", json_skeleton("4.2.11"))
        self.write("w/assets./hero.json", json_skeleton("4.1.20"))
        self.write("w/assets./old.json", json_skeleton("4.1.20"))
        self.write("w/only./x.json", json_skeleton("4.2.11"))
        self.write("w/blank /x.json", json_skeleton("4.2.11"))
        for name in ["aux.json", "con.skel", "nul.json", "COM1.json"]:
            self.write("w/" + name, json_skeleton("4.2.11"))
        folder = tool_path(self.tmp / "w")
        mismatch = "Spine data version does not match the runtime version 4.2."
        result = run_tool("inspect-data", "--runtime", "4.2", folder)
        self.assertRun(result, stdout=stanzas(*[
            stanza(folder + SEP + path.replace("/", SEP), "json", status, message, version)
            for path, status, message, version in [
                ("COM1.json", "detected", DETECTED, "4.2.11"),
                ("assets/hero.json", "detected", DETECTED, "4.2.11"),
                ("assets./hero.json", "unsupported-version", mismatch, "4.1.20"),
                ("assets./old.json", "unsupported-version", mismatch, "4.1.20"),
                ("aux.json", "detected", DETECTED, "4.2.11"),
                ("blank /x.json", "detected", DETECTED, "4.2.11"),
                ("con.skel", "detected", DETECTED, "4.2.11"),
                ("nul.json", "detected", DETECTED, "4.2.11"),
                ("only./x.json", "detected", DETECTED, "4.2.11")]]),
            stderr=summary({"detected": 7, "unsupported-version": 2}), code=1)

    def test_a_tree_deeper_than_a_path_can_be(self):
        # 2,100 levels natively: the deepest paths pass 4,200 bytes, beyond
        # the 4,096 Linux resolves in one path. Under Wine 300, past the 260
        # characters of a Windows path, as Wine's every open takes time that
        # grows with the depth. Each file is read all the same.
        top, names = deep_tree(self, 300 if WINDOWS else 2100, 100 if WINDOWS else 500)
        folder = tool_path(top)
        result = run_tool("inspect-data", folder, timeout=300)
        self.assertRun(result, stdout=stanzas(*[
            stanza(folder + SEP + name.replace("/", SEP), "json", "detected", DETECTED, "4.2.1")
            for name in names]), stderr=summary({"detected": len(names)}), code=0)

    def test_a_failed_write_stops_the_run(self):
        # Enough reports that output is written in several pieces; the
        # summary counts what was written before the output failed.
        for i in range(3000):
            self.write("tree/%04d.json" % i, json_skeleton("4.2.1"))
        folder = tool_path(self.tmp / "tree")
        if os.path.exists("/dev/full"):
            with open("/dev/full", "wb") as full:
                completed = subprocess.run(tool_command("inspect-data", folder), stdout=full,
                                           stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                           timeout=120, check=False)
            self.assertEqual(completed.stderr, lines(
                "Summary: 0 reports written before the output failed (0 detected, 0 file-missing, "
                "0 invalid-data, 0 unsupported-version), 0 non-skeleton files skipped.",
                "The report could not be written."))
            self.assertEqual(completed.returncode, 1)
        # A reader that goes away after a while: natively SIGPIPE would end
        # the tool, so the tool here ignores it, as a caller may.
        tool = subprocess.Popen(tool_command("inspect-data", folder), stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, stdin=subprocess.DEVNULL,
                                preexec_fn=lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN))
        got = tool.stdout.read(100000)
        tool.stdout.close()
        stderr = tool.stderr.read()
        tool.stderr.close()
        self.assertEqual(tool.wait(timeout=120), 1)
        self.assertTrue(stderr.endswith(lines("The report could not be written.")), stderr)
        written = int(stderr.split(b" ")[1])
        self.assertIn(b" written before the output failed (%d detected," % written, stderr)
        self.assertGreater(written, 0)
        self.assertLess(written, 3000)
        self.assertGreaterEqual(len(got), 64 * 1024)


@unittest.skipIf(WINDOWS, "POSIX FIFOs, links, permissions and file names")
class PosixTreeTest(ToolTestCase):
    def test_a_fifo_in_the_tree_is_never_opened(self):
        # Opening it would wait for a writer that never comes.
        self.write("tree/a.json", json_skeleton("4.2.1"))
        os.mkfifo(self.tmp / "tree" / "b.json")
        os.symlink("/dev/zero", self.tmp / "tree" / "c.skel")
        folder = str(self.tmp / "tree")
        not_a_file = "Skeleton data file is not a regular file."
        self.assertRun(run_tool("inspect-data", folder, timeout=30), stdout=stanzas(
            stanza(folder + "/a.json", "json", "detected", DETECTED, "4.2.1"),
            stanza(folder + "/b.json", "unknown", "file-missing", not_a_file),
            stanza(folder + "/c.skel", "unknown", "file-missing", not_a_file)),
            stderr=summary({"detected": 1, "file-missing": 2}), code=1)

    def test_links_to_files_are_followed_links_to_folders_are_not(self):
        self.write("real/hero.json", json_skeleton("4.2.1"))
        (self.tmp / "tree").mkdir()
        os.symlink(self.tmp / "real", self.tmp / "tree" / "folder-link")
        os.symlink(self.tmp / "real" / "hero.json", self.tmp / "tree" / "file-link.json")
        os.symlink(self.tmp / "nothing.json", self.tmp / "tree" / "dangling.json")
        folder = str(self.tmp / "tree")
        self.assertRun(run_tool("inspect-data", folder), stdout=stanzas(
            stanza(folder + "/dangling.json", "unknown", "file-missing",
                   "Skeleton data file could not be opened."),
            stanza(folder + "/file-link.json", "json", "detected", DETECTED, "4.2.1")),
            stderr=summary({"detected": 1, "file-missing": 1}), code=1)

    def test_an_unreadable_folder_is_reported(self):
        self.write("tree/a/hero.json", json_skeleton("4.2.1"))
        self.write("tree/secret/hidden.json", json_skeleton("4.2.1"))
        self.write("tree/z.json", json_skeleton("4.2.1"))
        os.chmod(self.tmp / "tree" / "secret", 0)
        self.addCleanup(os.chmod, self.tmp / "tree" / "secret", stat.S_IRWXU)
        folder = str(self.tmp / "tree")
        command = [str(BINARY), "inspect-data", folder]
        if os.geteuid() == 0:
            # Permissions do not stop root: read as nobody.
            if not shutil.which("setpriv"):
                self.skipTest("needs setpriv to read as another user")
            os.chmod(self.tmp, 0o755)
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        self.assertRun(run_command(command), stdout=stanzas(
            stanza(folder + "/a/hero.json", "json", "detected", DETECTED, "4.2.1"),
            stanza(folder + "/secret", "unknown", "file-missing", "Folder could not be read."),
            stanza(folder + "/z.json", "json", "detected", DETECTED, "4.2.1")),
            stderr=summary({"detected": 2, "file-missing": 1}), code=1)

    def test_a_deep_tree_with_few_descriptors(self):
        # Folders above are closed when descriptors run short, and opened
        # again on the way back up: nothing is skipped.
        top, names = deep_tree(self, 600, 50)
        result = run_command(["prlimit", "--nofile=24", str(BINARY), "inspect-data", str(top)],
                             timeout=300)
        self.assertRun(result, stdout=stanzas(*[
            stanza(str(top) + "/" + name, "json", "detected", DETECTED, "4.2.1")
            for name in names]), stderr=summary({"detected": len(names)}), code=0)

    @unittest.skipIf("san" in BINARY.parent.name, "a sanitizer reserves more address space")
    def test_out_of_memory_is_said_never_a_crash(self):
        # Under ever larger limits of address space the tool either runs to
        # its end or says "Out of memory." with exit code 1: never an abort.
        # With --runtime auto, the search beside the walk, and its walk of
        # its own past the reports kept: a declaration at the end of the
        # walk, which reports wait for unjudged, and a lockfile read first,
        # which they are judged by and withheld until the search agrees.
        # What it writes is a whole JSON document all the same.
        for i in range(40000):
            self.write("tree/many/%s%05d.json" % ("n" * 200, i), "")
            self.write("judged/many/%s%05d.json" % ("n" * 200, i), json_skeleton("4.2.11"))
        self.write("tree/package.json",
                   '{"dependencies": {"@esotericsoftware/spine-player": "4.2.43"}}')
        self.write("judged/package-lock.json", json.dumps({"lockfileVersion": 3, "packages": {
            "": {"dependencies": {"@esotericsoftware/spine-core": "4.2.43"}},
            "node_modules/@esotericsoftware/spine-core": {"version": "4.2.43"}}}))
        auto = ["--runtime", "auto", "--format", "json"]
        for options, folder, most in [([], "tree", 64), (auto, "tree", 160),
                                      (auto, "judged", 160)]:
            command = [str(BINARY), "inspect-data"] + options + [str(self.tmp / folder)]
            complete = run_command(command, timeout=120)
            self.assertEqual(complete.code, 1 if folder == "tree" else 0)
            said = 0
            for megabytes in range(4, most, 2 if most == 64 else 4):
                with self.subTest(options=options, folder=folder, megabytes=megabytes):
                    result = run_command(["prlimit", "--as=%d" % (megabytes << 20)] + command,
                                         timeout=120)
                    if b"error while loading shared libraries" in result.stderr:
                        continue  # too little even to start
                    if result.code == 1 and result.stderr == lines("Out of memory."):
                        said += 1
                    else:
                        self.assertEqual((result.code, result.stderr),
                                         (complete.code, complete.stderr))
                    if "--format" in options:
                        json.loads(result.stdout)
            self.assertGreater(said, 0)

    def test_a_folder_mounted_inside_itself_is_walked_once(self):
        if os.geteuid() != 0 or not shutil.which("unshare"):
            self.skipTest("needs root and unshare for a private bind mount")
        self.write("tree/a.json", json_skeleton("4.2.1"))
        (self.tmp / "tree" / "loop").mkdir()
        tree = str(self.tmp / "tree")
        script = 'mount --bind "$1" "$1/loop" && exec "$2" inspect-data "$1"'
        result = run_command(["unshare", "--mount", "--propagation", "private", "sh", "-c", script,
                              "sh", tree, str(BINARY)], timeout=60)
        if result.code != 0 and b"mount" in result.stderr:
            self.skipTest("bind mounts are not permitted here")
        self.assertRun(result, stdout=stanzas(
            stanza(tree + "/a.json", "json", "detected", DETECTED, "4.2.1")),
            stderr=summary({"detected": 1}), code=0)

    def test_a_pipe_named_with_others(self):
        # Named on the command line, a pipe is read, as it always was.
        hero = self.write("hero.json", json_skeleton("4.2.1"))
        fifo = self.tmp / "piped.skel"
        os.mkfifo(fifo)
        writer = threading.Thread(target=lambda: fifo.write_bytes(skel_header("4.0.1").encode()))
        writer.start()
        self.assertRun(run_tool("inspect-data", hero, fifo), stdout=stanzas(
            stanza(str(hero), "json", "detected", DETECTED, "4.2.1"),
            stanza(str(fifo), "skel", "detected", DETECTED, "4.0.1")),
            stderr=summary({"detected": 2}), code=0)
        writer.join()


if __name__ == "__main__":
    unittest.main()
