"""Runs the benchmarks and prints one table; see scripts/bench."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

BUILD = "build/release"
GAME = f"{BUILD}/src/edgewise"
BARE = f"{BUILD}/bench/bare_window"
REPS = int(os.environ.get("BENCH_REPS", "5"))


def micro():
    out = subprocess.run([f"{BUILD}/bench/edgewise_bench", f"--benchmark_repetitions={REPS}",
                          "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            medians[b["run_name"]] = b["real_time"] * scale  # microseconds
    return medians


def run_measured(cmd):
    """Wall seconds, CPU seconds and peak RSS (KiB) of one child process."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    if status != 0:
        sys.exit(f"bench: {' '.join(cmd)} failed ({status})")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    rows = []
    m = micro()

    def row(what, value, target, ok):
        rows.append((what, value, target, "met" if ok else "MISSED"))

    for name, v in sorted(m.items()):
        rows.append((name, f"{v:.3f} us", "", ""))
    wait, fly = m.get("BM_PlayFrame_TaskWaits", 0), m.get("BM_PlayFrame_CardFlies", 0)
    row("play frame step, task waiting", f"{wait:.3f} us", "< 1 us", wait < 1)
    row("play frame step, card flying", f"{fly:.3f} us", "< 1 us", fly < 1)
    w, bare = m["BM_ProfileWrite"], m["BM_BareSqliteUpsert"]
    row("profile write / bare SQLite upsert", f"{w / bare:.2f}x", "<= 1.3x", w / bare <= 1.3)

    tmp = tempfile.mkdtemp(prefix="edgewise-bench-")
    try:
        cpu = []
        for i in range(REPS):
            prof = os.path.join(tmp, f"auto{i}.db")
            _, c, _ = run_measured([GAME, "--headless", "--profile", prof, "--seed", str(3 + i),
                                    "--autoplay", "--frames", "100000"])
            cpu.append(c)
        c = statistics.median(cpu)
        row("100,000 headless autoplay frames, CPU", f"{c:.3f} s", "< 1 s", c < 1)

        # A returning player's profile (bonus already collected today) and a
        # first start, where the daily-bonus panel covers the menu.
        warm = os.path.join(tmp, "warm.db")
        subprocess.run([GAME, "--headless", "--profile", warm, "--now", "2026-12-23 12:00:00", "--frames", "2"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        game_t, first_t, bare_t, bare_m = [], [], [], []
        for i in range(REPS + 2):
            t, _, _ = run_measured([GAME, "--software", "--frames", "1", "--profile", warm,
                                    "--now", "2026-12-23 13:00:00"])
            game_t.append(t)
            t, _, _ = run_measured([GAME, "--software", "--frames", "1", "--profile",
                                    os.path.join(tmp, f"first{i}.db")])
            first_t.append(t)
            t, _, mem = run_measured([BARE, "--software"])
            bare_t.append(t)
            bare_m.append(mem)
        gt, ft, bt = statistics.median(game_t), statistics.median(first_t), statistics.median(bare_t)
        row("start to first frame: game / bare SDL2", f"{gt * 1e3:.0f} ms / {bt * 1e3:.0f} ms = {gt / bt:.2f}x",
            "<= 1.5x", gt / bt <= 1.5)
        row("  the same, first start with bonus panel", f"{ft * 1e3:.0f} ms / {bt * 1e3:.0f} ms = {ft / bt:.2f}x",
            "<= 1.5x", ft / bt <= 1.5)
        peak_g, peak_b = [], []
        for i in range(3):
            prof = os.path.join(tmp, f"mem{i}.db")
            _, _, mem = run_measured([GAME, "--software", "--frames", "300", "--profile", prof])
            peak_g.append(mem)
            peak_b.append(bare_m[i])
        gm, bm = statistics.median(peak_g), statistics.median(peak_b)
        row("peak memory: game (300 frames) / bare SDL2", f"{gm / 1024:.1f} MiB / {bm / 1024:.1f} MiB = {gm / bm:.2f}x",
            "<= 1.5x", gm / bm <= 1.5)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    width = max(len(r[0]) for r in rows)
    vwidth = max(len(r[1]) for r in rows)
    print(f"{'measure':<{width}}  {'median':<{vwidth}}  {'target':<8}  result")
    for what, value, target, result in rows:
        print(f"{what:<{width}}  {value:<{vwidth}}  {target:<8}  {result}")
    print(f"machine: {os.cpu_count()} cores, {open('/proc/cpuinfo').read().split('model name')[1].split(':')[1].splitlines()[0].strip()}")


if __name__ == "__main__":
    main()
