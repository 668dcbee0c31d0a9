#!/usr/bin/env python3
"""Quendro against a bare Qt window of the same shape, in one private Xvfb.

Runs the program (A) and the baseline (B) alternately, A B A B ..., after a
warm-up pair, each run timed from outside by xprobe (bench/xprobe.c), and
prints min / median / max per metric, the ratio of the medians (Quendro /
baseline) and PASS or FAIL for each target. The big folders' series adds
`ls -l` of the same folder as a third, A B L A B L ... Started by
bench/run.sh, which builds both programs first.

Each series is one function (SERIES); each target is one Target, whose text
the table shows and whose check gives PASS or FAIL. The table goes to
bench/results/, one dated file a run, and with every run's raw figures to
results.md and results.json in the build folder.
"""

import argparse
import contextlib
import datetime
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from typing import Callable

# The tests' private X server, session bus, strace's logs and the forms'
# layout (tests/support/quendro_test, on PYTHONPATH from bench/run.sh).
from quendro_test import session_bus
from quendro_test.folders import private_user_folders
from quendro_test.strace import FileAccesses
from quendro_test.ui_layout import center
from quendro_test.xvfb import Xvfb

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RESULTS = os.path.join(SOURCE, "bench", "results")

# Window-relative centres of the main window's buttons, "Scegli file" and
# "INFO"; the baseline puts its buttons at the same places.
MAIN_FORM = os.path.join(SOURCE, "src", "Unit1.ui")
CHOOSE_BUTTON = "%d,%d" % center(MAIN_FORM, "Button1")
INFO_BUTTON = "%d,%d" % center(MAIN_FORM, "Button3")
CAPTION_TICK_MS = 70       # the animated caption's timer
KEY_EVERY_MS = 20          # a key to the Open dialog this often while it lists a big folder
LATE_AFTER_HIDING = 40     # s: rest measured again this long after the info box is hidden
ALL_BUT_WINDOWS = "start,dialog,info,opens,bigfolders"


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", required=True, help="build folder holding src/quendro and bench/")
    p.add_argument("--runs", type=int, default=10, help="measured runs of each program per series (default 10)")
    p.add_argument("--dialog-runs", type=int, default=20,
                   help="measured runs of each program per folder in the dialog series (default 20)")
    p.add_argument("--idle", type=float, default=10, help="seconds of rest measured per run (default 10)")
    p.add_argument("--info-runs", type=int, default=3, help="runs with the info box showing (default 3)")
    p.add_argument("--big-runs", type=int, default=5,
                   help="measured runs of each program per folder in the big folders' series (default 5)")
    p.add_argument("--big-sizes", default="10000,100000",
                   help="files in the big folders (default 10000,100000)")
    p.add_argument("--only", default=ALL_BUT_WINDOWS,
                   help="comma-separated series: start, dialog, info, opens, bigfolders, windows "
                        "(default all but windows)")
    p.add_argument("--windows-build", help="the Windows build (scripts/windows.sh) for the windows series")
    p.add_argument("--display", type=int, help="X display number to try first (default: any free)")
    p.add_argument("--lang", default="it_IT.UTF-8", help="the programs' LANG (default it_IT.UTF-8)")
    p.add_argument("--program", help="the program to measure (default: the build's src/quendro)")
    p.add_argument("--baseline", help="the baseline (default: the build's bench/quendro_baseline)")
    p.add_argument("--out", help="folder for results.json and results.md (default: the build folder)")
    p.add_argument("--results", default=RESULTS,
                   help="folder for the run's dated table (default bench/results)")
    return p.parse_args()


class SessionBus:
    """A private D-Bus session bus (quendro_test/session_bus.py), with no
    services to start."""

    def __init__(self, folder):
        try:
            self.process, self.address = session_bus.start(folder)
        except RuntimeError as error:
            sys.exit(f"bench: {error}")

    def stop(self):
        self.process.terminate()
        self.process.wait(5)


def figures_of(output):
    """xprobe's figures from its output, a "name=value" a line; numbers as
    numbers."""
    figures = {}
    for line in output.splitlines():
        key, _, value = line.partition("=")
        try:
            figures[key] = float(value)
        except ValueError:
            figures[key] = value
    return figures


def probe(xprobe, env, command, probe_args, cwd):
    """Runs one program under xprobe; returns its figures, or None on failure."""
    result = subprocess.run([xprobe] + probe_args + ["--"] + command, cwd=cwd, env=env,
                            capture_output=True, text=True, timeout=180)
    figures = figures_of(result.stdout)
    if result.returncode != 0:
        sys.stderr.write(f"bench: {' '.join(command)}: {result.stderr.strip()}\n")
        return None
    return figures


def alternate(label, runs, measure, sides=2):
    """A warm-up pair, then A B A B ...; returns ([A figures], [B figures]),
    or one list more for each side more."""
    results = tuple([] for _ in range(sides))
    for i in range(runs + 1):
        for side in range(sides):
            figures = measure(side)
            if i > 0 and figures is not None:
                results[side].append(figures)
        print(f"  {label}: {i}/{runs}", end="\r", file=sys.stderr, flush=True)
    print(file=sys.stderr)
    return results


def make_folders(root):
    small = os.path.join(root, "dieci")
    large = os.path.join(root, "duemila")
    os.makedirs(small)
    os.makedirs(large)
    for i in range(1, 11):
        with open(os.path.join(small, f"documento{i:02}.txt"), "w") as f:
            f.write(f"riga di testo {i}\n")
    # No extensions: a type can only be told by reading the file.
    for i in range(1, 2001):
        with open(os.path.join(large, f"documento{i:04}"), "w") as f:
            f.write(f"riga di testo {i}\n" * 8)
    return small, large


# The big folders: empty files, as many as asked, with names that end in
# digits (natural sorting compares them as numbers) and no extension, or with
# the suffixes of what fills download folders, photo libraries and source trees.
SUFFIXES = ["jpg", "png", "pdf", "txt", "mp3", "docx", "odt", "zip", "tar.gz", "html", "c", "h",
            "py", "json", "mkv", "xlsx"]
STEMS = ["IMG_", "scansione ", "Relazione-", "traccia", "bozza_", "file"]


def make_big_folders(root, sizes):
    """[(size, label, folder)] of both kinds for each size."""
    folders = []
    for size in sizes:
        width = len(str(size))
        plain = os.path.join(root, f"senza-estensione-{size}")
        mixed = os.path.join(root, f"misti-{size}")
        os.makedirs(plain)
        os.makedirs(mixed)
        for i in range(1, size + 1):
            os.close(os.open(os.path.join(plain, f"documento{i:0{width}}"), os.O_CREAT | os.O_WRONLY, 0o644))
            name = f"{STEMS[i % len(STEMS)]}{i}.{SUFFIXES[i % len(SUFFIXES)]}"
            os.close(os.open(os.path.join(mixed, name), os.O_CREAT | os.O_WRONLY, 0o644))
        folders.append((size, f"{size:,} files without extensions", plain))
        folders.append((size, f"{size:,} files with common suffixes", mixed))
    return folders


def time_ls(env, folder):
    """`ls -l` of the folder, its output thrown away: the floor, one status
    per file and the names sorted."""
    start = time.perf_counter()
    result = subprocess.run(["ls", "-l", folder], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter() - start) * 1000
    return {"ls_ms": elapsed} if result.returncode == 0 else None


def load_average():
    """The 1-minute load average: how busy the machine was besides the bench."""
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


def stats(values):
    values = [v for v in values if isinstance(v, float)]
    if not values:
        return None
    return min(values), statistics.median(values), max(values)


def fmt(value, unit):
    if value is None:
        return "—"
    if unit == "MiB":
        return f"{value / 1024:.1f}"
    if unit in ("ms", "%") and value < 10:
        return f"{value:.2f}" if value else "0"
    return f"{value:.0f}"


def span(s, unit):
    if s is None:
        return "—"
    return f"{fmt(s[0], unit)} / **{fmt(s[1], unit)}** / {fmt(s[2], unit)}"


# ---- targets ---------------------------------------------------------------

@dataclass(frozen=True)
class Target:
    """What a figure must meet: the text the table shows, and the check that
    gives PASS or FAIL, made together. met(sa, sb, ratio): sa and sb are
    (min, median, max) of Quendro's runs and of the baseline's (None without
    a baseline), ratio the ratio of their medians (None without one)."""
    text: str
    met: Callable


def ratio_at_most(bound):
    """The ratio of medians at most bound, written as the table shows it ("1.10")."""
    limit = float(bound)
    return Target(f"≤ {bound}×", lambda sa, sb, ratio: ratio is not None and ratio <= limit)


def median_at_most(limit, unit):
    """Quendro's median at most limit, in unit."""
    return Target(f"≤ {limit:g}{'' if unit == '%' else ' '}{unit}", lambda sa, sb, ratio: sa[1] <= limit)


# Every run of Quendro's 0.
NONE = Target("0", lambda sa, sb, ratio: sa[2] == 0)

# Quendro's median no more than the baseline's largest run: what the bare
# baseline shows under Wine is Wine's own (its threads wake the same in both),
# and varies from run to run; a timer of the program's own would lift every
# run above it.
WITHIN_BASELINE = Target("≤ baseline", lambda sa, sb, ratio: sb is not None and sa[1] <= sb[2])


class Table:
    def __init__(self):
        self.rows = []
        self.verdicts = []

    def add(self, name, unit, a, b=None, target=None):
        """a, b: lists of values of Quendro and the baseline."""
        sa, sb = stats(a), stats(b or [])
        ratio = None
        if sa and sb and sb[1] > 0:
            ratio = sa[1] / sb[1]
        verdict = ""
        if target is not None:
            verdict = "PASS" if sa is not None and target.met(sa, sb, ratio) else "FAIL"
            self.verdicts.append((name, verdict))
        self.rows.append([name, unit, span(sa, unit), span(sb, unit),
                          f"{ratio:.2f}×" if ratio is not None else "—", target.text if target else "",
                          verdict])

    def compare(self, name, unit, a, b, key, target=None):
        """The figure `key` of Quendro's runs a beside the baseline's b."""
        self.add(name, unit, column(a, key), column(b, key), target)

    def markdown(self):
        head = ["Metric", "Unit", "Quendro min / **median** / max", "Baseline min / **median** / max",
                "Ratio of medians", "Target", ""]
        lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        lines += ["| " + " | ".join(row) + " |" for row in self.rows]
        return "\n".join(lines)

    def summary(self):
        failed = [name for name, verdict in self.verdicts if verdict == "FAIL"]
        return (f"{len(self.verdicts) - len(failed)} of {len(self.verdicts)} targets met"
                + (": FAIL " + "; ".join(failed) if failed else ""))

    def failed(self):
        return any(verdict == "FAIL" for _, verdict in self.verdicts)


def column(runs, key, scale=1.0):
    return [r[key] * scale for r in runs if isinstance(r.get(key), float)]


def inside(box, rect):
    """Is the damage box x,y,w,h within rect x,y,w,h?"""
    bx, by, bw, bh = box
    rx, ry, rw, rh = rect
    return bx >= rx and by >= ry and bx + bw <= rx + rw and by + bh <= ry + rh


def box_area(box):
    if not isinstance(box, str):
        return 0.0
    _, _, w, h = (int(v) for v in box.split(","))
    return float(w * h)


# ---- the series ------------------------------------------------------------

@dataclass
class Bench:
    """What every series measures with: the options, the programs, their
    environment in the private X server, the folders, and where the figures go."""
    args: argparse.Namespace
    xprobe: str
    quendro: list
    baseline: list
    env: dict
    work: str
    small: str
    large: str
    table: Table
    raw: dict

    @property
    def traced(self):
        """The environment with the programs' trace on."""
        return dict(self.env, QUENDRO_TRACE="1")

    @property
    def programs(self):
        return (self.quendro, self.baseline)

    @property
    def with_dialog(self):
        """The programs, the baseline with its Open dialog."""
        return (self.quendro, self.baseline + ["--dialog"])

    @property
    def idle(self):
        return ["--idle", str(self.args.idle)]

    def probe(self, env, command, probe_args, cwd=None):
        return probe(self.xprobe, env, command, probe_args, cwd or self.work)


def start_series(bench):
    """Mapped, first paint, memory at 1 s, rest."""
    rest = f"{bench.args.idle:g} s at rest"
    a, b = alternate("start", bench.args.runs,
                     lambda side: bench.probe(bench.env, bench.programs[side], bench.idle))
    bench.raw["start"] = {"quendro": a, "baseline": b}
    for name, unit, key, target in (
            ("Main window mapped (from exec)", "ms", "map_ms", ratio_at_most("1.10")),
            ("Main window first paint (from exec)", "ms", "paint_ms", None),
            ("CPU time of the whole run (start-up, then rest)", "ms", "run_cpu_ms", None),
            ("VmRSS 1 s after exec", "MiB", "rss_kib", ratio_at_most("1.15")),
            ("VmHWM 1 s after exec", "MiB", "hwm_kib", None),
            (f"CPU time over {rest}", "ms", "idle_cpu_ms", NONE),
            (f"Voluntary context switches over {rest} (all threads)", "", "idle_csw", NONE)):
        bench.table.compare(name, unit, a, b, key, target)


def dialog_series(bench):
    """The Open dialog opened twice in a folder of 10 files and in one of
    2,000: painted, listed, still."""
    dialog = ["--dialog", "2", "--listed", "--click", CHOOSE_BUTTON]
    table = bench.table
    for folder, files in ((bench.small, "10 files"), (bench.large, "2,000 files")):
        a, b = alternate(f"dialog, {files}", bench.args.dialog_runs,
                         lambda side: bench.probe(bench.traced, bench.with_dialog[side], dialog, folder))
        bench.raw[f"dialog {files}"] = {"quendro": a, "baseline": b}
        big = folder == bench.large
        for n, which in ((1, "1st"), (2, "2nd")):
            table.compare(f"Open dialog painted after the click, {which} opening, {files}", "ms",
                          a, b, f"dialog{n}_paint_ms", None if big else ratio_at_most("1.10"))
        table.compare(f"Open dialog listing complete after the click, 1st opening, {files}", "ms",
                      a, b, "dialog1_listed_ms", ratio_at_most("0.50") if big else None)
        table.compare(f"Open dialog still (last repaint) after the click, 1st opening, {files}", "ms",
                      a, b, "dialog1_still_ms")


def opens_series(bench):
    """How many files of the 2,000-file folder each program opens while
    listing it, under strace."""
    if not shutil.which("strace"):
        return
    opened = []
    log = os.path.join(bench.work, "strace.log")
    for command in bench.with_dialog:
        bench.probe(bench.traced, [*FileAccesses.STRACE, "-o", log] + command,
                    ["--dialog", "1", "--listed", "--click", CHOOSE_BUTTON, "--timeout", "60"], bench.large)
        opened.append(float(len(FileAccesses(log).opened_in(bench.large))))
    bench.raw["opens"] = {"quendro": opened[0], "baseline": opened[1]}
    bench.table.add("Files opened while listing the 2,000-file folder (strace)", "",
                    [opened[0]], [opened[1]], NONE)


def windows_series(bench):
    """quendro.exe from the portable folder and the baseline built for Windows,
    both under Wine, in one Wine session of their own (its own X server), the
    windows left unframed as Wine leaves them without a window manager."""
    from quendro_test import wine_session

    args = bench.args
    windows_build = os.path.abspath(args.windows_build or "build-windows")
    quendro = os.path.join(windows_build, "Quendro", "quendro.exe")
    baseline = os.path.join(windows_build, "bench", "quendro_baseline.exe")
    dll_dirs = os.path.join(windows_build, "bench", "dll-dirs.txt")
    for path in (quendro, baseline, dll_dirs):
        if not os.path.exists(path):
            sys.exit(f"bench: {path} is missing; build with scripts/windows.sh")
    folder = os.path.join(bench.work, "wine")
    wine_session.start(folder, wine_frames=False)
    try:
        env = dict(wine_session.Session(folder).env)
        # The baseline finds the DLLs where the build took them from, the
        # program beside itself.
        with open(dll_dirs) as f:
            baseline_env = wine_session.with_dll_dirs(env, f.read().splitlines())
        sides = ((["wine", quendro], env), (["wine", baseline], baseline_env))
        a, b = alternate("windows", args.runs,
                         lambda side: bench.probe(sides[side][1], sides[side][0], bench.idle))
    finally:
        wine_session.stop(folder)
    bench.raw["windows"] = {"quendro": a, "baseline": b}
    rest = f"{args.idle:g} s at rest"
    for name, unit, key, target in (
            ("main window mapped (from exec)", "ms", "map_ms", ratio_at_most("1.10")),
            ("VmRSS 1 s after exec", "MiB", "rss_kib", ratio_at_most("1.15")),
            (f"CPU time over {rest}", "ms", "idle_cpu_ms", WITHIN_BASELINE),
            (f"voluntary context switches over {rest}", "", "idle_csw", WITHIN_BASELINE)):
        bench.table.compare(f"Windows, under Wine: {name}", unit, a, b, key, target)


def info_series(bench):
    """The program only: "INFO" clicked, then rest with the info box showing
    (CPU, wakeups, every repainted rectangle), then the box closed and rest
    again, from 1 s and from LATE_AFTER_HIDING s after closing."""
    args = bench.args
    info = (["--info", "--click", INFO_BUTTON, "--timeout", "5", "--hidden-late", str(LATE_AFTER_HIDING)]
            + bench.idle)
    runs = []
    for _ in range(args.info_runs):
        figures = bench.probe(bench.traced, bench.quendro, info)
        if figures is None:
            break
        runs.append(figures)
    bench.raw["info"] = runs
    if not runs:
        print("bench: no info box opened on INFO; its series is left out", file=sys.stderr)
        return
    table = bench.table
    ticks = args.idle * 1000 / CAPTION_TICK_MS
    table.add(f"Info box showing: CPU over {args.idle:g} s", "%", column(runs, "info_cpu_pct"),
              None, median_at_most(2, "%"))
    table.add("Info box showing: wakeups (voluntary context switches) per second", "",
              column(runs, "info_csw", 1 / args.idle))
    table.add("Info box showing: repainted area per caption tick", "px²",
              column(runs, "info_damage_area", 1 / ticks))

    def caption_only():
        for r in runs:
            caption = r.get("info_caption")
            box = r.get("info_damage_box")
            if not isinstance(caption, str) or not isinstance(box, str):
                return False
            if not inside([int(v) for v in box.split(",")], [int(v) for v in caption.split(",")]):
                return False
        return True

    caption = runs[0].get("info_caption", "?")
    table.add(f"Info box showing: bounding box of all repaints (caption at {caption})", "px²",
              [box_area(r.get("info_damage_box")) for r in runs], None,
              Target("caption only", lambda sa, sb, ratio: caption_only()))
    for key, when in (("hidden", "1 s"), ("late", f"{LATE_AFTER_HIDING} s")):
        table.add(f"Info box hidden again, from {when} after: CPU time over {args.idle:g} s", "ms",
                  column(runs, f"{key}_cpu_ms"), None, NONE)
        table.add(f"Info box hidden again, from {when} after: voluntary context switches "
                  f"over {args.idle:g} s", "", column(runs, f"{key}_csw"), None, NONE)


def big_folders_series(bench):
    """The Open dialog in folders of 10,000 and 100,000 files, against the bare
    QFileDialog and against `ls -l`, interleaved: the listing's times, how
    long a key waits for the dialog's answer meanwhile, the memory it adds."""
    args = bench.args
    sizes = [int(n) for n in args.big_sizes.split(",")]
    root = os.path.join(bench.work, "big")
    print(f"bench: making folders of {args.big_sizes} files", file=sys.stderr)
    folders = make_big_folders(root, sizes)
    listing = ["--dialog", "1", "--complete", "--keys", str(KEY_EVERY_MS), "--click", CHOOSE_BUTTON,
               "--timeout", "120"]
    table = bench.table
    for size, label, folder in folders:
        def measure(side):
            if side == 2:
                return time_ls(bench.env, folder)
            return bench.probe(bench.traced, bench.with_dialog[side], listing, folder)

        a, b, floor = alternate(label, args.big_runs, measure, sides=3)
        bench.raw[f"big {label}"] = {"quendro": a, "baseline": b, "ls": floor}
        biggest = size == max(sizes)
        ls_ms = column(floor, "ls_ms")
        table.compare(f"{label}: listing complete after the click (loaded, sorted, painted)", "ms",
                      a, b, "dialog1_complete_ms", ratio_at_most("0.25") if biggest else None)
        table.add(f"{label}: the same against `ls -l` (baseline column: `ls -l`)", "ms",
                  column(a, "dialog1_complete_ms"), ls_ms, ratio_at_most("1.5"))
        table.add(f"{label}: bare QFileDialog against `ls -l` (Quendro column: bare QFileDialog)", "ms",
                  column(b, "dialog1_complete_ms"), ls_ms)
        for name, unit, key, target in (
                ("folder loaded (the model's word) after the click", "ms", "dialog1_listed_ms", None),
                ("first rows painted after the click", "ms", "dialog1_rows_paint_ms", median_at_most(200, "ms")),
                ("longest wait for an answer to a key while listing", "ms", "dialog1_answer_max_ms",
                 median_at_most(100, "ms")),
                ("95th percentile of the waits", "ms", "dialog1_answer_p95_ms", None),
                ("VmRSS added by opening the dialog and listing", "MiB", "dialog1_added_kib",
                 ratio_at_most("1.00") if biggest else None)):
            table.compare(f"{label}: {name}", unit, a, b, key, target)
    shutil.rmtree(root, ignore_errors=True)


# Every series, in the order they run and their rows stand in the table.
SERIES = {
    "start": start_series,
    "dialog": dialog_series,
    "opens": opens_series,
    "windows": windows_series,
    "info": info_series,
    "bigfolders": big_folders_series,
}


# ---- the run ----------------------------------------------------------------

@contextlib.contextmanager
def bench_session(args):
    """A Bench in a private Xvfb with a private session bus, runtime and
    configuration folders, and the dialog series' folders; all ended and
    removed after."""
    build = os.path.abspath(args.build)
    xprobe = os.path.join(build, "bench", "xprobe")
    quendro = [os.path.abspath(args.program or os.path.join(build, "src", "quendro"))]
    baseline = [os.path.abspath(args.baseline or os.path.join(build, "bench", "quendro_baseline"))]
    for path in (xprobe, quendro[0], baseline[0]):
        if not os.access(path, os.X_OK):
            sys.exit(f"bench: {path} is missing; build with -DQUENDRO_BENCH=ON (bench/run.sh)")

    work = tempfile.mkdtemp(prefix="quendro-bench-")
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    small, large = make_folders(work)
    bus_folder = os.path.join(work, "bus")
    os.mkdir(bus_folder, 0o700)
    bus = SessionBus(bus_folder)
    try:
        xvfb = Xvfb((1280, 1024), args.display)
    except RuntimeError as error:
        bus.stop()
        sys.exit(f"bench: {error}")
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "QUENDRO_", "LC_", "XDG_", "DBUS_", "SESSION_MANAGER", "WAYLAND_"))}
    # A home and XDG folders of the run's own: the user's are never touched.
    user = os.path.join(work, "user")
    os.mkdir(user)
    env.update(private_user_folders(user))
    # What Qt's file dialog remembers (QtProject.conf) goes to a folder of the run's own.
    env.update(DISPLAY=xvfb.display, QT_QPA_PLATFORM="xcb", LANG=args.lang, LC_CTYPE="C.UTF-8",
               XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS=bus.address,
               XDG_CONFIG_HOME=os.path.join(work, "config"))
    raw = {"started": datetime.datetime.now().isoformat(timespec="seconds"), "load": [load_average()]}
    print(f"bench: {xvfb.display}, {args.runs} runs of each after a warm-up pair, {args.idle:g} s of rest",
          file=sys.stderr)
    try:
        yield Bench(args, xprobe, quendro, baseline, env, work, small, large, Table(), raw)
    finally:
        xvfb.stop()
        bus.stop()
        shutil.rmtree(work, ignore_errors=True)


def report(bench):
    """The header (when, on what, how busy) and the table."""
    args, raw = bench.args, bench.raw
    qt = subprocess.run(["qtpaths6", "--qt-version"], capture_output=True, text=True).stdout.strip()
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    header = (f"{raw['started']}, Qt {qt or '?'}, {platform.system()} {platform.release()}, {cpu}, "
              f"{os.cpu_count()} CPUs; {args.runs} runs of each after a warm-up pair, interleaved "
              f"({args.dialog_runs} in the dialog series, {args.big_runs} in the big folders' series); "
              f"LANG={args.lang}; load average {raw['load'][0]} before, {raw['load'][1]} after "
              "(other work on the machine inflates and scatters the times)")
    return header + "\n\n" + bench.table.markdown() + "\n"


def write_results(bench, ran, text):
    """results.md and results.json in the build folder (or --out), and the
    table with its summary in a dated file of bench/results (or --results),
    named by the run's start and series: 2026-12-16-0130-start-dialog.md."""
    args = bench.args
    out = os.path.abspath(args.out or args.build)
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "results.md"), "w") as f:
        f.write(text)
    with open(os.path.join(out, "results.json"), "w") as f:
        json.dump(bench.raw, f, indent=1)
    started = datetime.datetime.fromisoformat(bench.raw["started"])
    os.makedirs(args.results, exist_ok=True)
    dated = os.path.join(args.results, f"{started:%Y-%m-%d-%H%M}-{'-'.join(ran)}.md")
    with open(dated, "w") as f:
        f.write(text + "\n" + bench.table.summary() + "\n")
    print(f"bench: the table is in {dated}", file=sys.stderr)


def main():
    args = parse_args()
    wanted = set(args.only.split(","))
    ran = [name for name in SERIES if name in wanted]
    with bench_session(args) as bench:
        for name in ran:
            SERIES[name](bench)
    bench.raw["load"].append(load_average())
    text = report(bench)
    print(text)
    print(bench.table.summary())
    write_results(bench, ran, text)
    return 1 if bench.table.failed() else 0


if __name__ == "__main__":
    sys.exit(main())
