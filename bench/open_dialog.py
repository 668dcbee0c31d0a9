#!/usr/bin/env python3
"""The program's own Open dialog on Linux beside the other dialogs a user
could meet there, in one run, each measured the same way from outside:

- Quendro: the program, its own dialog (no platform theme, no desktop);
- QFileDialog: the bare Qt baseline with --dialog (bench/baseline/), Qt's
  own widget dialog, which the program showed before;
- GTK: GTK 3's chooser, `zenity --file-selection`, started on its own;
- KDE: `kdialog --getopenfilename`, when it is installed;
- `ls -l` of the same folder, the floor.

Series: "start" (bench.py's: the main window against the bare Qt window,
the dialog not yet clicked), "open" (a folder of 10 files), "big" (the big
folders' two name sets at each size), "stall" (a share that stops
answering). Every window is pinged (_NET_WM_PING, which xprobe sends as a
window manager would) while it is measured; keys are timed as in the big
folders' series of bench.py. Started by bench/open_dialog.sh, which builds
the programs first.
"""

import argparse
import datetime
import json
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

# bench/bench.py: the session (Xvfb, session bus, private folders), the
# table, the targets, the start series and the big folders' names.
import bench as common
from quendro_test.stalling_share import StallingShare

KEYS_EVERY_MS = common.KEY_EVERY_MS
SERIES = ("start", "open", "big", "stall")


def parse_args():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--build", required=True, help="build folder holding src/quendro and bench/")
    p.add_argument("--only", default=",".join(SERIES), help="comma-separated series (default all)")
    p.add_argument("--runs", type=int, default=10, help="runs of each program in the start series (default 10)")
    p.add_argument("--idle", type=float, default=10, help="seconds of rest measured per start run (default 10)")
    p.add_argument("--open-runs", type=int, default=10, help="runs of each dialog on 10 files (default 10)")
    p.add_argument("--big-runs", default="3,1",
                   help="runs of each dialog at each of --big-sizes, in order (default 3,1)")
    p.add_argument("--big-sizes", default="100000,1000000", help="files in the big folders")
    p.add_argument("--big-timeout", default="120,150",
                   help="seconds a listing may take at each size, then left as not complete (default 120,150)")
    p.add_argument("--dialogs", help="comma-separated dialogs to measure, by the table's names "
                   "(default all: Quendro,QFileDialog,GTK (zenity) and KDE (kdialog) where installed)")
    p.add_argument("--stall-runs", type=int, default=3, help="runs of each dialog on the stalled share")
    p.add_argument("--pings", type=float, default=5, help="ms from a ping's answer to the next (default 5)")
    p.add_argument("--display", type=int, help="X display number to try first (default: any free)")
    p.add_argument("--lang", default="it_IT.UTF-8", help="the programs' LANG (default it_IT.UTF-8)")
    p.add_argument("--program", help="the program to measure (default: the build's src/quendro)")
    p.add_argument("--baseline", help="the baseline (default: the build's bench/quendro_baseline)")
    p.add_argument("--out", help="folder for results.json and results.md (default: the build folder)")
    p.add_argument("--results", default=common.RESULTS, help="folder for the run's dated table")
    args = p.parse_args()
    # What bench.py's session and start series read.
    args.dialog_runs = args.open_runs
    return args


def probe(bench, env, command, probe_args, cwd, timeout):
    """One run under xprobe: its figures, also those printed before a
    failure (a dialog that did not finish in time), or None."""
    try:
        result = subprocess.run([bench.xprobe] + probe_args + ["--"] + command, cwd=cwd, env=env,
                                capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired as expired:
        sys.stderr.write(f"bench: {' '.join(command)}: no end within {timeout} s\n")
        result = subprocess.CompletedProcess(expired.cmd, 2, expired.stdout or "", "")
    figures = common.figures_of(result.stdout or "")
    if result.returncode != 0:
        sys.stderr.write(f"bench: {' '.join(command)}: {(result.stderr or '').strip()[-300:]}\n")
    return figures or None


class Dialogs:
    """The dialogs, each started so as to open in `folder`: (name, how)."""

    def __init__(self, bench, pings, wanted=None):
        self.bench = bench
        self.pings = ["--pings", f"{pings:g}"]
        self.names = ["Quendro", "QFileDialog", "GTK (zenity)"]
        if shutil.which("kdialog"):
            self.names.append("KDE (kdialog)")
        if wanted:
            unknown = set(wanted) - set(self.names)
            if unknown:
                sys.exit(f"bench: no such dialog here: {', '.join(sorted(unknown))}")
            self.names = [name for name in self.names if name in wanted]

    def env(self, folder, traced=True):
        # Both the program's dialog and Qt's start in the current folder: the
        # folder. It is the home folder as well, as for a program started
        # from a launcher in a home folder this big: Qt looks files up there
        # from the window's thread (the compose table, at the first key).
        # GTK keeps its settings in memory.
        env = dict(self.bench.traced if traced else self.bench.env, HOME=folder,
                   GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1")
        return env

    def run(self, name, folder, mode, timeout, home=None):
        """mode: xprobe's arguments for a Qt program's dialog opened by a
        click; the desktop choosers are their own first window. The home
        folder is the folder listed unless `home` names another."""
        click = ["--click", common.CHOOSE_BUTTON]
        own = [a for a in mode if a not in ("--dialog", "1", "--listed")]
        home = home or folder
        if name == "Quendro":
            return probe(self.bench, self.env(home), self.bench.quendro, mode + click + self.pings,
                         folder, timeout)
        if name == "QFileDialog":
            return probe(self.bench, self.env(home), self.bench.baseline + ["--dialog"],
                         mode + click + self.pings, folder, timeout)
        if name.startswith("GTK"):
            command = ["zenity", "--file-selection", f"--filename={folder}/"]
        else:
            command = ["kdialog", "--getopenfilename", folder]
        return probe(self.bench, self.env(home, traced=False), command,
                     ["--window", "--settle", "0"] + own + self.pings, folder, timeout)


def interleaved(label, runs, names, measure):
    """{name: [figures]}: each name measured once a round, round after round."""
    results = {name: [] for name in names}
    for i in range(runs):
        for name in names:
            figures = measure(name)
            if figures is not None:
                results[name].append(figures)
        print(f"  {label}: {i + 1}/{runs}", end="\r", file=sys.stderr, flush=True)
    print(file=sys.stderr)
    return results


def worst_at_most(limit):
    """The largest of Quendro's runs at most limit ms: no wait longer, in any run."""
    return common.Target(f"≤ {limit:g} ms, every run", lambda sa, sb, ratio: sa[2] <= limit)


def within_mib(limit):
    return common.Target(f"≤ {limit:g} MiB", lambda sa, sb, ratio: sa[1] <= limit * 1024)


def no_later_than():
    return common.Target("≤ 1.00×", lambda sa, sb, ratio: ratio is not None and ratio <= 1.0)


def open_series(bench, dialogs):
    """A folder of 10 files: the dialog mapped, the longest ping meanwhile."""
    args = bench.args
    mode = ["--dialog", "1", "--listed", "--timeout", "30"]
    # One round first, not counted: the files and libraries in the cache.
    interleaved("open, warm-up", 1, dialogs.names, lambda name: dialogs.run(name, bench.small, mode, 60))
    runs = interleaved("open, 10 files", args.open_runs, dialogs.names,
                       lambda name: dialogs.run(name, bench.small, mode, 60))
    bench.raw["open"] = runs
    table, q, b = bench.table, runs.get("Quendro", []), runs.get("QFileDialog", [])
    table.compare("10 files: dialog mapped after the click (baseline column: QFileDialog, 1st opening)",
                  "ms", q, b, "dialog1_map_ms", no_later_than())
    table.compare("10 files: dialog painted after the click (baseline column: QFileDialog)", "ms",
                  q, b, "dialog1_paint_ms")
    table.compare("10 files: still (last repaint) after the click (baseline column: QFileDialog)", "ms",
                  q, b, "dialog1_still_ms")
    table.compare("10 files: longest ping wait from the click until still (baseline column: QFileDialog)",
                  "ms", q, b, "dialog1_ping_max_ms", worst_at_most(100))
    for name in [n for n in dialogs.names if n not in ("Quendro", "QFileDialog")]:
        other = runs[name]
        table.add(f"10 files, {name} on its own: mapped after exec (Quendro column: {name})", "ms",
                  common.column(other, "dialog1_map_ms"))
        table.add(f"10 files, {name} on its own: longest ping wait until still (Quendro column: {name})",
                  "ms", common.column(other, "dialog1_ping_max_ms"))


def ls_runs(bench, folder, runs):
    return [common.time_ls(bench.env, folder) for _ in range(runs)]


def big_series(bench, dialogs):
    """The big folders: each dialog's listing against `ls -l`, its pings and
    keys meanwhile, the memory the listing adds."""
    args = bench.args
    sizes = [int(n) for n in args.big_sizes.split(",")]
    counts = [int(n) for n in args.big_runs.split(",")]
    timeouts = [float(n) for n in args.big_timeout.split(",")]
    root = os.path.join(bench.work, "big")
    empty = os.path.join(root, "vuota")
    os.makedirs(empty)
    table = bench.table
    for index, size in enumerate(sizes):
        runs = counts[min(index, len(counts) - 1)]
        timeout = timeouts[min(index, len(timeouts) - 1)]
        mode = ["--dialog", "1", "--complete", "--keys", str(KEYS_EVERY_MS), "--timeout", f"{timeout:g}"]
        print(f"bench: making folders of {size} files", file=sys.stderr)
        folders = common.make_big_folders(os.path.join(root, str(size)), [size])
        # Written out before anything is measured: a million new files are
        # written back for half a minute, which held up the first runs.
        os.sync()
        # The memory a dialog holds with an empty folder listed, the same way.
        base = interleaved(f"empty folder, {size}", runs, dialogs.names,
                           lambda name: dialogs.run(name, empty, mode, 60))
        for _, label, folder in folders:
            ls_runs(bench, folder, 1)  # the folder in the cache, for ls as for the dialogs
            # One round first, not counted, each dialog listing the empty
            # folder with this one as its home: the home as the session's
            # earlier programs leave it. What a toolkit looks up there at
            # its start and first key (the compose table's ~/.XCompose) is
            # then known to the kernel, as a session's home's names are; a
            # folder never looked up in had the first key wait for the
            # watch's marking of the million entries (bench/results/
            # 2026-12-20-0603-open-dialog.md).
            interleaved(f"{label}, warm-up", 1, dialogs.names,
                        lambda name: dialogs.run(name, empty, mode, 60, home=folder))
            results = interleaved(label, runs, dialogs.names + ["ls -l"],
                                  lambda name: ls_runs(bench, folder, 1)[0] if name == "ls -l"
                                  else dialogs.run(name, folder, mode, 2 * timeout + 60))
            bench.raw[f"big {label}"] = {"empty": base, **results}
            ls_ms = common.column(results["ls -l"], "ls_ms")
            million = size >= 1000000
            for name in dialogs.names:
                runs_of = results[name]
                ours = name == "Quendro"
                empty_rss = common.stats(common.column(base[name], "dialog1_rss_kib"))
                added = [r["dialog1_rss_kib"] - empty_rss[1] for r in runs_of
                         if empty_rss and isinstance(r.get("dialog1_rss_kib"), float)
                         and isinstance(r.get("dialog1_complete_ms"), float)]
                complete = common.column(runs_of, "dialog1_complete_ms")
                missing = len(runs_of) - len(complete)
                who = "" if ours else f" (Quendro column: {name})"
                late = f", {missing} of {len(runs_of)} not complete in {timeout:g} s" if missing else ""
                table.add(f"{label}: listing complete after the click, against `ls -l`{who}{late}", "ms",
                          complete, ls_ms, common.ratio_at_most("0.50") if ours else None)
                if name != "GTK (zenity)" and not name.startswith("KDE"):
                    table.add(f"{label}: first rows painted after the click, against `ls -l`{who}", "ms",
                              common.column(runs_of, "dialog1_rows_paint_ms"), ls_ms,
                              common.ratio_at_most("0.25") if ours else None)
                table.add(f"{label}: longest ping wait, first paint to listing complete{who}", "ms",
                          common.column(runs_of, "dialog1_ping_max_ms"), None,
                          worst_at_most(50) if ours else None)
                table.add(f"{label}: longest key wait, first paint to listing complete{who}", "ms",
                          common.column(runs_of, "dialog1_answer_max_ms"), None,
                          worst_at_most(50) if ours else None)
                table.add(f"{label}: VmRSS the listing adds (against an empty folder){who}", "MiB",
                          added, None, within_mib(400 if million else 40) if ours else None)
            shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(root, ignore_errors=True)


def stall_series(bench, dialogs):
    """A share that stops answering: the dialog opened in it while it
    stalls, Alt+Up out of it, a name typed; pings and keys meanwhile."""
    args = bench.args
    base = os.path.join(bench.work, "stall")
    os.makedirs(base)
    with StallingShare(base) as share:
        for i in range(1, 11):
            (share.backing / f"relazione{i:02}.txt").write_text("ciao\n")
        mount = str(share.mount)
        stall = ["--stall", str(share.flag), "--timeout", "15", "--click", common.CHOOSE_BUTTON] + dialogs.pings

        def measure(name):
            # The program's dialog opens where a file was last chosen: one on
            # the share, chosen first while it answers. Qt's opens in the
            # current folder, the share's.
            env = dialogs.env(os.path.join(bench.work, "user", "home"))
            if name == "Quendro":
                command, cwd = bench.quendro, bench.work
                first = ["--first", os.path.join(mount, "relazione01.txt")]
            else:
                command, cwd, first = bench.baseline + ["--dialog"], mount, []
            try:
                return probe(bench, env, command, stall + first, cwd, 120)
            finally:
                share.resume()

        names = [name for name in ("Quendro", "QFileDialog") if name in dialogs.names]
        runs = interleaved("stalled share", args.stall_runs, names, measure)
    bench.raw["stall"] = runs
    table, q, b = bench.table, runs.get("Quendro", []), runs.get("QFileDialog", [])
    for what, key in (("longest ping wait while it opens in the stalled folder", "stall_open_ping_max_ms"),
                      ("longest key wait, Alt+Up out of it", "stall_up_key_ms"),
                      ("longest key wait, Alt+Up and a name typed", "stall_key_max_ms"),
                      ("longest ping wait, from the click to the name typed", "stall_ping_max_ms")):
        table.compare(f"Stalled share: {what} (baseline column: QFileDialog)", "ms", q, b, key,
                      worst_at_most(100))
    table.add("Stalled share: QFileDialog not mapped while the share stalled (of its runs)", "",
              [float(sum(1 for r in b if r.get("stall_unmapped") == 1.0))])


def report(bench, pinned):
    raw = bench.raw
    qt = subprocess.run(["qtpaths6", "--qt-version"], capture_output=True, text=True).stdout.strip()
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
    header = (f"{raw['started']}, Qt {qt or '?'}, {platform.system()} {platform.release()}, {cpu}, "
              f"{os.cpu_count()} CPUs{pinned}; pings {bench.args.pings:g} ms after each answer, "
              f"a key every {KEYS_EVERY_MS} ms; LANG={bench.args.lang}; load average "
              f"{raw['load'][0]} before, {raw['load'][1]} after")
    return header + "\n\n" + bench.table.markdown() + "\n"


def main():
    args = parse_args()
    wanted = [name for name in SERIES if name in args.only.split(",")]
    if "big" in wanted or "open" in wanted:
        if not shutil.which("zenity"):
            sys.exit("bench: zenity is missing (scripts/setup.sh --tests)")
    affinity = os.sched_getaffinity(0)
    pinned = "" if len(affinity) == os.cpu_count() else f", run on CPUs {sorted(affinity)}"
    with common.bench_session(args) as bench:
        dialogs = Dialogs(bench, args.pings, args.dialogs.split(",") if args.dialogs else None)
        for name in wanted:
            if name == "start":
                common.start_series(bench)
            else:
                globals()[f"{name}_series"](bench, dialogs)
    bench.raw["load"].append(common.load_average())
    text = report(bench, pinned)
    print(text)
    print(bench.table.summary())
    out = os.path.abspath(args.out or args.build)
    with open(os.path.join(out, "open-dialog.md"), "w") as f:
        f.write(text)
    with open(os.path.join(out, "open-dialog.json"), "w") as f:
        json.dump(bench.raw, f, indent=1)
    started = datetime.datetime.fromisoformat(bench.raw["started"])
    dated = os.path.join(args.results, f"{started:%Y-%m-%d-%H%M}-open-dialog.md")
    with open(dated, "w") as f:
        f.write(text + "\n" + bench.table.summary() + "\n")
    print(f"bench: the table is in {dated}", file=sys.stderr)
    return 1 if bench.table.failed() else 0


if __name__ == "__main__":
    sys.exit(main())
