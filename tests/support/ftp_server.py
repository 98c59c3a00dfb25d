#!/usr/bin/python3
"""A local FTP server for the tests: ftp_server.py ROOT [--tls CERT] [--slow BYTES_PER_SECOND] [--no-size]. Serves ROOT on
127.0.0.1 at a free port to the user "morva" with the password "tol258", prints the port on its first line and
runs until it is killed. With --tls the server requires TLS (AUTH TLS, protected data connections) with
CERT (key and certificate in one file); with --slow downloads are throttled; with --no-size the server does not
know the SIZE command (as some servers do not)."""
import argparse
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--tls")
    parser.add_argument("--slow", type=int)
    parser.add_argument("--no-size", action="store_true")
    options = parser.parse_args()
    authorizer = DummyAuthorizer()
    authorizer.add_user("morva", "tol258", options.root, perm="elradfmwMT")
    if options.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class EagerTlsData(TLS_DTPHandler):
            # libcurl starts the data connection's handshake as soon as it connects, before it sends the
            # transfer command; pyftpdlib would take that early read for a dropped connection.
            def readable(self):
                return True if self._ssl_accepting else super().readable()

        handler = TLS_FTPHandler
        handler.certfile = options.tls
        handler.tls_control_required = True
        handler.tls_data_required = True
        handler.dtp_handler = EagerTlsData
        # libcurl offers the control connection's session again on the data connection.
        context = handler.get_ssl_context()
        context.set_session_id(b"tanvolet-tests")
        handler.ssl_context = context
    else:
        handler = FTPHandler
    handler.authorizer = authorizer
    if options.no_size:
        handler.proto_cmds = {name: info for name, info in handler.proto_cmds.items() if name != "SIZE"}
    handler.passive_ports = None
    if options.slow:
        dtp = ThrottledDTPHandler
        dtp.read_limit = options.slow
        dtp.write_limit = options.slow
        handler.dtp_handler = dtp
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    sys.stdout.flush()
    server.serve_forever(handle_exit=True)


main()
