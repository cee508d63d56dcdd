#!/usr/bin/python3
"""FTP server that fails the contact upload on purpose: hostileftp.py ROOT USER PASSWORD MODE

MODE "close-on-append": the server accepts the login and the data connection, answers APPE with 150,
then drops the control and data connections before the upload has been stored.
MODE "silent-after-login": the server accepts the login and never answers the next command.
Serves on a free 127.0.0.1 port, prints the port on the first line of stdout, runs until killed."""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class CloseOnAppend(FTPHandler):
    def ftp_APPE(self, file):
        self.respond("150 File status okay. About to open data connection.")
        if self.data_channel is not None:
            self.data_channel.close()
        self.close()


class SilentAfterLogin(FTPHandler):
    def ftp_CWD(self, path):
        pass  # no reply, ever

    def ftp_TYPE(self, line):
        pass


def main():
    root, user, password, mode = sys.argv[1:5]
    logging.basicConfig(level=logging.CRITICAL)
    handler = {"close-on-append": CloseOnAppend, "silent-after-login": SilentAfterLogin}[mode]
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elradfmwMT")
    handler.authorizer = authorizer
    handler.timeout = 600
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
