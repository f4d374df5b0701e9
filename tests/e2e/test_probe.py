"""The probe command through the real executable, against a fake Spine (the
test suite's child program copied as Spine.com) that prints, exits or
sleeps as told."""

import os
import resource
import shutil
import signal
import struct
import subprocess
import time
import unittest
from pathlib import Path

from harness import (BINARY, ToolTestCase, child_text, command_env, fake_spine_env, lines,
                     printed_path, process_gone, read_pid, run_command, run_tool, start_tool,
                     tool_path, WINDOWS)

AVAILABLE = "message: Spine CLI probe succeeded."
UNRECOGNIZED = "message: Process started, but its output was not recognized as Spine."
TIMED_OUT = "message: Spine was detected, but the version probe timed out."
FAILURE_CODE = "message: Spine was detected, but the process returned a failure code."
STOPPED_EARLY = ("message: The process was stopped at the time limit before it printed a Spine "
                 "version.")
NO_EXECUTABLE = lines("The supplied path does not contain a Spine executable.")
INVALID_TIMEOUT = lines("Invalid timeout.")


class ProbeStatusTest(ToolTestCase):
    def test_every_status_from_a_real_child(self):
        cases = [
            ("launcher and starting line",
             ["out=Spine Launcher 4.2.1\\r\\n", "out=Starting: Spine 4.2.35 Professional\\r\\n",
              "exit=0"], [],
             ["status: available", "launcher: 4.2.1", "editor: 4.2.35",
              "edition: Professional", AVAILABLE], 0),
            ("edition is kept untrimmed", ["out=Spine 4.2.35 Basic  ", "exit=0"], [],
             ["status: available", "editor: 4.2.35", "edition: Basic  ", AVAILABLE], 0),
            ("version on standard error", ["err=Spine Launcher 4.1.9\\n", "exit=0"], [],
             ["status: available", "launcher: 4.1.9", AVAILABLE], 0),
            ("time limit with a unit suffix", ["out=Launching:Spine 4.0.1", "exit=0"], ["1500ms"],
             ["status: available", "editor: 4.0.1", AVAILABLE], 0),
            ("timed out after the version", ["out=Spine 4.2.35\\n", "sleep=60000"], ["500"],
             ["status: observed-but-timed-out", "editor: 4.2.35", TIMED_OUT], 1),
            ("failure code", ["out=Spine 4.2.35\\n", "exit=1"], [],
             ["status: launch-failed", "editor: 4.2.35", FAILURE_CODE], 1),
            ("unrecognised output", ["out=Hello from something else\\n", "exit=0"], [],
             ["status: unrecognized-output", UNRECOGNIZED], 1),
            ("timed out without a version", ["out=loading\\n", "sleep=60000"], ["300"],
             ["status: unrecognized-output", STOPPED_EARLY], 1),
            ("timed out before printing anything", ["sleep=60000"], ["300"],
             ["status: unrecognized-output", STOPPED_EARLY], 1),
        ]
        spine = self.fake_spine()
        for name, operations, extra, expected, code in cases:
            with self.subTest(name):
                result = run_tool("probe", tool_path(spine.parent), *extra,
                                  env=fake_spine_env(*operations))
                self.assertRun(result, stdout=lines(b"path: " + printed_path(spine),
                                                           *expected), code=code)

    def test_output_of_the_kinds_spine_prints(self):
        # Launcher banners, update checks, editor lines and errors, each line
        # ended as the platform's Spine ends it.
        eol = "\r\n" if WINDOWS else "\n"
        cases = [
            ("update check before the editor line",
             ["Spine Launcher 3.8.81",
              "Esoteric Software LLC (C) 2013-2020 | http://esotericsoftware.com",
              "Windows 10 Enterprise x86 10.0", "Up to date: Spine 3.8.82",
              "Spine 3.8.82 Professional",
              "NVIDIA Corporation, GeForce RTX 2060 SUPER/PCIe/SSE2, 4.6.0 NVIDIA 442.19"], 0,
             ["status: available", "launcher: 3.8.81", "editor: 3.8.82",
              "edition: Professional", AVAILABLE], 0),
            ("a version on an error line is no editor",
             ["ERROR: Unable to start: Spine 3.8.99", "ERROR: An unexpected error has occurred:",
              "java.lang.RuntimeException: Unable to start", "\tat spine.Main.main(Main.java:41)"],
             0, ["status: unrecognized-output", UNRECOGNIZED], 1),
            ("pre-release editor",
             ["Spine Launcher 3.6.32", "Mac OS X x86_64 10.12.6", "Java 1.7.0_51 Esoteric Software",
              "64-bit Server VM", "Spine 3.7.15-beta Professional", "Loading 3.7.15-beta..."], 0,
             ["status: available", "launcher: 3.6.32", "editor: 3.7.15",
              "edition: Professional", AVAILABLE], 0),
            ("legacy launcher with launching and starting lines",
             ["Spine Launcher 3.5.12", "Launching: Spine 3.5.51 Essential",
              "Starting: Spine 3.5.51 Essential"], 0,
             ["status: available", "launcher: 3.5.12", "editor: 3.5.51", "edition: Essential",
              AVAILABLE], 0),
            ("launcher banner without an editor line",
             ["Spine Launcher 4.2.18", "Esoteric Software LLC (C) 2013-2024", "Up to date."], 0,
             ["status: available", "launcher: 4.2.18", AVAILABLE], 0),
            ("editor version ending its line",
             ["Spine 4.2.35", "Professional"], 0,
             ["status: available", "editor: 4.2.35", AVAILABLE], 0),
            ("error output without a version",
             ["ERROR: Unable to start Spine.", "java.lang.OutOfMemoryError: Java heap space"], 1,
             ["status: unrecognized-output", UNRECOGNIZED], 1),
        ]
        spine = self.fake_spine()
        for name, printed, exit_code, expected, code in cases:
            with self.subTest(name):
                output = "".join(line + eol for line in printed)
                result = run_tool("probe", tool_path(spine.parent),
                                  env=fake_spine_env("out=" + child_text(output),
                                                     "exit=%d" % exit_code))
                self.assertRun(result, stdout=lines(b"path: " + printed_path(spine), *expected),
                               code=code)

    def test_the_edition_never_adds_a_report_line(self):
        # Each of these ends a line for some reader: Python's splitlines
        # would read a second status line after the real one.
        breakers = ["\\x0b", "\\x0c", "\\x1c", "\\x1d", "\\x1e", "\\x00", "\\x1b", "\\x7f",
                    "\\xc2\\x85", "\\xe2\\x80\\xa8", "\\xe2\\x80\\xa9"]
        spine = self.fake_spine()
        expected = lines(b"path: " + printed_path(spine), "status: launch-failed", "editor: 4.2.35",
                         "edition: Pro", FAILURE_CODE)
        for breaker in breakers:
            with self.subTest(breaker=breaker):
                result = run_tool("probe", tool_path(spine),
                                  env=fake_spine_env("out=Spine 4.2.35 Pro%sstatus: available\\n"
                                                     % breaker, "exit=1"))
                self.assertRun(result, stdout=expected, code=1)
                self.assertEqual(len(result.stdout.decode("utf-8", "replace").splitlines()), 5)

    def test_launch_failure(self):
        # No program on either platform: on Windows an image with the DOS
        # and PE signatures of a program for no machine, natively an empty
        # file.
        image = b"MZ" + bytes(58) + struct.pack("<I", 64) + b"PE\0\0" + bytes(260)
        spine = self.write("Spine/Spine.com", image if WINDOWS else b"")
        message = ("CreateProcessW failed: 193" if WINDOWS  # ERROR_BAD_EXE_FORMAT
                   else "posix_spawn failed: 13")         # EACCES: not executable
        self.assertRun(run_tool("probe", tool_path(spine)),
                       stdout=lines(b"path: " + printed_path(spine),
                                           "status: launch-failed", "message: " + message),
                       code=1)

    def test_child_cannot_write_to_the_tools_own_outputs(self):
        # A hostile child writes a report line to every handle it holds
        # beside its own standard ones; the tool's outputs are none of them.
        spine = self.fake_spine()
        result = run_tool("probe", tool_path(spine.parent),
                          env=fake_spine_env("write-inherited=status: available\\r\\n",
                                             "out=Spine 4.2.35\\n", "exit=1"))
        self.assertRun(result, stdout=lines(b"path: " + printed_path(spine),
                                            "status: launch-failed", "editor: 4.2.35",
                                            FAILURE_CODE),
                       code=1)

    def test_long_line_without_break(self):
        spine = self.fake_spine()
        result = run_tool("probe", tool_path(spine),
                          env=fake_spine_env("out=Spine 4.2.35 ", "flood=2000000", "exit=0"))
        self.assertEqual(result.code, 0)
        report = result.stdout.split(b"\r\n" if WINDOWS else b"\n")
        self.assertEqual(report[1], b"status: available")
        self.assertEqual(report[2], b"editor: 4.2.35")
        # The output is kept to its first MiB; the edition is the rest of it.
        self.assertEqual(len(report[3]), len(b"edition: ") + (1 << 20) - len(b"Spine 4.2.35 "))


NOT_WINDOWS_PROGRAM = "message: The file is not a Windows program."
FOLDER_TOO_LONG = ("message: The working folder is too long: Windows starts a program only in "
                   "a folder of at most 258 characters.")


@unittest.skipUnless(WINDOWS, "what Windows starts, and where")
class WindowsStartTest(ToolTestCase):
    def test_only_a_windows_program_is_started(self):
        # Wine would run a Unix program itself, outside the job, and leave
        # it running; Windows would start none of these either.
        started = self.tmp / "started.pid"
        script = ("#!/bin/sh\necho $$ > '%s'\necho Spine 4.2.35\n"
                  "exec sleep 300 </dev/null >/dev/null 2>&1\n" % started)
        cases = [("a Unix script", script), ("an empty file", ""),
                 ("text", "Spine 4.2.35\r\n"), ("one byte", "M"), ("the other order", "ZM\0\0")]
        for name, content in cases:
            with self.subTest(name):
                spine = self.write(name + "/Spine.com", content)
                spine.chmod(0o755)
                result = run_tool("probe", tool_path(spine.parent))
                pid = read_pid(started, patience=1) if started.exists() else None
                if pid is not None:
                    os.kill(pid, signal.SIGKILL)
                    started.unlink()
                self.assertRun(result, stdout=lines(b"path: " + printed_path(spine),
                                                    "status: launch-failed", NOT_WINDOWS_PROGRAM),
                               code=1)
                self.assertIsNone(pid)

    def folder_of_length(self, length):
        """A folder below the test's own whose Windows path has `length`
        characters."""
        folder = Path(os.path.realpath(self.tmp))
        left = length - len(tool_path(folder))
        while left > 0:
            size = min(200, left - 1)
            if left - 1 - size == 1:  # a separator alone cannot end the path
                size -= 1
            folder /= "d" * size
            left -= size + 1
        self.assertEqual(len(tool_path(folder)), length)
        return folder

    def test_folder_too_long_to_work_in(self):
        # Windows keeps a working folder with a backslash at its end in
        # 260 characters with the terminating null; Wine's CreateProcessW
        # overruns its memory on a longer one.
        for length in [259, 260, 385, 1100]:
            with self.subTest(length=length):
                spine = self.fake_spine(self.folder_of_length(length) / "Spine.com")
                marker = spine.parent / "started.txt"
                result = run_tool("probe", tool_path(spine.parent),
                                  env=fake_spine_env("pid=" + tool_path(marker),
                                                     "out=Spine 4.2.35", "exit=0"))
                self.assertRun(result, stdout=lines(b"path: " + printed_path(spine),
                                                    "status: launch-failed", FOLDER_TOO_LONG),
                               code=1)
                self.assertFalse(marker.exists())


def wine_processes(windows_path):
    """The Linux ids of the running processes Wine started from this
    program (their command line begins with its Windows path)."""
    found = []
    for entry in Path("/proc").iterdir():
        try:
            command = (entry / "cmdline").read_bytes()
            state = (entry / "stat").read_text().rpartition(")")[2].split()[0]
        except (OSError, ValueError, IndexError):
            continue
        if command.startswith(windows_path.encode()) and state != "Z":
            found.append(int(entry.name))
    return found


@unittest.skipUnless(WINDOWS, "Ctrl-C as Wine delivers it")
class WindowsInterruptTest(ToolTestCase):
    def test_ctrl_c_ends_the_child_tree_and_the_tool(self):
        # Wine turns SIGINT into CTRL_C_EVENT. The tool ends the job, and
        # with it the child and its grandchild, then itself with
        # STATUS_CONTROL_C_EXIT (0xC000013A), of which a Linux caller of
        # wine sees the low byte: 58.
        spine = self.fake_spine()
        self.addCleanup(lambda: [os.kill(pid, signal.SIGKILL)
                                 for pid in wine_processes(tool_path(spine))])
        grandchild = self.tmp / "grandchild.pid"
        env = fake_spine_env("grandchild=60000," + tool_path(grandchild), "out=Spine 4.2.35\\n",
                             "sleep=60000")
        tool = start_tool("probe", tool_path(spine.parent), "60000", env=env)
        self.addCleanup(lambda: tool.poll() is None and tool.kill())
        self.assertIsNotNone(read_pid(grandchild))
        self.assertEqual(len(wine_processes(tool_path(spine))), 2)
        tool.send_signal(signal.SIGINT)
        stdout, stderr = tool.communicate(timeout=60)
        self.assertEqual((tool.returncode, stdout, stderr), (58, b"", b""))
        for _ in range(1000):
            if not wine_processes(tool_path(spine)):
                break
            time.sleep(0.01)
        self.assertEqual(wine_processes(tool_path(spine)), [])


class ProbeResolutionTest(ToolTestCase):
    def test_paths_that_resolve(self):
        com = self.fake_spine("a/Spine.com")
        self.fake_spine("a/Spine.exe")
        only_exe = self.fake_spine("b/Spine.exe")
        app = self.fake_spine("c/Spine.app/Spine.com")
        env = fake_spine_env("out=Spine 4.2.35", "exit=0")
        cases = [
            ("folder", tool_path(com.parent), com),
            ("folder ending in a separator", tool_path(com.parent) + ("\\" if WINDOWS else "/"),
             com),
            (".exe with a .com sibling", tool_path(self.tmp / "a/Spine.exe"), com),
            (".exe alone", tool_path(only_exe), only_exe),
            (".app folder", tool_path(app.parent), app),
        ]
        for name, argument, resolved in cases:
            with self.subTest(name):
                self.assertRun(run_tool("probe", argument, env=env),
                               stdout=lines(b"path: " + printed_path(resolved),
                                                   "status: available", "editor: 4.2.35",
                                                   AVAILABLE))

    def test_names_windows_reads_as_spine_exe(self):
        # Windows reads all of these as Spine.exe, which gives way to the
        # Spine.com beside it; a Linux file system tells them apart, and each
        # runs as itself there.
        names = ["SPINE.EXE", "Spine.Exe", "Spine.exe.", "Spine.exe ", "spine.exe. ."]
        self.fake_spine("Spine/Spine.com")
        self.fake_spine("Spine/Spine.exe")
        if not WINDOWS:
            for name in names:
                self.fake_spine("Spine/" + name)
        folder = self.tmp / "Spine"
        started = self.tmp / "started.txt"
        env = fake_spine_env("self=" + tool_path(started), "out=Spine 4.2.35", "exit=0")
        for name in names:
            with self.subTest(name=name):
                result = run_tool("probe", tool_path(folder) + ("\\" if WINDOWS else "/") + name,
                                  env=env)
                if WINDOWS:
                    printed = printed_path(folder) + b"\\" + name.split(".")[0].encode() + b".com"
                    runs = "spine.com"
                else:
                    printed = printed_path(folder / name)
                    runs = name.lower()
                self.assertRun(result, stdout=lines(b"path: " + printed, "status: available",
                                                    "editor: 4.2.35", AVAILABLE))
                self.assertTrue(started.read_text(encoding="utf-8").rstrip("\n").lower()
                                .endswith(runs))
                started.unlink()

    @unittest.skipUnless(not WINDOWS, "the Linux table")
    def test_linux_launcher_scripts(self):
        # Spine on Linux is an unpacked folder started by its script.
        script = "#!/bin/sh\n[ \"$1\" = --version ] || exit 3\necho 'Spine Launcher 4.2.18'\n"
        cases = [("Spine.sh", ["Spine.sh", "SpineTrial.sh"]),
                 ("SpineTrial.sh", ["SpineTrial.sh", "Spine.com"])]
        for resolved, files in cases:
            with self.subTest(resolved):
                folder = self.tmp / resolved / "Spine"
                for name in files:
                    self.write(folder / name, script).chmod(0o755)
                self.assertRun(run_tool("probe", folder),
                               stdout=lines(b"path: " + printed_path(folder / resolved),
                                            "status: available", "launcher: 4.2.18", AVAILABLE))

    def test_relative_path_is_printed_absolute(self):
        spine = self.fake_spine("tools/Spine/Spine.com")
        self.assertRun(run_tool("probe", "Spine", cwd=self.tmp / "tools",
                                env=fake_spine_env("out=Spine 4.2.35", "exit=0")),
                       stdout=lines(b"path: " + printed_path(spine), "status: available",
                                           "editor: 4.2.35", AVAILABLE))

    def test_non_ascii_folder(self):
        spine = self.fake_spine("caf\u00e9 \u20ac/Spine.com")
        self.assertRun(run_tool("probe", tool_path(spine.parent),
                                env=fake_spine_env("out=Spine 4.2.35", "exit=0")),
                       stdout=lines(b"path: " + printed_path(spine), "status: available",
                                           "editor: 4.2.35", AVAILABLE))

    @unittest.skipUnless(WINDOWS, "POSIX paths are bytes and always print")
    def test_path_the_code_page_cannot_print(self):
        # A relative path made absolute picks up the current folder's name,
        # which code page 1252 cannot represent: one sentence, exit 1, and
        # no partial report.
        spine = self.fake_spine("\u0436/Spine.com")
        self.assertRun(run_tool("probe", "Spine.com", cwd=spine.parent,
                                env=fake_spine_env("out=Spine 4.2.35", "exit=0")),
                       stderr=lines("A path cannot be converted between text and the "
                                    "file-system code page."),
                       code=1)

    def test_paths_without_an_executable(self):
        self.fake_spine("exe-only/Spine.exe")
        (self.tmp / "empty").mkdir()
        (self.tmp / "nested/Spine.com").mkdir(parents=True)
        for argument in ["exe-only", "empty", "nested", "missing", "missing/Spine.exe"]:
            with self.subTest(argument):
                self.assertRun(run_tool("probe", tool_path(self.tmp / argument)),
                               stderr=NO_EXECUTABLE, code=1)

    def test_missing_executable_wins_over_an_invalid_timeout(self):
        self.assertRun(run_tool("probe", tool_path(self.tmp / "missing"), "abc"),
                       stderr=NO_EXECUTABLE, code=1)


class ProbeTimeoutArgumentTest(ToolTestCase):
    def test_invalid_timeouts_start_nothing(self):
        spine = self.fake_spine()
        marker = self.tmp / "started"
        env = fake_spine_env("pid=" + tool_path(marker), "out=Spine 4.2.35", "exit=0")
        for timeout in ["abc", "", "-", "+", " ", "99999999999999999999", "-99999999999999999999"]:
            with self.subTest(timeout=timeout):
                self.assertRun(run_tool("probe", tool_path(spine), timeout, env=env),
                               stderr=INVALID_TIMEOUT, code=2)
                self.assertFalse(marker.exists())

    def test_arguments_after_the_timeout_are_ignored(self):
        spine = self.fake_spine()
        self.assertRun(run_tool("probe", tool_path(spine), "  5000", "extra", "more",
                                env=fake_spine_env("out=Spine 4.2.35", "exit=0")),
                       stdout=lines(b"path: " + printed_path(spine), "status: available",
                                           "editor: 4.2.35", AVAILABLE))


INTERRUPTIONS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT]


def children(pid):
    """The ids of a native process's children; none for one that has gone."""
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as listed:
            return [int(child) for child in listed.read().split()]
    except FileNotFoundError:
        return []


def descendants(pid):
    """The ids of a native process's children, theirs, and so on."""
    found = []
    for child in children(pid):
        found += [child] + descendants(child)
    return found


def process_name(pid):
    """The name the system knows a process by (what pkill -x compares); None
    for one that has gone."""
    try:
        with open("/proc/%d/comm" % pid) as comm:
            return comm.read().rstrip("\n")
    except FileNotFoundError:
        return None


def dispositions(ignored=(), defaults=()):
    """A preexec_fn that leaves the tool with these signals ignored and
    these at their default, whatever the test runner itself inherited, and
    makes no core file (SIGQUIT)."""
    def prepare():
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        for number in defaults:
            signal.signal(number, signal.SIG_DFL)
        for number in ignored:
            signal.signal(number, signal.SIG_IGN)
    return prepare


@unittest.skipIf(WINDOWS, "POSIX signals and shell; process_tests covers the Windows child")
class ProbeChildTest(ToolTestCase):
    """What the native tool's child gets from it and leaves behind."""

    def pids(self, *files):
        """The ids the fake Spine wrote; whatever still runs when the test
        ends is killed, so that a failure leaves nothing behind."""
        found = [read_pid(f) for f in files]
        self.assertNotIn(None, found)
        for pid in found:
            self.addCleanup(lambda p=pid: process_gone(p, 0) or os.kill(p, signal.SIGKILL))
        return found

    def test_interruption_kills_the_child_and_ends_the_tool_by_it(self):
        spine = self.fake_spine()
        for number in INTERRUPTIONS:
            with self.subTest(signal=number.name):
                child = self.tmp / (number.name + "-child.pid")
                grandchild = self.tmp / (number.name + "-grandchild.pid")
                daemon = self.tmp / (number.name + "-daemon.pid")
                env = fake_spine_env("pid=" + str(child), "grandchild=60000," + str(grandchild),
                                     "daemon=60000," + str(daemon), "out=Spine 4.2.35\\n",
                                     "sleep=60000")
                tool = start_tool("probe", spine.parent, "60000", env=env,
                                  preexec_fn=dispositions(defaults=INTERRUPTIONS))
                pids = self.pids(child, grandchild, daemon)
                tool.send_signal(number)
                stdout, _ = tool.communicate(timeout=60)
                self.assertEqual(tool.returncode, -number)
                self.assertEqual(stdout, b"")
                for pid in pids:
                    self.assertTrue(process_gone(pid), pid)

    def test_a_tool_killed_outright_takes_its_child_along(self):
        # SIGKILL cannot be caught; the supervisor sees the tool's end of
        # their socket close and kills what the run started.
        spine = self.fake_spine()
        child, grandchild, daemon = (self.tmp / name for name in ("child", "grandchild", "daemon"))
        env = fake_spine_env("pid=" + str(child), "grandchild=60000," + str(grandchild),
                             "daemon=60000," + str(daemon), "out=Spine 4.2.35\\n", "sleep=60000")
        tool = start_tool("probe", spine.parent, "60000", env=env)
        pids = self.pids(child, grandchild, daemon)
        tool.kill()
        tool.communicate(timeout=60)
        for pid in pids:
            self.assertTrue(process_gone(pid), pid)

    def sleeping_spine(self, *before_sleep):
        """A Spine.sh that writes down its id, prints a launcher version, runs
        these commands and sleeps for five minutes as that id."""
        folder = self.tmp / "sleeper"
        lines_ = ["#!/bin/sh", 'echo $$ > "$PID_FILE"', 'echo "Spine Launcher 4.2.1"',
                  *before_sleep, "exec sleep 300"]
        self.write(folder / "Spine.sh", "\n".join(lines_) + "\n").chmod(0o755)
        return folder

    def test_a_kill_of_the_tools_group_leaves_the_supervisor_to_end_the_run(self):
        # A CI job cancelled, `timeout -s KILL`: SIGKILL to the tool's whole
        # process group, of which the supervisor is no member.
        folder = self.sleeping_spine()
        pid_file = self.tmp / "timeout.pid"
        result = run_command(["timeout", "-s", "KILL", "1", str(BINARY), "probe", str(folder),
                              "20000"], env={"PID_FILE": str(pid_file)})
        pid, = self.pids(pid_file)
        self.assertEqual((result.code, result.stdout), (-signal.SIGKILL, b""))
        self.assertTrue(process_gone(pid))

        pid_file = self.tmp / "group.pid"
        tool = start_tool("probe", folder, "20000", env={"PID_FILE": str(pid_file)},
                          preexec_fn=os.setpgrp)
        pid, = self.pids(pid_file)
        os.killpg(tool.pid, signal.SIGKILL)
        stdout, _ = tool.communicate(timeout=60)
        self.assertEqual((tool.returncode, stdout), (-signal.SIGKILL, b""))
        self.assertTrue(process_gone(pid))

    def test_a_kill_of_every_process_named_like_the_tool_leaves_the_supervisor(self):
        # `pkill -9 -x halbrook-cli`, kept to this run's processes: the tool
        # and everything below it whose name is the tool's.
        folder = self.sleeping_spine()
        pid_file = self.tmp / "child.pid"
        tool = start_tool("probe", folder, "20000", env={"PID_FILE": str(pid_file)})
        pid, = self.pids(pid_file)
        named = [p for p in [tool.pid] + descendants(tool.pid)
                 if process_name(p) == BINARY.name[:15]]
        for each in named:
            os.kill(each, signal.SIGKILL)
        tool.communicate(timeout=60)
        self.assertTrue(process_gone(pid))

    def test_a_child_that_kills_its_supervisor_is_killed_by_the_tool(self):
        # The tool kills the child and its group itself, at once, and knows
        # them gone; the child ended by a kill reads exit code 1. The child
        # waits until the supervisor has surely told the tool its id.
        folder = self.sleeping_spine("sleep 1", "kill -KILL $PPID")
        pid_file = self.tmp / "child.pid"
        started = time.monotonic()
        result = run_tool("probe", folder, "20000", env={"PID_FILE": str(pid_file)})
        pid, = self.pids(pid_file)
        self.assertRun(result, stdout=lines(b"path: " + printed_path(folder / "Spine.sh"),
                                            "status: launch-failed", "launcher: 4.2.1",
                                            FAILURE_CODE), code=1)
        self.assertLess(time.monotonic() - started, 15)  # not at the limit
        self.assertTrue(process_gone(pid))

    def test_a_stopped_tool_keeps_its_time_limit(self):
        # Stopped halfway through its limit for longer than the rest of it,
        # the tool ends as soon as it is continued, not once the rest has
        # run again. Two seconds after the child has started, the tool is
        # surely past the start and counting.
        folder = self.sleeping_spine()
        pid_file = self.tmp / "child.pid"
        tool = start_tool("probe", folder, "4000", env={"PID_FILE": str(pid_file)})
        pid, = self.pids(pid_file)
        time.sleep(2)
        os.kill(tool.pid, signal.SIGSTOP)
        time.sleep(3)
        continued = time.monotonic()
        os.kill(tool.pid, signal.SIGCONT)
        stdout, _ = tool.communicate(timeout=60)
        # With the rest of the limit run again, the end would come 2 s later.
        self.assertLess(time.monotonic() - continued, 1)
        self.assertEqual(tool.returncode, 1)
        self.assertEqual(stdout, lines(b"path: " + printed_path(folder / "Spine.sh"),
                                       "status: observed-but-timed-out", "launcher: 4.2.1",
                                       TIMED_OUT))
        self.assertTrue(process_gone(pid))

    @unittest.skipUnless(shutil.which("unshare"), "needs unshare")
    def test_pid_1_of_a_pid_namespace_ends_by_the_signal(self):
        # `docker run` without --init, then `docker stop`. The system drops
        # a signal at its default that PID 1 raises; the tool ends with the
        # status the signal would have given, 128 + 15, and prints nothing.
        if run_command(["unshare", "-p", "-f", "--mount-proc", "true"]).code != 0:
            self.skipTest("unshare of a PID namespace is not permitted here")
        folder = self.sleeping_spine()
        pid_file = self.tmp / "child.pid"  # an id inside the namespace
        unshare = subprocess.Popen(["unshare", "-p", "-f", "--mount-proc", str(BINARY), "probe",
                                    str(folder), "20000"], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, env=command_env({"PID_FILE": str(pid_file)}),
                                   preexec_fn=dispositions(defaults=INTERRUPTIONS))
        self.addCleanup(lambda: unshare.poll() is None and unshare.kill())
        self.assertIsNotNone(read_pid(pid_file))
        tool, = children(unshare.pid)
        # The script writes its id down before it becomes the sleep.
        until = time.monotonic() + 30
        inside = []
        while not inside and time.monotonic() < until:
            inside = [p for p in descendants(tool) if process_name(p) == "sleep"]
            time.sleep(0.01)
        self.assertEqual(len(inside), 1)
        os.kill(tool, signal.SIGTERM)
        stdout, stderr = unshare.communicate(timeout=60)
        self.assertEqual((unshare.returncode, stdout, stderr), (128 + signal.SIGTERM, b"", b""))
        self.assertTrue(process_gone(inside[0]))

    def test_an_ignored_interruption_stays_ignored(self):
        spine = self.fake_spine()
        started, go_on = self.tmp / "started", self.tmp / "go-on"
        env = fake_spine_env("pid=" + str(started), "wait-file=" + str(go_on),
                             "out=Spine 4.2.35", "exit=0")
        tool = start_tool("probe", spine.parent, "60000", env=env,
                          preexec_fn=dispositions(ignored=[signal.SIGHUP]))
        self.pids(started)
        tool.send_signal(signal.SIGHUP)
        go_on.write_text("\n")
        stdout, _ = tool.communicate(timeout=60)
        self.assertEqual(tool.returncode, 0)
        self.assertEqual(stdout, lines(b"path: " + printed_path(spine), "status: available",
                                       "editor: 4.2.35", AVAILABLE))

    def test_daemon_the_child_starts_is_gone_after_the_probe(self):
        # It leaves the child's process group with setsid; holding the
        # channel, it keeps the probe going until the limit.
        spine = self.fake_spine()
        for operation in ["daemon", "detached-daemon"]:
            with self.subTest(operation):
                daemon = self.tmp / (operation + ".pid")
                env = fake_spine_env("out=Spine 4.2.35\\n", operation + "=60000," + str(daemon),
                                     "exit=0")
                result = run_tool("probe", spine.parent, "1500", env=env)
                pid, = self.pids(daemon)
                self.assertRun(result, stdout=lines(b"path: " + printed_path(spine),
                                                    "status: available", "editor: 4.2.35",
                                                    AVAILABLE))
                self.assertTrue(process_gone(pid))

    def group_joiner(self):
        """A Spine.sh whose program, once it has printed a version, joins the
        process group of its parent's parent and writes down its id."""
        folder = self.tmp / "joiner"
        script = ("#!/bin/sh\necho 'Spine 4.2.35'\n"
                  "exec perl -e 'setpgrp(0, getpgrp(getppid())); open(my $f, \">\", $ARGV[0]) "
                  "or die; print $f \"$$\\n\"; close $f; sleep 300' \"$PID_FILE\"\n")
        self.write(folder / "Spine.sh", script).chmod(0o755)
        return folder

    def test_a_child_that_joins_the_tools_group_is_killed_at_the_limit(self):
        folder = self.group_joiner()
        pid_file = self.tmp / "joiner.pid"
        result = run_tool("probe", folder, "1000", env={"PID_FILE": str(pid_file)},
                          preexec_fn=os.setpgrp)
        pid, = self.pids(pid_file)
        self.assertRun(result, stdout=lines(b"path: " + printed_path(folder / "Spine.sh"),
                                            "status: observed-but-timed-out", "editor: 4.2.35",
                                            TIMED_OUT), code=1)
        self.assertTrue(process_gone(pid))

    def test_a_child_that_joins_the_tools_group_leaves_the_tool_interruptible(self):
        folder = self.group_joiner()
        for number in [signal.SIGINT, signal.SIGTERM]:
            with self.subTest(signal=number.name):
                pid_file = self.tmp / (number.name + ".pid")

                def prepare():
                    os.setpgrp()
                    dispositions(defaults=INTERRUPTIONS)()
                tool = start_tool("probe", folder, "60000", env={"PID_FILE": str(pid_file)},
                                  preexec_fn=prepare)
                pid, = self.pids(pid_file)
                tool.send_signal(number)
                stdout, _ = tool.communicate(timeout=60)
                self.assertEqual(tool.returncode, -number)
                self.assertEqual(stdout, b"")
                self.assertTrue(process_gone(pid))

    def test_the_callers_own_processes_outlive_the_run(self):
        # The caller's subshell ends during the run; its "sleep" is handed
        # on, but it is not the run's to kill.
        spine = self.fake_spine()
        pid_file = self.tmp / "callers.pid"
        script = ('(sleep 303 >/dev/null 2>&1 & echo $! > "$1"; sleep 1) & '
                  'exec "$0" probe "$2" 5000')
        result = run_command(["sh", "-c", script, str(BINARY), str(pid_file), str(spine.parent)],
                             env=fake_spine_env("out=Spine 4.2.35\\n", "sleep=2500", "exit=0"))
        pid, = self.pids(pid_file)
        self.assertRun(result, stdout=lines(b"path: " + printed_path(spine), "status: available",
                                            "editor: 4.2.35", AVAILABLE))
        self.assertFalse(process_gone(pid, 0))

    def test_a_daemon_goes_however_few_descriptors_are_left(self):
        def few_descriptors():
            resource.setrlimit(resource.RLIMIT_NOFILE, (7, 7))
        spine = self.fake_spine()
        daemon = self.tmp / "daemon.pid"
        result = run_tool("probe", spine.parent, "5000", preexec_fn=few_descriptors,
                          env=fake_spine_env("daemon=60000," + str(daemon),
                                             "out=Spine 4.2.35\\n", "exit=0"))
        pid, = self.pids(daemon)
        self.assertRun(result, stdout=lines(b"path: " + printed_path(spine), "status: available",
                                            "editor: 4.2.35", AVAILABLE))
        self.assertTrue(process_gone(pid))

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("unshare"), "hides /proc as root")
    @unittest.skipIf("ASAN_OPTIONS" in os.environ, "LeakSanitizer itself needs /proc")
    def test_a_daemon_goes_without_proc(self):
        # With /proc hidden, the daemon is found by asking about each
        # process id, which takes a second or more: it lets go of the output,
        # so that the run ends well before its limit.
        spine = self.fake_spine()
        daemon = self.tmp / "daemon.pid"
        script = 'mount -t tmpfs none /proc && exec "$0" probe "$1" 20000'
        result = run_command(["unshare", "--mount", "--propagation", "private", "sh", "-c", script,
                              str(BINARY), str(spine.parent)],
                             env=fake_spine_env("detached-daemon=60000," + str(daemon),
                                                "out=Spine 4.2.35\\n", "exit=0"))
        pid, = self.pids(daemon)
        self.assertRun(result, stdout=lines(b"path: " + printed_path(spine), "status: available",
                                            "editor: 4.2.35", AVAILABLE))
        self.assertTrue(process_gone(pid))

    def test_caller_that_ignores_sigchld(self):
        # The ignored disposition survives exec, as this shows.
        ignore = dispositions(ignored=[signal.SIGCHLD])
        status = run_command(["grep", "^SigIgn:", "/proc/self/status"], preexec_fn=ignore)
        self.assertTrue(int(status.stdout.split()[1], 16) & (1 << (signal.SIGCHLD - 1)))

        spine = self.fake_spine()
        result = run_tool("probe", spine.parent, "5000", preexec_fn=ignore,
                          env=fake_spine_env("out=Spine 4.2.35", "exit=0"))
        self.assertRun(result, stdout=lines(b"path: " + printed_path(spine), "status: available",
                                            "editor: 4.2.35", AVAILABLE))

    def test_child_reading_input_leaves_the_callers_list_alone(self):
        folders = [self.fake_spine(name + "/Spine.com").parent for name in ("a", "b", "c")]
        script = 'printf "%s\\n" "$@" | while read d; do "$0" probe "$d"; done'
        result = run_command(["sh", "-c", script, str(BINARY)] + [str(f) for f in folders],
                             env=fake_spine_env("cat", "out=Spine 4.2.35", "exit=0"))
        expected = b"".join(lines(b"path: " + printed_path(f / "Spine.com"), "status: available",
                                  "editor: 4.2.35", AVAILABLE) for f in folders)
        self.assertRun(result, stdout=expected)


if __name__ == "__main__":
    unittest.main()
