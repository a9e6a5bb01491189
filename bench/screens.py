"""Screenshots of the same scripted moments from two builds of the game,
compared pixel by pixel: a drawing change that should change nothing shows
here. The moments are steady screens and frames in the middle of the
cross-fade after each scene change.
  python3 bench/screens.py BEFORE_BINARY AFTER_BINARY OUT_DIR
Run under xvfb-run (scripts/bench does). Exits 1 when a pair differs."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "scripts"))
from bench import play_script  # noqa: E402


def moments(script):
    """Frames a few frames after each tap (the fade runs) and before it."""
    frame, taps = 0, []
    for line in open(script):
        op, *args = line.split()
        if op == "tap":
            taps.append(frame)
        frame += {"wait": lambda: int(args[0]), "swipe": lambda: 6, "tap": lambda: 2}[op]()
    picked = []
    for t in taps[:12]:
        picked += [t + 3, t + 12]
    return sorted(set(picked))


def shoot(binary, script, frames, png, profile):
    subprocess.run([binary, "--software", "--profile", profile, "--seed", "5", "--now",
                    "2026-12-23 12:00:00", "--script", script, "--frames", str(frames),
                    "--screenshot", png], check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)


def pixels(png):
    """Width, height and the RGB bytes of an 8-bit RGB PNG (the game writes these)."""
    import zlib
    data = open(png, "rb").read()
    idat, i = b"", 8
    while i < len(data):
        n = int.from_bytes(data[i:i + 4], "big")
        kind = data[i + 4:i + 8]
        if kind == b"IDAT":
            idat += data[i + 8:i + 8 + n]
        elif kind == b"IHDR":
            w, h = int.from_bytes(data[i + 8:i + 12], "big"), int.from_bytes(data[i + 12:i + 16], "big")
        i += 12 + n
    raw, stride, bpp = zlib.decompress(idat), w * 3, 3
    out, prev = bytearray(), bytearray(stride)
    for y in range(h):
        f, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = row[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if f == 1:
                row[x] = (row[x] + a) & 255
            elif f == 2:
                row[x] = (row[x] + b) & 255
            elif f == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += row
        prev = row
    return w, h, bytes(out)


def difference(a, b):
    """Pixels that differ and the largest difference of a channel."""
    if a[:2] != b[:2]:
        return None
    n, worst = 0, 0
    pa, pb = a[2], b[2]
    for i in range(0, len(pa), 3):
        d = max(abs(pa[i] - pb[i]), abs(pa[i + 1] - pb[i + 1]), abs(pa[i + 2] - pb[i + 2]))
        if d:
            n += 1
            worst = max(worst, d)
    return n, worst


def main():
    before, after, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    tmp = tempfile.mkdtemp(prefix="edgewise-screens-")
    script = os.path.join(tmp, "play.txt")
    play_script(script, 1500)
    differ = 0
    for n in moments(script):
        shots = []
        for name, binary in (("before", before), ("after", after)):
            png = os.path.join(out, f"{n:05d}-{name}.png")
            shoot(binary, script, n, png, os.path.join(tmp, f"{name}{n}.db"))
            shots.append(pixels(png))
        same = shots[0] == shots[1]
        differ += not same
        if same:
            print(f"frame {n:5d}: same")
        else:
            d = difference(*shots)
            print(f"frame {n:5d}: DIFFERENT " +
                  (f"({d[0]} pixels, by up to {d[1]})" if d else "(sizes)"))
    sys.exit(1 if differ else 0)


if __name__ == "__main__":
    main()
