"""The browser's fonts are cut down to the game's characters: every text the
game shows must still have its glyphs, in the regular and the bold face.

Texts come from two places: every string literal of the sources (labels,
notices, messages), and the dumps of headless games that an autoplay bot
plays through menu, games, revives, shop and records, which hold every text
element of every loaded scene as the game filled it in (numbers, prices,
records, countdowns).

  font_glyphs_test.py --game build/dev/src/edgewise --fonts build/web/fonts
"""

import argparse
import json
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "scripts"))
import font_subset  # noqa: E402

FACES = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf")
# (seed, frames): short runs end on the first screens, long ones deep in play.
RUNS = [(seed, frames) for seed in (1, 2, 3) for frames in (30, 400, 2000, 9000, 40000)]


def shown_texts(game, tmp):
    texts = set()
    for seed, frames in RUNS:
        dump = tmp / f"dump-{seed}-{frames}.json"
        profile = tmp / f"profile-{seed}-{frames}.db"
        subprocess.run([game, "--headless", "--profile", str(profile), "--seed", str(seed),
                        "--autoplay", "--frames", str(frames), "--dump", str(dump)],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for scene in json.loads(dump.read_text(encoding="utf-8"))["scenes"]:
            for o in scene["objects"]:
                if o.get("text"):
                    texts.add(o["text"])
    return texts


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--game", required=True)
    p.add_argument("--fonts", required=True, type=pathlib.Path)
    a = p.parse_args()
    with tempfile.TemporaryDirectory(prefix="edgewise-glyphs-") as tmp:
        texts = shown_texts(a.game, pathlib.Path(tmp))
    if len(texts) < 20:
        print(f"FAIL the headless games showed only {len(texts)} texts", file=sys.stderr)
        return 1
    chars = set("".join(texts)) | set(font_subset.game_characters(ROOT / "src"))
    failed = 0
    for face in FACES:
        lost = font_subset.missing(str(a.fonts / face), sorted(chars))
        if lost:
            failed += 1
            where = sorted(t for t in texts if any(c in t for c in lost))[:5]
            print(f"FAIL {face} has no glyph for {''.join(lost)!r} (in {where})", file=sys.stderr)
    if failed:
        return 1
    print(f"ok   the font subsets hold all {len(chars)} characters of {len(texts)} texts the game showed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
