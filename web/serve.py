"""Serves a built site folder on 127.0.0.1 and prints its address.

    python3 web/serve.py SITE_DIR [PORT]      (PORT defaults to 8080; 0 picks a free one)

A file with a .br or .gz copy beside it (scripts/web.sh makes them) goes out compressed to a
browser that accepts it.
"""
import email.utils
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".data": "application/octet-stream", ".js": "text/javascript",
                      ".txt": "text/plain; charset=utf-8"}
    encoding = None

    def send_head(self):
        self.encoding = None
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = {part.split(";")[0].strip() for part in self.headers.get("Accept-Encoding", "").split(",")}
        for name, suffix in (("br", ".br"), ("gzip", ".gz")):
            if name in accepted and os.path.isfile(path + suffix):
                return self.send_packed(path, name, suffix)
        return super().send_head()

    def send_packed(self, path, name, suffix):
        try:
            f = open(path + suffix, "rb")
        except OSError:
            return super().send_head()
        self.encoding = name
        mtime = int(os.stat(path).st_mtime)
        since = self.headers.get("If-Modified-Since")
        try:
            unchanged = since and email.utils.parsedate_to_datetime(since).timestamp() >= mtime
        except (TypeError, ValueError):
            unchanged = False
        if unchanged:
            f.close()
            self.send_response(304)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Last-Modified", self.date_time_string(mtime))
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", name)
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.end_headers()
        return f

    def end_headers(self):
        # A rebuilt site must never be mixed with an older cached file; a cache keeps the packed and
        # the plain copy apart.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    handler = functools.partial(Handler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
