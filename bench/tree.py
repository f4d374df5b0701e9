"""inspect-data over a whole asset tree, beside what it cannot beat and what
it replaces, in the same run with the repetitions taken in turns:

- the floor: a program that walks the same tree and reads the first 4 KiB of
  each file named like a skeleton, and does nothing else (bench/ReadHeads);
- the loop a build script would otherwise run: inspect-data once per file.

The tree is generated here: JSON exports of the 3.8 and 4.x shape from a few
KB to 700 KB, binary .skel files, atlas and settings JSON that are no
skeletons, images and atlas pages, in nested folders. Peak memory is taken
on a tree of 10 files and on one of 10,000.

  tree.py --tool T --floor F [--windows-tool T.exe --windows-floor F.exe --wine W]
          [--work DIR] [--runs N]
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import time
from pathlib import Path

from measure import run_once

GENERATOR = "3"  # bump to make trees anew when their shape changes


def skeleton_json(rng, version, size):
    """A JSON export of about `size` bytes, in the order Spine writes it."""
    bones = [{"name": "root"}] + [
        {"name": "bone%d" % i, "parent": "root", "length": round(rng.uniform(5, 90), 2),
         "rotation": round(rng.uniform(-180, 180), 2)} for i in range(1, 12)]
    skins = ({"default": {}} if version.startswith("3.")
             else [{"name": "default", "attachments": {}}])
    document = {"skeleton": {"hash": "%012x" % rng.getrandbits(48), "spine": version,
                             "x": -120.5, "y": -8, "width": 241, "height": 312,
                             "images": "./images/", "audio": ""},
                "bones": bones, "slots": [{"name": "slot%d" % i, "bone": "bone%d" % (i % 11 + 1)}
                                          for i in range(12)],
                "skins": skins, "animations": {}}
    text = json.dumps(document, separators=(",", ":"))
    frames = []
    while len(text) + 40 * len(frames) < size:
        frames.append({"time": round(rng.uniform(0, 9), 4), "value": round(rng.uniform(-90, 90), 2)})
    document["animations"] = {"idle": {"bones": {"bone1": {"rotate": frames}}}}
    return json.dumps(document, separators=(",", ":"))


def skeleton_binary(rng, version, size):
    hash_text = b"%012x" % rng.getrandbits(48)
    head = bytes([len(hash_text) + 1]) + hash_text + bytes([len(version) + 1]) + version.encode()
    return head + rng.randbytes(max(0, size - len(head)))


def asset_tree(root):
    """About 1,500 files named like skeletons, 1,100 of them skeletons."""
    rng = random.Random(20261212)
    versions = ["3.8.99", "3.8.75", "4.0.64", "4.1.24", "4.2.11", "4.2.35"]
    for i in range(1100):
        folder = root / ("world%d" % (i % 7)) / ("set%02d" % (i % 23)) / ("char%04d" % i)
        folder.mkdir(parents=True, exist_ok=True)
        version = rng.choice(versions)
        if i % 4 == 3:
            size = rng.randrange(20_000, 400_000)
            (folder / ("char%04d.skel" % i)).write_bytes(skeleton_binary(rng, version, size))
        else:
            size = rng.choice([rng.randrange(3_000, 60_000)] * 6 + [rng.randrange(200_000, 700_000)])
            (folder / ("char%04d.json" % i)).write_text(skeleton_json(rng, version, size))
        (folder / ("char%04d.atlas" % i)).write_text("char.png\nsize: 512,512\n")
        (folder / ("char%04d.png" % i)).write_bytes(rng.randbytes(2000))
        if i % 3 == 0:
            frames = {"f%d.png" % f: {"frame": {"x": f, "y": f, "w": 9, "h": 9}} for f in range(40)}
            (folder / ("char%04d-atlas.json" % i)).write_text(json.dumps({"frames": frames}))
        if i % 11 == 0:
            (folder / "settings.json").write_text(json.dumps({"spine": version, "scale": 1}))


def small_tree(root, count):
    for i in range(count):
        folder = root / ("f%03d" % (i // 100))
        folder.mkdir(parents=True, exist_ok=True)
        (folder / ("s%05d.json" % i)).write_text(
            '{"skeleton":{"spine":"4.2.11"},"bones":[{"name":"root"}]}')


def made(root, build):
    """The tree at `root`, made unless it is there from an earlier run."""
    marker = root / (".generator-" + GENERATOR)
    if not marker.exists():
        subprocess.run(["rm", "-rf", str(root)], check=True)
        root.mkdir(parents=True)
        build(root)
        marker.write_text("")
    return root


def skeleton_files(root):
    return sorted(str(p) for p in root.rglob("*")
                  if p.is_file() and p.name.lower().endswith((".json", ".skel", ".skel.bytes")))


def wall_ms(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return (time.perf_counter() - start) * 1000.0


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def compare(title, tool, floor, loop, runs, loop_runs):
    """Median wall time of each, the repetitions in turns."""
    times = {"tool": [], "floor": [], "loop": []}
    for i in range(runs):
        times["tool"].append(wall_ms(tool))
        times["floor"].append(wall_ms(floor))
        if i < loop_runs:
            times["loop"].append(wall_ms(loop))
    tool_ms, floor_ms, loop_ms = (statistics.median(times[k]) for k in ("tool", "floor", "loop"))
    print(title)
    print("  %-44s %10.1f ms" % ("read the first 4 KiB of each (floor)", floor_ms))
    print("  %-44s %10.1f ms  %6.2fx the floor" % ("inspect-data <tree>", tool_ms, tool_ms / floor_ms))
    print("  %-44s %10.1f ms  %6.1fx inspect-data <tree>" % ("inspect-data once per file (loop)",
                                                             loop_ms, loop_ms / tool_ms))
    print("  (%d runs each in turns, the loop %d)" % (runs, loop_runs))
    print()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--windows-tool")
    parser.add_argument("--windows-floor")
    parser.add_argument("--wine")
    parser.add_argument("--work", default="build/bench-trees")
    parser.add_argument("--runs", type=int, default=20)
    args = parser.parse_args()

    work = Path(args.work).resolve()
    tree = made(work / "assets", asset_tree)
    files = skeleton_files(tree)
    size = sum(os.path.getsize(f) for f in files)
    print("tree: %d files named like skeletons (%.1f MB) in %s\n" % (len(files), size / 1e6, tree))

    loop = ["sh", "-c", 'for f; do "$0" inspect-data "$f" >/dev/null; done', args.tool, *files]
    compare("native", [args.tool, "inspect-data", str(tree)], [args.floor, str(tree)], loop,
            args.runs, 3)
    if args.windows_tool:
        compare("under Wine", [args.wine, args.windows_tool, "inspect-data", windows_path(tree)],
                [args.wine, args.windows_floor, windows_path(tree)],
                ["sh", "-c", 'exe=$1; shift; for f; do "$0" "$exe" inspect-data "$f" >/dev/null; '
                 'done', args.wine, args.windows_tool] + [windows_path(f) for f in files],
                max(3, args.runs // 4), 1)

    print("peak memory of inspect-data <tree> (GNU time)")
    for count in (10, 10_000):
        small = made(work / ("small-%d" % count), lambda root, n=count: small_tree(root, n))
        _, peak, _ = run_once([args.tool, "inspect-data", str(small)])
        print("  %6d files: %8.1f MiB" % (count, peak / 1024.0))


if __name__ == "__main__":
    main()
