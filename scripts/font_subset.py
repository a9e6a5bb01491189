"""The game's characters and font subsets made from them (scripts/font-subset)."""

import argparse
import pathlib
import re
import sys

# A C++ string literal, with an optional u8 prefix; raw strings are rare
# enough in the game's sources to be scanned as plain ones.
LITERAL = re.compile(r'(?:u8)?"((?:[^"\\\n]|\\.)*)"')
LINE_COMMENT = re.compile(r"//[^\n]*")
BLOCK_COMMENT = re.compile(r"/\*.*?\*/", re.S)


ESCAPE = re.compile(r"\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|x[0-9a-fA-F]{1,2}|[0-7]{1,3}|.)")
SIMPLE = {"n": "\n", "t": "\t", "r": "\r", "0": "\0"}


def decode(body):
    """The text of a literal's body, its escapes (\\u, \\x, octal, \\n) resolved."""
    out = bytearray()
    pos = 0
    for m in ESCAPE.finditer(body):
        out += body[pos:m.start()].encode("utf-8")
        e = m.group(1)
        if e[0] in "uU":
            out += chr(int(e[1:], 16)).encode("utf-8")
        elif e[0] == "x":
            out.append(int(e[1:], 16))
        elif e[0] in "01234567":
            out.append(int(e, 8) & 0xFF)
        else:
            out += SIMPLE.get(e, e).encode("utf-8")
        pos = m.end()
    out += body[pos:].encode("utf-8")
    return out.decode("utf-8", errors="ignore")


def game_characters(src):
    """Printable ASCII and every character of the string literals in `src`."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted(pathlib.Path(src).rglob("*")):
        if path.suffix not in (".cpp", ".hpp", ".h"):
            continue
        text = path.read_text(encoding="utf-8")
        text = BLOCK_COMMENT.sub("", text)
        # Drop line comments outside literals: literals may hold "//" (URLs).
        lines = []
        for line in text.split("\n"):
            pos = 0
            out = line
            for m in LITERAL.finditer(line):
                head = line[pos:m.start()]
                c = LINE_COMMENT.search(head)
                if c:
                    out = line[: pos + c.start()]
                    break
                pos = m.end()
            else:
                c = LINE_COMMENT.search(line[pos:])
                if c:
                    out = line[: pos + c.start()]
            lines.append(out)
        for m in LITERAL.finditer("\n".join(lines)):
            chars.update(ch for ch in decode(m.group(1)) if ch.isprintable())
    return "".join(sorted(chars))


def subset(src_font, out_font, chars, hinting=True):
    from fontTools import subset as ftsubset

    options = ftsubset.Options()
    # SDL2_ttf without harfbuzz reads only the kern table: no layout tables.
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "MATH", "FFTM"]
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.glyph_names = False
    options.notdef_outline = True
    options.hinting = hinting
    font = ftsubset.load_font(src_font, options)
    sub = ftsubset.Subsetter(options)
    sub.populate(unicodes=[ord(c) for c in chars])
    sub.subset(font)
    out = pathlib.Path(out_font)
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_name(out.name + ".tmp")
    ftsubset.save_font(font, str(tmp), options)
    tmp.replace(out)


def missing(font_path, chars):
    """The characters of `chars` that `font_path` has no glyph for."""
    from fontTools.ttLib import TTFont

    cmap = TTFont(font_path).getBestCmap()
    return [c for c in chars if ord(c) not in cmap and c not in "\t\n"]


def main(argv):
    p = argparse.ArgumentParser(prog="font-subset")
    p.add_argument("--src", required=True)
    p.add_argument("--chars", action="store_true", help="print the game's characters")
    p.add_argument("--no-hinting", action="store_true",
                   help="drop the hinting instructions (half the size; for high-density screens)")
    p.add_argument("fonts", nargs="*", metavar="IN OUT")
    a = p.parse_args(argv)
    chars = game_characters(a.src)
    if a.chars:
        print(chars)
        return 0
    if len(a.fonts) != 2:
        p.error("give IN.ttf and OUT.ttf")
    src_font, out_font = a.fonts
    lost = missing(src_font, chars)
    if lost:
        print(f"font-subset: {src_font} has no glyph for {''.join(lost)!r}", file=sys.stderr)
        return 1
    subset(src_font, out_font, chars, hinting=not a.no_hinting)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
