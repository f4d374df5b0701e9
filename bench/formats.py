"""inspect-data's report formats on the asset tree of bench/tree.py: the
size each writes per report, and its time against text, the repetitions of
all formats taken in turns in the same run.

The tree is checked twice: as it is, where most skeletons are detected, and
against --runtime 4.2, where most are problems, which the CI formats write
out in full. The tool runs from the current folder, as a CI job does from
the repository root, so the CI formats make each path repository-relative.

  formats.py --tool T [--windows-tool T.exe --wine W] [--work DIR] [--runs N]
"""

import re
import statistics
import subprocess
from pathlib import Path

import tree

FORMATS = ["text", "json", "github", "junit", "gitlab"]
SUMMARY = re.compile(rb"Summary: (\d+) reports? \((\d+) detected")


def output_of(command):
    completed = subprocess.run(command, capture_output=True, check=False)
    counts = SUMMARY.search(completed.stderr)
    reports, detected = (int(counts.group(1)), int(counts.group(2))) if counts else (0, 0)
    return len(completed.stdout), reports, reports - detected


def compare(title, command_of, runs):
    """Median wall time of each format, the formats taken in turns."""
    times = {fmt: [] for fmt in FORMATS}
    for _ in range(runs):
        for fmt in FORMATS:
            times[fmt].append(tree.wall_ms(command_of(fmt)))
    text_ms = statistics.median(times["text"])
    _, reports, problems = output_of(command_of("text"))
    print("%s: %d reports, %d of them problems (median of %d runs in turns)"
          % (title, reports, problems, runs))
    print("  %-8s %10s %14s %10s %8s" % ("format", "bytes", "bytes/report", "ms", "x text"))
    for fmt in FORMATS:
        size, _, _ = output_of(command_of(fmt))
        ms = statistics.median(times[fmt])
        print("  %-8s %10d %14.1f %10.1f %8.2f" % (fmt, size, size / max(reports, 1), ms,
                                                 ms / text_ms))
    print()


def main():
    args = tree.tool_arguments(__doc__).parse_args()

    assets = tree.made(Path(args.work).resolve() / "assets", tree.asset_tree)
    for runtime in [[], ["--runtime", "4.2"]]:
        title = "inspect-data <tree>" + "".join(" " + word for word in runtime)
        compare("native, " + title,
                lambda fmt, r=runtime: [args.tool, "inspect-data", *r, "--format", fmt,
                                        str(assets)],
                args.runs)
        if args.windows_tool:
            compare("under Wine, " + title,
                    lambda fmt, r=runtime: [args.wine, args.windows_tool, "inspect-data", *r,
                                            "--format", fmt, tree.windows_path(assets)],
                    max(5, args.runs // 2))


if __name__ == "__main__":
    main()
