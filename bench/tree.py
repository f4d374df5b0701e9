"""inspect-data over whole asset trees, beside what it cannot beat and what
it replaces, in the same run with the repetitions taken in turns:

- the floor: a program that walks the same tree and reads the first 4 KiB of
  each file named like a skeleton, and does nothing else (bench/ReadHeads),
  on one thread, and on as many threads as the tool reads with, while the
  walk goes on: the floor of the whole machine;
- the loop a build script would otherwise run: inspect-data once per file.

Two trees are generated here: about 1,500 files (JSON exports of the 3.8 and
4.x shape from a few KB to 700 KB, binary .skel files, atlas and settings
JSON that are no skeletons, images and atlas pages, in nested folders), and
100,000 files of the same kinds and shapes, smaller, in a scratch folder
that is removed afterwards. Each is timed warm (the files in the page
cache); run as root, the big one also cold, the page cache dropped before
each repetition. Peak memory is taken on 10 files and on 100,000; and one
binary skeleton beside `head -c 259`, which reads as much of it.

  tree.py --tool T --floor F [--windows-tool T.exe --windows-floor F.exe --wine W]
          [--work DIR] [--runs N]
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import tempfile
import time
from pathlib import Path

from measure import run_once

GENERATOR = "4"  # bump to make trees anew when their shape changes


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


def asset_tree(root, characters=1100, small=False):
    """About 1,500 files named like skeletons, 1,100 of them skeletons, for
    1,100 characters; the small shape keeps skeletons of 3 to 12 KB, so
    that 100,000 files fit a scratch folder."""
    rng = random.Random(20261212)
    versions = ["3.8.99", "3.8.75", "4.0.64", "4.1.24", "4.2.11", "4.2.35"]
    for i in range(characters):
        folder = root / ("world%d" % (i % 7)) / ("set%02d" % (i % 23)) / ("char%05d" % i)
        folder.mkdir(parents=True, exist_ok=True)
        version = rng.choice(versions)
        if i % 4 == 3:
            size = rng.randrange(5_000, 12_000) if small else rng.randrange(20_000, 400_000)
            (folder / ("char%05d.skel" % i)).write_bytes(skeleton_binary(rng, version, size))
        else:
            size = (rng.randrange(3_000, 12_000) if small else
                    rng.choice([rng.randrange(3_000, 60_000)] * 6 + [rng.randrange(200_000, 700_000)]))
            (folder / ("char%05d.json" % i)).write_text(skeleton_json(rng, version, size))
        (folder / ("char%05d.atlas" % i)).write_text("char.png\nsize: 512,512\n")
        (folder / ("char%05d.png" % i)).write_bytes(rng.randbytes(2000))
        if i % 3 == 0:
            frames = {"f%d.png" % f: {"frame": {"x": f, "y": f, "w": 9, "h": 9}} for f in range(40)}
            (folder / ("char%05d-atlas.json" % i)).write_text(json.dumps({"frames": frames}))
        if i % 11 == 0:
            (folder / "settings.json").write_text(json.dumps({"spine": version, "scale": 1}))


def small_tree(root, count):
    for i in range(count):
        folder = root / ("f%03d" % (i // 100))
        folder.mkdir(parents=True, exist_ok=True)
        (folder / ("s%05d.json" % i)).write_text(
            '{"skeleton":{"spine":"4.2.11"},"bones":[{"name":"root"}]}')


def deep_tree(root, depth):
    """A folder `depth` levels deep, "d" inside "d", with a skeleton at the
    bottom, made through folder handles: its paths pass what Linux takes."""
    folder = os.open(root, os.O_RDONLY)
    try:
        for _ in range(depth):
            os.mkdir("d", dir_fd=folder)
            inner = os.open("d", os.O_RDONLY, dir_fd=folder)
            os.close(folder)
            folder = inner
        fd = os.open("x.json", os.O_WRONLY | os.O_CREAT, 0o644, dir_fd=folder)
        os.write(fd, b'{"skeleton":{"spine":"4.2.11"},"bones":[{"name":"root"}]}')
        os.close(fd)
    finally:
        os.close(folder)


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


def tool_arguments(description):
    """The arguments the tree benchmarks share: the tools, where the trees
    are kept, and how many runs."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--windows-tool")
    parser.add_argument("--wine")
    parser.add_argument("--work", default="build/bench-trees")
    parser.add_argument("--runs", type=int, default=20)
    return parser


def wall_ms(command):
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return (time.perf_counter() - start) * 1000.0


def drop_caches():
    subprocess.run(["sync"], check=True)
    Path("/proc/sys/vm/drop_caches").write_text("3\n")


def can_drop_caches():
    try:
        drop_caches()
        return True
    except OSError:
        return False


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def compare(title, commands, runs, cold=False):
    """Median wall time of each command, the repetitions taken in turns;
    cold: the page cache dropped before each. The first command is the
    tool, the second and third its floors."""
    times = {name: [] for name in commands}
    for _ in range(runs):
        for name, command in commands.items():
            if command is None:
                continue
            if cold:
                drop_caches()
            times[name].append(wall_ms(command))
    medians = {name: statistics.median(t) for name, t in times.items() if t}
    tool = next(iter(commands))
    print(title)
    for name, ms in medians.items():
        ratio = "" if name == tool else "  inspect-data is %.2fx this" % (medians[tool] / ms)
        print("  %-46s %10.1f ms%s" % (name, ms, ratio))
    print("  (%d runs each, in turns)" % runs)
    print()
    return medians


def tree_commands(tool, floor, tree, prefix=(), path=str):
    return {
        "inspect-data <tree>": [*prefix, tool, "inspect-data", path(tree)],
        "first 4 KiB of each, one thread (floor)": [*prefix, floor, path(tree)],
        "first 4 KiB of each, the tool's threads (floor)": [*prefix, floor, "--parallel",
                                                            path(tree)],
    }


def single_file(tool, tree, runs):
    """One binary skeleton: start-up is most of it."""
    skel = next(p for p in sorted(tree.rglob("*.skel")))
    commands = {"inspect-data <one .skel>": [tool, "inspect-data", str(skel)],
                "head -c 259 <one .skel> (floor)": ["head", "-c", "259", str(skel)]}
    compare("one binary skeleton (%d bytes), native" % skel.stat().st_size, commands, runs)


def main():
    parser = tool_arguments(__doc__)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--windows-floor")
    parser.add_argument("--big", type=int, default=100_000,
                        help="files named like skeletons in the big tree (0: none)")
    args = parser.parse_args()

    work = Path(args.work).resolve()
    tree = made(work / "assets", asset_tree)
    files = skeleton_files(tree)
    size = sum(os.path.getsize(f) for f in files)
    print("tree: %d files named like skeletons (%.1f MB) in %s\n" % (len(files), size / 1e6, tree))

    warm = compare("native, warm", tree_commands(args.tool, args.floor, tree), args.runs)
    loop = ["sh", "-c", 'for f; do "$0" inspect-data "$f" >/dev/null; done', args.tool, *files]
    loop_ms = statistics.median(wall_ms(loop) for _ in range(3))
    print("  inspect-data once per file (loop): %.1f ms, %.1fx inspect-data <tree>\n" %
          (loop_ms, loop_ms / warm["inspect-data <tree>"]))
    if args.windows_tool:
        compare("under Wine, warm",
                tree_commands(args.windows_tool, args.windows_floor, tree, (args.wine,),
                              windows_path), max(3, args.runs // 4))
    single_file(args.tool, tree, args.runs * 5)

    print("peak memory of inspect-data <tree> (GNU time)")
    for count in (10, 10_000):
        small = made(work / ("small-%d" % count), lambda root, n=count: small_tree(root, n))
        _, peak, _ = run_once([args.tool, "inspect-data", str(small)])
        print("  %6d files: %8.1f MiB" % (count, peak / 1024.0))
    for depth in (10, 2000):
        deep = made(work / ("deep-%d" % depth), lambda root, n=depth: deep_tree(root, n))
        _, peak, _ = run_once([args.tool, "inspect-data", str(deep)])
        print("  %6d folders deep: %8.1f MiB" % (depth, peak / 1024.0))
    print()

    if args.big:
        # 1,100 characters give about 1,500 files named like skeletons.
        characters = args.big * 1100 // 1567
        scratch = Path(tempfile.mkdtemp(prefix="hbk-bench-", dir=work))
        try:
            big = scratch / "assets"
            big.mkdir()
            asset_tree(big, characters, small=True)
            count = len(skeleton_files(big))
            print("big tree: %d files named like skeletons in %s\n" % (count, big))
            runs = max(3, args.runs // 4)
            compare("native, warm, %d files" % count, tree_commands(args.tool, args.floor, big),
                    runs)
            if can_drop_caches():
                compare("native, cold (page cache dropped before each), %d files" % count,
                        tree_commands(args.tool, args.floor, big), runs, cold=True)
            else:
                print("native, cold: not measured: dropping the page cache needs root "
                      "(/proc/sys/vm/drop_caches)\n")
            if args.windows_tool:
                compare("under Wine, warm, %d files" % count,
                        tree_commands(args.windows_tool, args.windows_floor, big, (args.wine,),
                                      windows_path), 3)
            _, peak, _ = run_once([args.tool, "inspect-data", str(big)])
            print("peak memory of inspect-data <tree> on %d files: %.1f MiB\n" %
                  (count, peak / 1024.0))
        finally:
            subprocess.run(["rm", "-rf", str(scratch)], check=False)


if __name__ == "__main__":
    main()
