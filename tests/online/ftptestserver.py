#!/usr/bin/python3
"""FTP server for the contact upload tests: ftptestserver.py ROOT USER PASSWORD [WIRELOG]

Serves ROOT on a free 127.0.0.1 port with one account that may append, prints the port on the
first line of stdout and runs until killed. With WIRELOG, every upload's bytes are appended to that
file exactly as they came over the data connection (before the server's ASCII-mode line-end
conversion), each upload preceded by a line "TYPE <t> <count>\n" naming the transfer type in force
and the byte count; the upload's data follows that line."""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

WIRELOG = None


class WireDTPHandler(DTPHandler):
    """Keeps the raw bytes of a received file."""

    def __init__(self, sock, cmd_channel):
        super().__init__(sock, cmd_channel)
        self.wire = bytearray()

    def recv(self, buffer_size):
        chunk = super().recv(buffer_size)
        self.wire += chunk
        return chunk

    def close(self):
        if WIRELOG and self.receive and not getattr(self, "logged", False):
            self.logged = True
            with open(WIRELOG, "ab") as log:
                log.write(b"TYPE %s %d\n" % (self.cmd_channel._current_type.encode(), len(self.wire)))
                log.write(bytes(self.wire))
        super().close()


def main():
    global WIRELOG
    root, user, password = sys.argv[1:4]
    WIRELOG = sys.argv[4] if len(sys.argv) > 4 else None
    logging.basicConfig(level=logging.CRITICAL)
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    handler.dtp_handler = WireDTPHandler
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
