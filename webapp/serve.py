"""Serves the browser build: the right MIME types, a year's cache for the
content-hashed files and none for the page and the worker, and the .br or
.gz copy the build made when the browser takes it.

  serve.py ROOT PORT [--bind ADDRESS]
ROOT may be a symlink; it is followed on every request.
"""

import argparse
import http.server
import os
import re
import sys

HASHED = re.compile(r"\.[0-9a-f]{10}\.[a-z]+$")
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        accepts = self.headers.get("Accept-Encoding", "")
        encoding = None
        for enc, ext in (("br", ".br"), ("gzip", ".gz")):
            if re.search(rf"\b{enc}\b", accepts) and os.path.isfile(path + ext):
                encoding, body_path = enc, path + ext
                break
        else:
            body_path = path
        f = open(body_path, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        name = os.path.basename(path)
        if HASHED.search(name):
            self.send_header("Cache-Control", "public, max-age=31536000, immutable")
        else:
            # The page and the worker name the hashed files: always ask.
            self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        sys.stdout.write("%s %s\n" % (self.log_date_time_string(), fmt % args))
        sys.stdout.flush()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("root")
    p.add_argument("port", type=int)
    p.add_argument("--bind", default="127.0.0.1")
    a = p.parse_args()

    def handler(*args, **kwargs):
        return Handler(*args, directory=a.root, **kwargs)

    server = http.server.ThreadingHTTPServer((a.bind, a.port), handler)
    print(f"serve-web: http://{a.bind}:{a.port}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
