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


def gzip_bytes(data):
    return gzip.compress(data, compresslevel=9, mtime=0)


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
    files["index.html"] = page.encode()

    precache = ["./"] + sorted(n for n in files if n != "index.html")
    sw = (HERE / "sw.js").read_text(encoding="utf-8")
    sw = sw.replace("@VERSION@", version).replace("@FILES@", json.dumps(precache, indent=1))
    files["sw.js"] = sw.encode()

    if a.out.exists():
        shutil.rmtree(a.out)
    a.out.mkdir(parents=True)
    for name, data in files.items():
        (a.out / name).write_bytes(data)
        if name.endswith(COMPRESSIBLE):
            (a.out / (name + ".gz")).write_bytes(gzip_bytes(data))
            if brotli:
                (a.out / (name + ".br")).write_bytes(brotli.compress(data, quality=11))

    print(f"web: version {version}{' (' + a.label + ')' if a.label else ''}")
    print(f"{'first load':<28} {'bytes':>10} {'gzip -9':>10}" + (f" {'brotli':>10}" if brotli else ""))
    total = total_gz = total_br = 0
    for plain in FIRST_LOAD:
        data = files[names.get(plain, plain)]
        gz = len(gzip_bytes(data))
        br = len(brotli.compress(data, quality=11)) if brotli else 0
        total, total_gz, total_br = total + len(data), total_gz + gz, total_br + br
        print(f"{names.get(plain, plain):<28} {len(data):>10} {gz:>10}" + (f" {br:>10}" if brotli else ""))
    print(f"{'total':<28} {total:>10} {total_gz:>10}" + (f" {total_br:>10}" if brotli else ""))
    print(f"web: first load {total_gz / 1024:.0f} KB gzip, budget {a.budget / 1024:.0f} KB")
    if total_gz > a.budget:
        print(f"web: first load {total_gz} bytes gzip is over the budget of {a.budget}",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
