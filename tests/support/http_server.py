#!/usr/bin/python3
"""A local web server for the tests: http_server.py ROOT [--slow NAME=SECONDS]... Serves ROOT on 127.0.0.1 at a
free port, prints the port on its first line and runs until it is killed. A file named with --slow is sent
only after that many seconds."""
import argparse
import functools
import http.server
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--slow", action="append", default=[])
    options = parser.parse_args()
    delays = {name: float(seconds) for name, _, seconds in (item.partition("=") for item in options.slow)}

    class Handler(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            delay = delays.get(self.path.lstrip("/").split("?")[0])
            if delay:
                time.sleep(delay)
            super().do_GET()

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(Handler, directory=options.root))
    print(server.server_address[1], flush=True)
    server.serve_forever()


main()
