"""inspect-data --runtime auto beside --runtime 4.2 on the asset tree of
bench/tree.py, in a project that declares its runtime in a package.json and
a package-lock.json of 5 MB (thousands of packages, as a web game's has),
the repetitions taken in turns, with what the search costs alone (natively:
detect-runtime on the project, and on its lockfile only); and the peak
memory of the search on a project of 10 files and on one of 10,000.

  runtime.py --tool T [--windows-tool T.exe --wine W] [--work DIR] [--runs N]
"""

import json
import random
import statistics
from pathlib import Path

import tree
from measure import run_once


def lockfile(size):
    """A package-lock.json of about `size` bytes whose project depends on
    spine-pixi-v8 4.2.43 among a few thousand other packages."""
    rng = random.Random(20261213)
    packages = {"": {"name": "game", "version": "1.0.0",
                     "dependencies": {"@esotericsoftware/spine-pixi-v8": "^4.2.0",
                                      "pixi.js": "^8.1.0"}}}
    text_size = 0
    i = 0
    while text_size < size:
        name = "dep-%05d" % i
        entry = {"version": "%d.%d.%d" % (rng.randrange(9), rng.randrange(30), rng.randrange(60)),
                 "resolved": "https://registry.npmjs.org/%s/-/%s-1.0.0.tgz" % (name, name),
                 "integrity": "sha512-" + "%0128x" % rng.getrandbits(512),
                 "dependencies": {"dep-%05d" % rng.randrange(max(1, i)): "^1.0.0"}}
        packages["node_modules/" + name] = entry
        text_size += len(json.dumps(entry)) + len(name) + 30
        i += 1
    packages["node_modules/@esotericsoftware/spine-pixi-v8"] = {"version": "4.2.43"}
    packages["node_modules/@esotericsoftware/spine-core"] = {"version": "4.2.43"}
    return json.dumps({"name": "game", "version": "1.0.0", "lockfileVersion": 3,
                       "requires": True, "packages": packages}, indent=2)


def project(root, build_assets):
    build_assets(root / "assets")
    (root / "package.json").write_text(json.dumps(
        {"name": "game", "dependencies": {"@esotericsoftware/spine-pixi-v8": "^4.2.0"}}))
    (root / "package-lock.json").write_text(lockfile(5_000_000))


def compare(title, auto, fixed, runs, alone=()):
    """`alone`: (label, command) pairs of parts of the search, timed in the
    same turns."""
    times = {"auto": [], "fixed": []}
    times.update({label: [] for label, _ in alone})
    for _ in range(runs):
        times["auto"].append(tree.wall_ms(auto))
        times["fixed"].append(tree.wall_ms(fixed))
        for label, command in alone:
            times[label].append(tree.wall_ms(command))
    fixed_ms = statistics.median(times["fixed"])
    print(title)
    print("  %-48s %10.1f ms" % ("inspect-data --runtime 4.2 <project>", fixed_ms))
    for label in ["auto"] + [label for label, _ in alone]:
        shown = "inspect-data --runtime auto <project>" if label == "auto" else label
        ms = statistics.median(times[label])
        print("  %-48s %10.1f ms  %.2fx --runtime 4.2" % (shown, ms, ms / fixed_ms))
    print("  (%d runs each, in turns)\n" % runs)


def main():
    args = tree.tool_arguments(__doc__).parse_args()

    work = Path(args.work).resolve()
    root = tree.made(work / "project", lambda r: project(r, tree.asset_tree))
    lock = root / "package-lock.json"
    print("project: the asset tree and a package-lock.json of %.1f MB in %s\n" %
          (lock.stat().st_size / 1e6, root))
    compare("native, warm", [args.tool, "inspect-data", "--runtime", "auto", str(root)],
            [args.tool, "inspect-data", "--runtime", "4.2", str(root)], args.runs,
            [("detect-runtime <project>", [args.tool, "detect-runtime", str(root)]),
             ("detect-runtime <package-lock.json>", [args.tool, "detect-runtime", str(lock)])])
    if args.windows_tool:
        path = tree.windows_path(root)
        compare("under Wine, warm",
                [args.wine, args.windows_tool, "inspect-data", "--runtime", "auto", path],
                [args.wine, args.windows_tool, "inspect-data", "--runtime", "4.2", path],
                max(3, args.runs // 4))

    print("peak memory of inspect-data --runtime auto <project> (GNU time)")
    for count in (10, 10_000):
        small = tree.made(work / ("project-%d" % count),
                          lambda r, n=count: project(r, lambda a: tree.small_tree(a, n)))
        _, peak, _ = run_once([args.tool, "inspect-data", "--runtime", "auto", str(small)])
        print("  %6d files: %8.1f MiB" % (count, peak / 1024.0))
    print()


if __name__ == "__main__":
    main()
