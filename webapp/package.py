"""Makes the installable page from the compiled game: content-hashed file
names, icons, manifest, service worker, gzip and brotli copies, and the
first-load size, which fails the build above the budget.

  package.py --build build/web --out build/web/dist [--label TEXT] [--budget BYTES]
"""

import argparse
import gzip
import hashlib
import json
import pathlib
import re
import os
import shutil
import subprocess
import sys
import tempfile

import icons

HERE = pathlib.Path(__file__).resolve().parent
# What the page loads before its first frame.
FIRST_LOAD = ("index.html", "edgewise.js", "edgewise.wasm", "edgewise.data")
COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json")
THEME = "#15121f"

try:
    import brotli
except ImportError:  # the .br copies are optional
    brotli = None


def hashed(name, data):
    stem, dot, ext = name.partition(".")
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:10]}{dot}{ext}"


def manifest(icon_names):
    def icon(name, size, purpose):
        return {"src": icon_names[name], "sizes": f"{size}x{size}", "type": "image/png",
                "purpose": purpose}

    return {
        "id": "./",
        "name": "Edgewise",
        "short_name": "Edgewise",
        "description": "Swipe towards the edge that answers the task, before time runs out.",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "theme_color": THEME,
        "background_color": THEME,
        "icons": [icon("icon-192.png", 192, "any"), icon("icon-512.png", 512, "any"),
                  icon("icon-maskable-512.png", 512, "maskable")],
    }


def minified_js(path):
    """emcc's JS glue through webapp/minify_js.js (terser)."""
    env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp) / path.name
        res = subprocess.run(["node", str(HERE / "minify_js.js"), str(path), str(out)], env=env)
        if res.returncode != 0:
            raise SystemExit(f"package: could not minify {path}")
        return out.read_bytes()


def minified_page(page):
    """The page's inline script through terser, its style without comments
    and runs of blanks (1.2 KB gzip of the first load)."""
    def script(m):
        with tempfile.TemporaryDirectory() as tmp:
            src = pathlib.Path(tmp) / "page.js"
            src.write_text(m.group(2), encoding="utf-8")
            return m.group(1) + minified_js(src).decode("utf-8") + m.group(3)

    def style(m):
        css = re.sub(r"/\*.*?\*/", "", m.group(2), flags=re.S)
        css = re.sub(r"\s+", " ", css)
        css = re.sub(r"\s*([{};,])\s*", r"\1", css).strip()
        return m.group(1) + css + m.group(3)

    page = re.sub(r"(<script>)(.*?)(</script>)", script, page, flags=re.S)
    return re.sub(r"(<style>)(.*?)(</style>)", style, page, flags=re.S)


def gzip_bytes(data):
    return gzip.compress(data, compresslevel=9, mtime=0)


ZOPFLI = shutil.which("zopfli")


def served_gzip(data):
    """The .gz copy the server sends: zopfli writes the same gzip format as
    gzip -9, some 4 % smaller (24 KB on the module), at a few seconds."""
    if not ZOPFLI:
        raise SystemExit("package: zopfli not found (scripts/deps --web installs it)")
    with tempfile.TemporaryDirectory() as tmp:
        src = pathlib.Path(tmp) / "f"
        src.write_bytes(data)
        res = subprocess.run([ZOPFLI, "--gzip", "-c", str(src)], capture_output=True)
        if res.returncode != 0 or not res.stdout:
            raise SystemExit(f"package: zopfli failed: {res.stderr.decode(errors='replace')}")
        return res.stdout


def main(argv):
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True, type=pathlib.Path)
    p.add_argument("--out", required=True, type=pathlib.Path)
    p.add_argument("--label", default="", help="marks a build apart from one with the same files")
    p.add_argument("--budget", type=int, default=700 * 1024, help="first-load gzip bytes")
    a = p.parse_args(argv)

    files = {}  # served name -> bytes
    names = {}  # plain name -> served name
    for plain in ("edgewise.wasm", "edgewise.data"):
        data = (a.build / plain).read_bytes()
        names[plain] = hashed(plain, data)
        files[names[plain]] = data
    js = minified_js(a.build / "edgewise.js")
    names["edgewise.js"] = hashed("edgewise.js", js)
    files[names["edgewise.js"]] = js

    for name, data in icons.make_all().items():
        names[name] = hashed(name, data)
        files[names[name]] = data
    man = json.dumps(manifest(names), indent=1).encode()
    names["manifest.webmanifest"] = hashed("manifest.webmanifest", man)
    files[names["manifest.webmanifest"]] = man

    page = (HERE / "index.html").read_text(encoding="utf-8")
    located = {k: names[k] for k in ("edgewise.wasm", "edgewise.data")}
    subst = {
        "@MANIFEST@": names["manifest.webmanifest"],
        "@APPLE_ICON@": names["apple-touch-icon.png"],
        "@FAVICON@": names["favicon-32.png"],
        "@SCRIPT@": names["edgewise.js"],
        "@WASM@": names["edgewise.wasm"],
        "@DATA@": names["edgewise.data"],
        "@FILES@": json.dumps(located),
        "@THEME@": THEME,
    }
    # The version names the whole set of files, so any change makes a new one.
    digest = hashlib.sha256(a.label.encode())
    for name in sorted(files):
        digest.update(name.encode())
    digest.update(page.encode())
    version = digest.hexdigest()[:12]
    subst["@VERSION@"] = version
    for k, v in subst.items():
        page = page.replace(k, v)
    left = re.findall(r"@[A-Z_]+@", page)
    if left:
        raise SystemExit(f"package: index.html has unknown placeholders {left}")
    files["index.html"] = minified_page(page).encode()

    precache = ["./"] + sorted(n for n in files if n != "index.html")
    sw = (HERE / "sw.js").read_text(encoding="utf-8")
    sw = sw.replace("@VERSION@", version).replace("@FILES@", json.dumps(precache, indent=1))
    files["sw.js"] = sw.encode()

    if a.out.exists():
        shutil.rmtree(a.out)
    a.out.mkdir(parents=True)
    served = {}
    for name, data in files.items():
        (a.out / name).write_bytes(data)
        if name.endswith(COMPRESSIBLE):
            served[name] = served_gzip(data)
            (a.out / (name + ".gz")).write_bytes(served[name])
            if brotli:
                (a.out / (name + ".br")).write_bytes(brotli.compress(data, quality=11))

    print(f"web: version {version}{' (' + a.label + ')' if a.label else ''}")
    # The budget counts the .gz copies served; gzip -9 is printed beside
    # them to compare with figures measured that way.
    print(f"{'first load':<28} {'bytes':>10} {'gzip':>10} {'gzip -9':>10}" +
          (f" {'brotli':>10}" if brotli else ""))
    total = total_gz = total_g9 = total_br = 0
    for plain in FIRST_LOAD:
        name = names.get(plain, plain)
        data = files[name]
        gz, g9 = len(served[name]), len(gzip_bytes(data))
        br = len(brotli.compress(data, quality=11)) if brotli else 0
        total, total_gz, total_g9, total_br = total + len(data), total_gz + gz, total_g9 + g9, total_br + br
        print(f"{name:<28} {len(data):>10} {gz:>10} {g9:>10}" + (f" {br:>10}" if brotli else ""))
    print(f"{'total':<28} {total:>10} {total_gz:>10} {total_g9:>10}" + (f" {total_br:>10}" if brotli else ""))
    print(f"web: first load {total_gz / 1024:.0f} KB gzip, budget {a.budget / 1024:.0f} KB")
    if total_gz > a.budget:
        print(f"web: first load {total_gz} bytes gzip is over the budget of {a.budget}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
