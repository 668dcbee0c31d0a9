#!/usr/bin/env python3
"""Quendro against a bare Qt window of the same shape, in one private Xvfb.

Runs the program (A) and the baseline (B) alternately, A B A B ..., after a
warm-up pair, each run timed from outside by xprobe (bench/xprobe.c), and
prints min / median / max per metric, the ratio of the medians (Quendro /
baseline) and PASS or FAIL for each target. The big folders' series adds
`ls -l` of the same folder as a third, A B L A B L ... Started by
bench/run.sh, which builds both programs first.
"""

import argparse
import datetime
import json
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The tests' private X server, session bus and the forms' layout
# (tests/support/quendro_test, on PYTHONPATH from bench/run.sh).
from quendro_test import session_bus
from quendro_test.ui_layout import center
from quendro_test.xvfb import Xvfb

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Window-relative centres of the main window's buttons, "Scegli file" and
# "INFO"; the baseline puts its buttons at the same places.
MAIN_FORM = os.path.join(SOURCE, "src", "Unit1.ui")
CHOOSE_BUTTON = "%d,%d" % center(MAIN_FORM, "Button1")
INFO_BUTTON = "%d,%d" % center(MAIN_FORM, "Button3")
CAPTION_TICK_MS = 70       # the animated caption's timer
KEY_EVERY_MS = 20          # a key to the Open dialog this often while it lists a big folder
LATE_AFTER_HIDING = 40     # s: rest measured again this long after the info box is hidden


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
    p.add_argument("--only", default="start,dialog,info,opens,bigfolders",
                   help="comma-separated series: start, dialog, info, opens, bigfolders, windows "
                        "(default all but windows)")
    p.add_argument("--windows-build", help="the Windows build (scripts/windows.sh) for the windows series")
    p.add_argument("--display", type=int, help="X display number to try first (default: any free)")
    p.add_argument("--lang", default="it_IT.UTF-8", help="the programs' LANG (default it_IT.UTF-8)")
    p.add_argument("--program", help="the program to measure (default: the build's src/quendro)")
    p.add_argument("--baseline", help="the baseline (default: the build's bench/quendro_baseline)")
    p.add_argument("--out", help="folder for results.json and results.md (default: the build folder)")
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


def probe(xprobe, env, command, probe_args, cwd):
    """Runs one program under xprobe; returns its figures, or None on failure."""
    result = subprocess.run([xprobe] + probe_args + ["--"] + command, cwd=cwd, env=env,
                            capture_output=True, text=True, timeout=180)
    figures = {}
    for line in result.stdout.splitlines():
        key, _, value = line.partition("=")
        try:
            figures[key] = float(value)
        except ValueError:
            figures[key] = value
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
    """[(label, folder)] of both kinds for each size."""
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
        folders.append((f"{size:,} files without extensions", plain))
        folders.append((f"{size:,} files with common suffixes", mixed))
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


class Table:
    def __init__(self):
        self.rows = []
        self.verdicts = []

    def add(self, name, unit, a, b=None, target=None, check=None):
        """a, b: lists of values of Quendro and the baseline; check(sa, sb) -> bool."""
        sa, sb = stats(a), stats(b or [])
        ratio = None
        if sa and sb and sb[1] > 0:
            ratio = sa[1] / sb[1]
        verdict = ""
        if check is not None:
            ok = sa is not None and check(sa, sb, ratio)
            verdict = "PASS" if ok else "FAIL"
            self.verdicts.append((name, verdict))
        self.rows.append([name, unit, span(sa, unit), span(sb, unit),
                          f"{ratio:.2f}×" if ratio is not None else "—", target or "", verdict])

    def markdown(self):
        head = ["Metric", "Unit", "Quendro min / **median** / max", "Baseline min / **median** / max",
                "Ratio of medians", "Target", ""]
        lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
        lines += ["| " + " | ".join(row) + " |" for row in self.rows]
        return "\n".join(lines)


def ratio_at_most(limit):
    return lambda sa, sb, ratio: ratio is not None and ratio <= limit


def all_zero(sa, sb, ratio):
    return sa[2] == 0


def within_baseline(sa, sb, ratio):
    """Quendro's median no more than the baseline's largest run: what the bare
    baseline shows under Wine is Wine's own (its threads wake the same in
    both), and varies from run to run; a timer of the program's own would lift
    every run above it."""
    return sb is not None and sa[1] <= sb[2]


def at_most(limit):
    return lambda sa, sb, ratio: sa[1] <= limit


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


def count_opens(log, folder):
    """Files of `folder` that the traced process opened (the folder itself aside)."""
    pattern = re.compile(r'open(?:at)?\(.*"' + re.escape(folder) + r'/([^"/]+)"')
    names = set()
    with open(log) as f:
        for line in f:
            m = pattern.search(line)
            if m and "ENOENT" not in line:
                names.add(m.group(1))
    return len(names)


def big_folders(args, table, raw, xprobe, env, with_dialog, ls_env, work):
    """The Open dialog in folders of 10,000 and 100,000 files, against the bare
    QFileDialog and against `ls -l`, interleaved: the listing's times, how
    long a key waits for the dialog's answer meanwhile, the memory it adds."""
    sizes = [int(n) for n in args.big_sizes.split(",")]
    root = os.path.join(work, "big")
    print(f"bench: making folders of {args.big_sizes} files", file=sys.stderr)
    folders = make_big_folders(root, sizes)
    listing = ["--dialog", "1", "--complete", "--keys", str(KEY_EVERY_MS), "--click", CHOOSE_BUTTON,
               "--timeout", "120"]
    for label, folder in folders:
        def measure(side):
            if side == 2:
                return time_ls(ls_env, folder)
            return probe(xprobe, env, with_dialog[side], listing, folder)

        a, b, floor = alternate(label, args.big_runs, measure, sides=3)
        raw[f"big {label}"] = {"quendro": a, "baseline": b, "ls": floor}
        size = int(label.split(" ")[0].replace(",", ""))
        biggest = size == max(sizes)
        ls_ms = column(floor, "ls_ms")
        table.add(f"{label}: listing complete after the click (loaded, sorted, painted)", "ms",
                  column(a, "dialog1_complete_ms"), column(b, "dialog1_complete_ms"),
                  "≤ 0.25×" if biggest else None, ratio_at_most(0.25) if biggest else None)
        table.add(f"{label}: the same against `ls -l` (baseline column: `ls -l`)", "ms",
                  column(a, "dialog1_complete_ms"), ls_ms, "≤ 1.5×", ratio_at_most(1.5))
        table.add(f"{label}: bare QFileDialog against `ls -l` (Quendro column: bare QFileDialog)", "ms",
                  column(b, "dialog1_complete_ms"), ls_ms)
        table.add(f"{label}: folder loaded (the model's word) after the click", "ms",
                  column(a, "dialog1_listed_ms"), column(b, "dialog1_listed_ms"))
        table.add(f"{label}: first rows painted after the click", "ms",
                  column(a, "dialog1_rows_paint_ms"), column(b, "dialog1_rows_paint_ms"),
                  "≤ 200 ms", at_most(200))
        table.add(f"{label}: longest wait for an answer to a key while listing", "ms",
                  column(a, "dialog1_answer_max_ms"), column(b, "dialog1_answer_max_ms"),
                  "≤ 100 ms", at_most(100))
        table.add(f"{label}: 95th percentile of the waits", "ms",
                  column(a, "dialog1_answer_p95_ms"), column(b, "dialog1_answer_p95_ms"))
        table.add(f"{label}: VmRSS added by opening the dialog and listing", "MiB",
                  column(a, "dialog1_added_kib"), column(b, "dialog1_added_kib"),
                  "≤ 1.00×" if biggest else None, ratio_at_most(1.0) if biggest else None)
    shutil.rmtree(root, ignore_errors=True)


def windows_series(args, table, raw, xprobe, work, idle):
    """quendro.exe from the portable folder and the baseline built for Windows,
    both under Wine, in one Wine session of their own (its own X server), the
    windows left unframed as Wine leaves them without a window manager."""
    from quendro_test import wine_session

    windows_build = os.path.abspath(args.windows_build or "build-windows")
    quendro = os.path.join(windows_build, "Quendro", "quendro.exe")
    baseline = os.path.join(windows_build, "bench", "quendro_baseline.exe")
    for path in (quendro, baseline):
        if not os.path.exists(path):
            sys.exit(f"bench: {path} is missing; build with scripts/windows.sh")
    folder = os.path.join(work, "wine")
    wine_session.start(folder, wine_frames=False)
    try:
        session = wine_session.Session(folder)
        env = dict(session.env)
        # The baseline finds Qt's DLLs where the build took them from, the
        # program beside itself.
        with open(os.path.join(windows_build, "CMakeCache.txt")) as cache:
            prefix = next(line.split("=", 1)[1].strip() for line in cache
                          if line.startswith("CMAKE_PREFIX_PATH:"))
        runtime = subprocess.run(["x86_64-w64-mingw32-g++-posix", "-print-file-name=libstdc++-6.dll"],
                                 capture_output=True, text=True).stdout.strip()
        dlls = [os.path.join(prefix, "bin"), os.path.dirname(runtime), "/usr/x86_64-w64-mingw32/lib"]
        baseline_env = dict(env, WINEPATH=";".join(wine_session.windows_path(d) for d in dlls))
        sides = ((["wine", quendro], env), (["wine", baseline], baseline_env))
        a, b = alternate("windows", args.runs,
                         lambda side: probe(xprobe, sides[side][1], sides[side][0], idle, work))
    finally:
        wine_session.stop(folder)
    raw["windows"] = {"quendro": a, "baseline": b}
    table.add("Windows, under Wine: main window mapped (from exec)", "ms", column(a, "map_ms"),
              column(b, "map_ms"), "≤ 1.10×", ratio_at_most(1.10))
    table.add("Windows, under Wine: VmRSS 1 s after exec", "MiB", column(a, "rss_kib"),
              column(b, "rss_kib"), "≤ 1.15×", ratio_at_most(1.15))
    table.add(f"Windows, under Wine: CPU time over {args.idle:g} s at rest", "ms", column(a, "idle_cpu_ms"),
              column(b, "idle_cpu_ms"), "≤ baseline", within_baseline)
    table.add(f"Windows, under Wine: voluntary context switches over {args.idle:g} s at rest", "",
              column(a, "idle_csw"), column(b, "idle_csw"), "≤ baseline", within_baseline)


def main():
    args = parse_args()
    build = os.path.abspath(args.build)
    out = os.path.abspath(args.out or build)
    series = set(args.only.split(","))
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
        sys.exit(f"bench: {error}")
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("QT_", "QUENDRO_", "LC_", "XDG_", "DBUS_", "SESSION_MANAGER", "WAYLAND_"))}
    # What Qt's file dialog remembers (QtProject.conf) goes to a folder of the run's own.
    env.update(DISPLAY=xvfb.display, QT_QPA_PLATFORM="xcb", LANG=args.lang, LC_CTYPE="C.UTF-8",
               XDG_RUNTIME_DIR=runtime, DBUS_SESSION_BUS_ADDRESS=bus.address,
               XDG_CONFIG_HOME=os.path.join(work, "config"))
    traced = dict(env, QUENDRO_TRACE="1")
    programs = (quendro, baseline)
    with_dialog = (quendro, baseline + ["--dialog"])
    raw = {"started": datetime.datetime.now().isoformat(timespec="seconds"), "load": [load_average()]}
    table = Table()
    idle = ["--idle", str(args.idle)]
    print(f"bench: {xvfb.display}, {args.runs} runs of each after a warm-up pair, {args.idle:g} s of rest",
          file=sys.stderr)

    try:
        if "start" in series:
            a, b = alternate("start", args.runs,
                             lambda side: probe(xprobe, env, programs[side], idle, work))
            raw["start"] = {"quendro": a, "baseline": b}
            table.add("Main window mapped (from exec)", "ms", column(a, "map_ms"), column(b, "map_ms"),
                      "≤ 1.10×", ratio_at_most(1.10))
            table.add("Main window first paint (from exec)", "ms", column(a, "paint_ms"), column(b, "paint_ms"))
            table.add("CPU time of the whole run (start-up, then rest)", "ms", column(a, "run_cpu_ms"),
                      column(b, "run_cpu_ms"))
            table.add("VmRSS 1 s after exec", "MiB", column(a, "rss_kib"), column(b, "rss_kib"),
                      "≤ 1.15×", ratio_at_most(1.15))
            table.add("VmHWM 1 s after exec", "MiB", column(a, "hwm_kib"), column(b, "hwm_kib"))
            table.add(f"CPU time over {args.idle:g} s at rest", "ms", column(a, "idle_cpu_ms"),
                      column(b, "idle_cpu_ms"), "0", all_zero)
            table.add(f"Voluntary context switches over {args.idle:g} s at rest (all threads)", "",
                      column(a, "idle_csw"), column(b, "idle_csw"), "0", all_zero)

        if "dialog" in series:
            dialog = ["--dialog", "2", "--listed", "--click", CHOOSE_BUTTON]
            for folder, files in ((small, "10 files"), (large, "2,000 files")):
                a, b = alternate(f"dialog, {files}", args.dialog_runs,
                                 lambda side: probe(xprobe, traced, with_dialog[side], dialog, folder))
                raw[f"dialog {files}"] = {"quendro": a, "baseline": b}
                big = folder == large
                for n, which in ((1, "1st"), (2, "2nd")):
                    table.add(f"Open dialog painted after the click, {which} opening, {files}", "ms",
                              column(a, f"dialog{n}_paint_ms"), column(b, f"dialog{n}_paint_ms"),
                              None if big else "≤ 1.10×", None if big else ratio_at_most(1.10))
                table.add(f"Open dialog listing complete after the click, 1st opening, {files}", "ms",
                          column(a, "dialog1_listed_ms"), column(b, "dialog1_listed_ms"),
                          "≤ 0.50×" if big else None, ratio_at_most(0.50) if big else None)
                table.add(f"Open dialog still (last repaint) after the click, 1st opening, {files}", "ms",
                          column(a, "dialog1_still_ms"), column(b, "dialog1_still_ms"))

        if "opens" in series and shutil.which("strace"):
            opened = []
            for command in with_dialog:
                log = os.path.join(work, "strace.log")
                traced_command = ["strace", "-f", "-qq", "-e", "trace=open,openat", "-o", log] + command
                probe(xprobe, traced, traced_command,
                      ["--dialog", "1", "--listed", "--click", CHOOSE_BUTTON, "--timeout", "60"], large)
                opened.append(float(count_opens(log, large)))
            raw["opens"] = {"quendro": opened[0], "baseline": opened[1]}
            table.add("Files opened while listing the 2,000-file folder (strace)", "",
                      [opened[0]], [opened[1]], "0", all_zero)

        if "windows" in series:
            windows_series(args, table, raw, xprobe, work, idle)

        if "info" in series:
            info = ["--info", "--click", INFO_BUTTON, "--timeout", "5", "--hidden-late", str(LATE_AFTER_HIDING)] + idle
            runs = []
            for i in range(args.info_runs):
                figures = probe(xprobe, traced, quendro, info, work)
                if figures is None:
                    break
                runs.append(figures)
            raw["info"] = runs
            if runs:
                ticks = args.idle * 1000 / CAPTION_TICK_MS
                table.add(f"Info box showing: CPU over {args.idle:g} s", "%", column(runs, "info_cpu_pct"),
                          None, "≤ 2%", at_most(2.0))
                table.add("Info box showing: wakeups (voluntary context switches) per second", "",
                          column(runs, "info_csw", 1 / args.idle))
                table.add("Info box showing: repainted area per caption tick", "px²",
                          column(runs, "info_damage_area", 1 / ticks))

                def caption_only(sa, sb, ratio):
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
                          "caption only", caption_only)
                for key, when in (("hidden", "1 s"), ("late", f"{LATE_AFTER_HIDING} s")):
                    table.add(f"Info box hidden again, from {when} after: CPU time over {args.idle:g} s", "ms",
                              column(runs, f"{key}_cpu_ms"), None, "0", all_zero)
                    table.add(f"Info box hidden again, from {when} after: voluntary context switches "
                              f"over {args.idle:g} s", "", column(runs, f"{key}_csw"), None, "0", all_zero)
            else:
                print("bench: no info box opened on INFO; its series is left out", file=sys.stderr)

        if "bigfolders" in series:
            big_folders(args, table, raw, xprobe, traced, with_dialog, env, work)
    finally:
        xvfb.stop()
        bus.stop()
        shutil.rmtree(work, ignore_errors=True)

    raw["load"].append(load_average())
    qt = subprocess.run(["qtpaths6", "--qt-version"], capture_output=True, text=True).stdout.strip()
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    header = (f"{raw['started']}, Qt {qt or '?'}, {platform.system()} {platform.release()}, {cpu}, "
              f"{os.cpu_count()} CPUs; {args.runs} runs of each after a warm-up pair, interleaved "
              f"({args.dialog_runs} in the dialog series, {args.big_runs} in the big folders' series); "
              f"LANG={args.lang}; load average {raw['load'][0]} before, {raw['load'][1]} after "
              "(other work on the machine inflates and scatters the times)")
    report = header + "\n\n" + table.markdown() + "\n"
    print(report)
    failed = [name for name, verdict in table.verdicts if verdict == "FAIL"]
    print(f"{len(table.verdicts) - len(failed)} of {len(table.verdicts)} targets met"
          + (": FAIL " + "; ".join(failed) if failed else ""))
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "results.md"), "w") as f:
        f.write(report)
    with open(os.path.join(out, "results.json"), "w") as f:
        json.dump(raw, f, indent=1)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
