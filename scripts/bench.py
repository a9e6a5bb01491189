"""Runs the benchmarks and prints one table; see scripts/bench.

Whole processes are started through bench/launch, a small static program that
reads their CPU time and peak RSS with wait4: a parent with a big heap (this
Python) would add its own pages to every child's peak. The game and the bare
SDL2 program run in pairs, one after the other, over the same frames; a ratio
is taken per pair and its median, min and max are printed.
"""
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

BUILD = "build/release"
GAME = f"{BUILD}/src/edgewise"
BARE = f"{BUILD}/bench/bare_window"
LAUNCH = f"{BUILD}/bench/launch"
MICRO = f"{BUILD}/bench/edgewise_bench"
REPS = max(int(os.environ.get("BENCH_REPS", "9")), 1)
LONG_FRAMES = int(os.environ.get("BENCH_LONG_FRAMES", "30000"))
# BENCH_ONLY=start,memory,... runs only those parts (micro, autoplay, start,
# memory, idle, frames, long, web); all of them without it.
ONLY = set(filter(None, os.environ.get("BENCH_ONLY", "").split(",")))


def part(name):
    return not ONLY or name in ONLY
WARM_NOW = "2026-12-23 13:00:00"


class Run:
    """One process as bench/launch saw it; times in seconds from its start."""

    def __init__(self, cmd):
        out = subprocess.run([LAUNCH] + cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             text=True, check=True).stdout
        first = None
        for line in out.splitlines():
            words = line.split()
            if words[:1] == ["first-present"]:
                first = float(words[1])
            elif words[:1] == ["launch"]:
                start, end, user, system, peak, status = words[1:]
        if int(status) != 0:
            sys.exit(f"bench: {' '.join(cmd)} failed ({status})")
        self.whole = float(end) - float(start)
        self.first = first - float(start) if first is not None else None
        self.cpu = float(user) + float(system)
        self.peak = int(peak)  # KiB


def spread(values):
    return statistics.median(values), min(values), max(values)


rows = []


def row(what, values, unit, target=None, ok=None):
    """values: one figure per run; unit formats one of them."""
    med, lo, hi = spread(values)
    result = "" if ok is None else ("met" if ok(med) else "MISSED")
    rows.append((what, unit(med), unit(lo), unit(hi), target or "", result))


def info(what, text):
    rows.append((what, text, "", "", "", ""))


def ms(v):
    return f"{v * 1e3:.1f} ms"


def mib(v):
    return f"{v / 1024:.1f} MiB"


def times(v):
    return f"{v:.2f}x"


def micro(filter_, game_settings=True):
    """Each repetition's real time in microseconds, by benchmark name. The
    store runs with the game's SQLite settings, the bare upsert without."""
    cmd = [MICRO, f"--benchmark_filter={filter_}", f"--benchmark_repetitions={REPS}",
           "--benchmark_format=json"] + (["--game-sqlite"] if game_settings else [])
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            runs.setdefault(b["run_name"], []).append(b["real_time"] * scale)
    return runs


def play_script(path, frames):
    """Menu, a game in each mode (or the shop offering it), the shop's pages and
    the records, over and over: every screen's textures come and go."""
    modes = [(-185, 175), (185, 175), (-185, -55), (185, -55)]
    lines = ["wait 5", "tap 0 -580", "wait 20"]
    cycle = 0

    def length(line):
        op, *args = line.split()
        return {"wait": lambda: int(args[0]), "swipe": lambda: 6, "tap": lambda: 2}[op]()

    while sum(map(length, lines)) < frames:
        x, y = modes[cycle % 4]
        cycle += 1
        lines += [f"tap {x} {y}", "wait 30"]
        for d in ["left", "right", "up", "down"] * 3:
            lines += [f"swipe {d}", "wait 14"]
        lines += ["wait 240", "tap 0 -380", "wait 30", "tap -325 650", "wait 20",
                  "tap -250 -525", "wait 30", "swipe left", "wait 30", "swipe left", "wait 30",
                  "tap -325 650", "wait 30", "tap 0 -525", "wait 60", "tap -325 650", "wait 30"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def idle_cpu(profile, seconds=3.0, settle=1.0):
    """Share of one core the game uses with the menu open and nothing to do."""
    p = subprocess.Popen([GAME, "--software", "--profile", profile, "--now", WARM_NOW],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    tick = os.sysconf("SC_CLK_TCK")

    def cpu():
        with open(f"/proc/{p.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / tick

    try:
        time.sleep(settle)
        c0, t0 = cpu(), time.monotonic()
        time.sleep(seconds)
        c1, t1 = cpu(), time.monotonic()
    finally:
        p.send_signal(signal.SIGTERM)
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    return (c1 - c0) / (t1 - t0)


def main():
    tmp = tempfile.mkdtemp(prefix="edgewise-bench-")
    try:
        measure(tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    heads = ("measure", "median", "min", "max", "target", "result")
    widths = [max(len(r[i]) for r in rows + [heads]) for i in range(len(heads))]
    for r in [heads] + rows:
        print("  ".join(f"{c:<{w}}" for c, w in zip(r, widths)).rstrip())
    model = open("/proc/cpuinfo").read().split("model name")[1].split(":")[1].splitlines()[0]
    print(f"machine: {os.cpu_count()} cores, {model.strip()}; {REPS} runs of each")


def measure(tmp):
    if part("micro"):
        measure_micro()
    if part("autoplay"):
        cpu = [Run([GAME, "--headless", "--profile", os.path.join(tmp, f"auto{i}.db"), "--seed",
                    str(3 + i), "--autoplay", "--frames", "100000"]).cpu for i in range(REPS)]
        row("100,000 headless autoplay frames, CPU", cpu, lambda v: f"{v:.3f} s", "<= 0.25 s",
            lambda v: v <= 0.25)

    # A returning player's profile (bonus already collected today), and a
    # first start, where the daily-bonus panel covers the menu.
    warm = os.path.join(tmp, "warm.db")
    subprocess.run([GAME, "--headless", "--profile", warm, "--now", "2026-12-23 12:00:00",
                    "--frames", "2"], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    if part("start"):
        measure_start(tmp, warm)
    if part("memory"):
        measure_memory(tmp, warm)
    if part("idle"):
        idle = [idle_cpu(warm) for _ in range(REPS)]
        row("idle menu in a window, CPU over 3 s", idle, lambda v: f"{v * 100:.1f} %", "<= 10 %",
            lambda v: v <= 0.10)
    if part("frames"):
        measure_frames(tmp)
    if part("long"):
        measure_long(tmp)
    if part("web"):
        measure_web()
        measure_web_first_frame(tmp)


def measure_micro():
    m = micro("BM_PlayFrame|BM_COLORNEWCOLOR|BM_SceneStart|BM_CheckInput")
    us = lambda v: f"{v:.3f} us"
    for name in sorted(m):
        row(name, m[name], us)
    m.update(micro("BM_ProfileWrite"))
    bare_default = micro("BM_BareSqliteUpsert", game_settings=False)["BM_BareSqliteUpsert"]
    bare_game = micro("BM_BareSqliteUpsert")["BM_BareSqliteUpsert"]
    row("play frame step, task waiting", m["BM_PlayFrame_TaskWaits"], us, "< 1 us", lambda v: v < 1)
    row("play frame step, card flying", m["BM_PlayFrame_CardFlies"], us, "< 1 us", lambda v: v < 1)
    # The same settings on both sides: what the store adds to one upsert.
    row("profile write / bare SQLite upsert, both with the game's settings",
        [w / b for w, b in zip(m["BM_ProfileWrite"], bare_game)], times, "<= 1.3x",
        lambda v: v <= 1.3)
    row("profile write / bare SQLite upsert (default settings)",
        [w / b for w, b in zip(m["BM_ProfileWrite"], bare_default)], times, "<= 1.0x",
        lambda v: v <= 1.0)
    row("  profile write", m["BM_ProfileWrite"], us)
    row("  bare SQLite upsert, game's settings", bare_game, us)
    row("  bare SQLite upsert, default settings", bare_default, us)


def measure_start(tmp, warm):
    start = [GAME, "--software", "--exit-after-first-frame"]
    Run([BARE, "--software", "--exit-after-first-frame"])  # page cache and X server warm
    warm_runs, first_runs, bare_runs = [], [], []
    for i in range(REPS):
        warm_runs.append(Run(start + ["--profile", warm, "--now", WARM_NOW]))
        bare_runs.append(Run([BARE, "--software", "--exit-after-first-frame"]))
        first_runs.append(Run(start + ["--profile", os.path.join(tmp, f"first{i}.db")]))
    for name, runs in (("returning player", warm_runs), ("first start", first_runs)):
        row(f"start to first present, {name} / bare SDL2",
            [g.first / b.first for g, b in zip(runs, bare_runs)], times, "<= 1.15x",
            lambda v: v <= 1.15)
        row(f"  game, {name}", [g.first for g in runs], ms)
        row(f"  whole process, {name} / bare", [g.whole / b.whole for g, b in zip(runs, bare_runs)],
            times)
    row("  bare SDL2 to first present", [b.first for b in bare_runs], ms)
    row("  bare SDL2 whole process", [b.whole for b in bare_runs], ms)


def measure_memory(tmp, warm):
    # Memory does not depend on timing, so these runs go three at a time.
    def pair(i):
        g = Run([GAME, "--software", "--frames", "300", "--profile",
                 os.path.join(tmp, f"mem{i}.db"), "--now", WARM_NOW])
        f = Run([GAME, "--software", "--frames", "300", "--profile",
                 os.path.join(tmp, f"memfirst{i}.db")])
        return g, f, Run([BARE, "--software", "--frames", "300"])

    # The returning player's runs start from copies of one profile.
    for i in range(REPS):
        shutil.copy(warm, os.path.join(tmp, f"mem{i}.db"))
    with ThreadPoolExecutor(3) as pool:
        runs = list(pool.map(pair, range(REPS)))
    for name, k in (("returning player", 0), ("first start", 1)):
        row(f"peak RSS, 300 frames, {name}: game / bare SDL2", [r[k].peak / r[2].peak for r in runs],
            times, "<= 1.3x", lambda v: v <= 1.3)
        row(f"  game, {name}", [r[k].peak for r in runs], mib)
    row("  bare SDL2", [r[2].peak for r in runs], mib)
    row("  /bin/true through the launcher", [Run(["/bin/true"]).peak for _ in range(3)], mib)


def measure_frames(tmp):
    """CPU of a drawn frame: a game played in the window against the bare
    program's frame, each the difference of a long and a short run over their
    frames. The script starts a colour game and the bot plays it without a
    mistake: swipes, the card's flight, the time bar, points and effects (a
    scripted swipe would lose the first task and measure the still loss screen)."""
    script = os.path.join(tmp, "frames.txt")
    lines = ["wait 5", "tap ContinuePressed", "wait 20", "tap ColorPlay", "wait 30"]
    with open(script, "w") as f:
        f.write("\n".join(lines) + "\n")
    short, long_ = 300, 900

    def game(i, frames):
        return Run([GAME, "--software", "--profile", os.path.join(tmp, f"frames{i}-{frames}.db"),
                    "--seed", str(5 + i), "--now", "2026-12-23 12:00:00", "--script", script,
                    "--autoplay", "--mistakes", "0", "--frames", str(frames)]).cpu

    def bare(frames):
        return Run([BARE, "--software", "--frames", str(frames)]).cpu

    # The bare program paces itself to 60 Hz and the scripted game does not:
    # each pair runs side by side (CPU time, not wall time, is measured).
    def pair(i):
        with ThreadPoolExecutor(2) as pool:
            bare_runs = pool.submit(lambda: bare(long_) - bare(short))
            game_cost = game(i, long_) - game(i, short)
            return game_cost / (long_ - short), bare_runs.result() / (long_ - short)

    g, b = map(list, zip(*(pair(i) for i in range(REPS))))
    row("CPU per drawn play frame, software renderer / bare SDL2 frame",
        [x / y for x, y in zip(g, b)], times, "<= 4x", lambda v: v <= 4)
    row("  game", g, lambda v: f"{v * 1e3:.3f} ms")
    row("  bare SDL2", b, lambda v: f"{v * 1e3:.3f} ms")


def measure_long(tmp):
    script = os.path.join(tmp, "play.txt")
    play_script(script, LONG_FRAMES)

    def played(frames, i):
        return Run([GAME, "--software", "--profile", os.path.join(tmp, f"play{frames}-{i}.db"),
                    "--seed", str(5 + i), "--now", "2026-12-23 12:00:00", "--script", script,
                    "--frames", str(frames)]).peak

    n = max(REPS // 3, 1)
    with ThreadPoolExecutor(3) as pool:
        short = list(pool.map(lambda i: played(300, i), range(n)))
        long = list(pool.map(lambda i: played(LONG_FRAMES, i), range(n)))
    # Growth while playing: the same script's first 300 frames already hold
    # every screen's pictures once.
    row(f"peak RSS, {LONG_FRAMES:,} played frames / first 300 ({n} runs)",
        [a / b for a, b in zip(long, short)], times, "<= 1.05x", lambda v: v <= 1.05)
    row(f"  {LONG_FRAMES:,} played frames", long, mib)
    row("  first 300 played frames", short, mib)


def measure_web():
    """The browser build's first load against the floor page's, gzip -9, as
    scripts/web and scripts/web-floor print them (one build: sizes do not vary)."""
    if not shutil.which("em++"):
        info("browser first load, gzip", "not measured: no em++ (scripts/deps --web)")
        return

    def total(cmd, column):
        out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
        words = [line.split() for line in out.splitlines() if line.startswith("total")][-1]
        return int(words[column])

    game = total(["scripts/web"], 2)
    floor = total(["scripts/web-floor"], -1)
    rows.append(("browser first load, gzip", f"{game:,} B", "", "", "<= 500,000 B",
                 "met" if game <= 500_000 else "MISSED"))
    info("  floor page (SDL2 and SDL2_ttf, one line)", f"{floor:,} B; game {game / floor:.2f}x")

def measure_web_first_frame(tmp):
    """The browser build's first frame against the floor page's, cold and warm:
    the browser test's paired, interleaved loads from one server, REPS pairs."""
    if not shutil.which("em++") or not shutil.which("chromium"):
        info("browser first frame", "not measured: no em++ or chromium (scripts/deps --web)")
        return
    out = os.path.join(tmp, "first-frame.json")
    env = dict(os.environ, EDGEWISE_WEB_ONLY="first frame", EDGEWISE_WEB_RUNS=str(REPS),
               EDGEWISE_WEB_TIMES=out)
    subprocess.run(["scripts/test-web"], check=True, env=env, stdout=subprocess.DEVNULL)
    with open(out) as f:
        figures = json.load(f)
    for how, t in figures.items():
        ratio = [g / f for g, f in zip(t["game"], t["floor"])]
        row(f"browser first frame, {how}, game / floor page", ratio, times, "<= 1.5x",
            lambda v: v <= 1.5)
        row("  game", t["game"], lambda v: f"{v:.0f} ms")
        row("  floor page", t["floor"], lambda v: f"{v:.0f} ms")


if __name__ == "__main__":
    main()
