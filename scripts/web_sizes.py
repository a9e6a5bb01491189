"""Where the browser build's wasm bytes go, per library and per namespace.

Reads a module linked with --profiling-funcs (function names kept through
wasm-opt) and the wasm-ld link map of the same link (data symbols and the
archive each came from), and prints function body and data sizes per group,
raw and gzip-weighted: each group's bytes are gzipped on their own, and the
shares of that are scaled to the whole module's gzip size.

  web_sizes.py --wasm edgewise.wasm --map edgewise.map --prefix build/web-deps/prefix
               --objects build/web-sizes [--top 25]
"""

import argparse
import collections
import gzip
import pathlib
import re
import subprocess

LIBS = {"libSDL2.a": "SDL2", "libfreetype.a": "FreeType", "libSDL2_ttf.a": "SDL2_ttf",
        "libsqlite3.a": "SQLite"}
STD = {"std", "__cxxabiv1", "__cxxabi", "__gnu_cxx", "__sanitizer"}


def leb(b, p):
    r = s = 0
    while True:
        x = b[p]
        p += 1
        r |= (x & 0x7F) << s
        s += 7
        if x < 0x80:
            return r, p


def sections(b):
    p = 8
    while p < len(b):
        sid = b[p]
        n, p = leb(b, p + 1)
        yield sid, p, p + n
        p += n


def read_module(path):
    b = path.read_bytes()
    imported = 0
    bodies = []  # (function index, bytes)
    names = {}
    data = []  # (memory address, bytes)
    for sid, p, end in sections(b):
        if sid == 2:  # imports: function indices start after the imported ones
            count, p = leb(b, p)
            for _ in range(count):
                for _ in range(2):
                    n, p = leb(b, p)
                    p += n
                kind = b[p]
                p += 1
                if kind == 0:
                    imported += 1
                    _, p = leb(b, p)
                elif kind == 1:
                    p += 1
                    flags, p = leb(b, p)
                    _, p = leb(b, p)
                    if flags & 1:
                        _, p = leb(b, p)
                elif kind == 2:
                    flags, p = leb(b, p)
                    _, p = leb(b, p)
                    if flags & 1:
                        _, p = leb(b, p)
                elif kind == 3:
                    p += 2
        elif sid == 10:
            count, p = leb(b, p)
            for i in range(count):
                n, q = leb(b, p)
                bodies.append((imported + i, b[q:q + n]))
                p = q + n
        elif sid == 11:
            count, p = leb(b, p)
            for _ in range(count):
                flag, p = leb(b, p)
                addr = None
                if flag in (0, 2):
                    if flag == 2:
                        _, p = leb(b, p)
                    if b[p] == 0x41:  # i32.const
                        addr, p = leb(b, p + 1)  # small positive addresses only
                    while b[p] != 0x0B:
                        p += 1
                    p += 1
                n, p = leb(b, p)
                data.append((addr, b[p:p + n]))
                p += n
        elif sid == 0:
            n, q = leb(b, p)
            if b[q:q + n] != b"name":
                continue
            q += n
            while q < end:
                sub = b[q]
                size, q = leb(b, q + 1)
                if sub == 1:
                    count, r = leb(b, q)
                    for _ in range(count):
                        idx, r = leb(b, r)
                        ln, r = leb(b, r)
                        names[idx] = b[r:r + ln].decode("utf-8", "replace")
                        r += ln
                q += size
    return len(b), bodies, names, data


def nm_names(paths):
    out = set()
    for path in paths:
        res = subprocess.run(["llvm-nm", "-C", "--defined-only", "--no-sort", str(path)],
                             capture_output=True, text=True, check=False)
        for line in res.stdout.splitlines():
            parts = line.split(None, 2)
            if len(parts) == 3:
                out.add(parts[2])
            elif len(parts) == 2 and not line.endswith(":"):
                out.add(parts[1])
    return out


def top_scope(name):
    """The outermost namespace of a demangled function name, or '' for a global one."""
    name = name.replace("(anonymous namespace)", "{anonymous}")
    depth = 0
    for i, c in enumerate(name):
        if c in "<":
            depth += 1
        elif c in ">":
            depth -= 1
        elif c == "(" and depth == 0 and i > 0:
            name = name[:i]
            break
    # The qualified name is the last top-level word (after a return type).
    depth = 0
    start = 0
    for i, c in enumerate(name):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == " " and depth == 0:
            start = i + 1
    qual = name[start:]
    if qual.startswith("{anonymous}"):
        return "(anonymous)"
    head = qual.split("::", 1)
    return head[0] if len(head) == 2 else ""


def classify(name, lib_of, game_names):
    name = re.sub(r"^byn\$mgfn-shared\$", "", name)
    if name in lib_of:
        return lib_of[name]
    if name.startswith(("emscripten_gl", "gl")) and "::" not in name:
        return "GL glue (emscripten)"
    if "::" in name or "(" in name:
        scope = top_scope(name)
        if scope in STD or scope.startswith("std"):
            return "libc++"
        if scope == "fmt":
            return "fmt"
        if scope.startswith("__"):
            return "libc/runtime"
        if scope:
            return "game: " + scope
        if name in game_names:
            return "game: (global)"
        return "libc++" if name.startswith(("operator", "__")) else "game: (global)"
    if name in game_names:
        return "game: (global)"
    return "libc/runtime"


def read_map(path):
    """Data symbols: (address, size, input archive or lto.tmp, symbol)."""
    out = []
    in_data = False
    source = None
    row = re.compile(r"^\s*(\S+)\s+(\S+)\s+(\S+)(\s+)(.*)$")
    for line in path.read_text(errors="replace").splitlines():
        m = row.match(line)
        if not m:
            continue
        addr, _, size, gap, rest = m.groups()
        if rest == "DATA":
            in_data = True
            continue
        if not in_data:
            continue
        if addr == "-":
            break  # past the data
        if len(gap) <= 1:
            continue  # an output segment
        if ":(" in rest and len(gap) < 12:
            source = rest
            if rest.startswith("<internal>"):
                out.append((int(addr, 16), int(size, 16), "<internal>", rest))
            continue
        out.append((int(addr, 16), int(size, 16), source or "", rest))
    return out


def data_group(source, sym, lib_of):
    for archive, label in LIBS.items():
        if archive in source:
            return label
    # LTO bitcode all comes from lto.tmp: the archives' symbol tables tell.
    base = sym.split(".")[0] if "::" not in sym else sym
    if base in lib_of:
        return lib_of[base]
    if source.startswith("<internal>"):
        return "merged string constants"
    for kind, label in (("typeinfo name for ", "C++ type names (RTTI)"),
                        ("typeinfo for ", "C++ type info (RTTI)"), ("vtable for ", "vtables")):
        if sym.startswith(kind):
            return label
    if "::" in sym:
        scope = top_scope(sym + "()")
        if scope.startswith("std"):
            return "libc++"
        if scope == "fmt":
            return "fmt"
        if scope.startswith("__"):
            return "libc/runtime"
        return "game: " + scope if scope else "game: (global)"
    return "libc/other" if ".a(" in source else "game/libc (lto)"


def gz(data):
    return len(gzip.compress(bytes(data), 9, mtime=0))


def report(title, groups, total_gz, width=34):
    weights = {k: gz(v) for k, v in groups.items()}
    scale = total_gz / max(1, sum(weights.values()))
    print(f"{title:<{width}} {'bytes':>10} {'gzip share':>11}")
    for k in sorted(groups, key=lambda k: -weights[k]):
        print(f"{k:<{width}} {len(groups[k]):>10} {round(weights[k] * scale):>11}")
    print(f"{'total':<{width}} {sum(len(v) for v in groups.values()):>10} {total_gz:>11}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--wasm", required=True, type=pathlib.Path)
    ap.add_argument("--map", required=True, type=pathlib.Path)
    ap.add_argument("--prefix", required=True, type=pathlib.Path)
    ap.add_argument("--objects", required=True, type=pathlib.Path)
    ap.add_argument("--top", type=int, default=25)
    a = ap.parse_args()

    lib_of = {}
    for archive, label in LIBS.items():
        for n in nm_names([a.prefix / "lib" / archive]):
            lib_of.setdefault(n, label)
    game_names = nm_names(sorted(a.objects.glob("src/**/*.o")) + sorted(a.objects.glob("CMakeFiles/**/*.o")))

    size, bodies, names, data = read_module(a.wasm)
    funcs = collections.defaultdict(bytearray)
    sized = []
    for idx, body in bodies:
        name = names.get(idx, f"func{idx}")
        group = classify(name, lib_of, game_names)
        funcs[group] += body
        sized.append((len(body), name, group))

    # Data: the link map's symbols placed over the module's data segments.
    memory = {}
    for addr, blob in data:
        if addr is not None:
            memory[addr] = blob
    entries = read_map(a.map)
    datas = collections.defaultdict(bytearray)
    seg_bytes = bytearray()
    for start, blob in sorted(memory.items()):
        seg_bytes += blob
    placed = 0
    for addr, n, src, sym in entries:
        for start, blob in memory.items():
            if start <= addr < start + len(blob):
                chunk = blob[addr - start:addr - start + n]
                datas[data_group(src, sym, lib_of)] += chunk
                placed += len(chunk)
                break
    if placed < len(seg_bytes):
        datas["(not in the map: zero fill, padding)"] += bytes(len(seg_bytes) - placed)

    code_gz = gz(b"".join(body for _, body in bodies))
    data_gz = gz(seg_bytes)
    whole_gz = gz(a.wasm.read_bytes())
    print(f"module {a.wasm.name}: {size} bytes, {whole_gz} gzip (with its name section)")
    print()
    report("code (function bodies)", funcs, code_gz)
    print()
    report("data (memory image)", datas, data_gz)
    print()
    print(f"largest {a.top} functions (bytes, group, name)")
    for n, name, group in sorted(sized, reverse=True)[:a.top]:
        print(f"{n:>8}  {group:<20} {name[:110]}")


if __name__ == "__main__":
    main()
