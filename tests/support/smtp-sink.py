#!/usr/bin/python3
"""A loopback SMTP server for the mail tests.

Arguments: folder cert key user password mode. It listens on two free loopback ports, one that
offers STARTTLS and one with TLS from the start, and prints "PORTS <starttls> <implicit>". Logins
(AUTH PLAIN and LOGIN) are offered only once the channel is encrypted. Modes: "starttls" (the
usual), "notls" (no STARTTLS; AUTH offered in clear, as a careless server would), "refuse"
(every recipient refused). Every message goes to msg-N.eml, its envelope to msg-N.env, and every
command line to transcript.txt as "tls <line>" or "plain <line>". It ends when stdin closes.
"""

import base64
import os
import socket
import socketserver
import ssl
import sys
import threading

folder, cert, key, user, password, mode = sys.argv[1:7]
lock = threading.Lock()
counter = [0]

context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)


def log(secure, line):
    with lock:
        with open(os.path.join(folder, "transcript.txt"), "a", encoding="utf-8") as f:
            f.write(("tls " if secure else "plain ") + line + "\n")


class Session(socketserver.StreamRequestHandler):
    implicit = False

    def setup(self):
        self.secure = False
        if self.implicit:
            self.request = context.wrap_socket(self.request, server_side=True)
            self.secure = True
        super().setup()

    def send(self, text):
        self.wfile.write((text + "\r\n").encode())
        self.wfile.flush()

    def readline(self):
        raw = self.rfile.readline(65536)
        if not raw:
            return None
        line = raw.decode("utf-8", "replace").rstrip("\r\n")
        log(self.secure, line)
        return line

    def check_login(self, u, p):
        if u == user and p == password:
            self.logged = True
            self.send("235 2.7.0 Authentication successful")
        else:
            self.send("535 5.7.8 Authentication credentials invalid")

    def handle(self):
        self.logged = False
        sender, rcpts = None, []
        self.send("220 sink.test ESMTP")
        while True:
            line = self.readline()
            if line is None:
                return
            verb = line.split(" ", 1)[0].upper()
            arg = line[len(verb):].strip()
            if verb in ("EHLO", "HELO"):
                caps = ["250-sink.test"]
                if not self.secure and mode != "notls":
                    caps.append("250-STARTTLS")
                if self.secure or mode == "notls":
                    caps.append("250-AUTH PLAIN LOGIN")
                caps.append("250 8BITMIME")
                for c in caps:
                    self.send(c)
            elif verb == "STARTTLS" and not self.secure and mode != "notls":
                self.send("220 2.0.0 Ready to start TLS")
                self.wfile.flush()
                self.request = context.wrap_socket(self.request, server_side=True)
                self.secure = True
                self.rfile = self.request.makefile("rb")
                self.wfile = self.request.makefile("wb")
            elif verb == "AUTH":
                if not self.secure and mode != "notls":
                    self.send("530 5.7.0 Must issue a STARTTLS command first")
                    continue
                parts = arg.split()
                kind = parts[0].upper() if parts else ""
                if kind == "PLAIN":
                    data = parts[1] if len(parts) > 1 else None
                    if data is None:
                        self.send("334 ")
                        data = self.readline() or ""
                    try:
                        fields = base64.b64decode(data).decode().split("\0")
                        self.check_login(fields[1], fields[2])
                    except Exception:
                        self.send("501 5.5.2 Cannot decode")
                elif kind == "LOGIN":
                    self.send("334 VXNlcm5hbWU6")
                    u = base64.b64decode(self.readline() or "").decode()
                    self.send("334 UGFzc3dvcmQ6")
                    p = base64.b64decode(self.readline() or "").decode()
                    self.check_login(u, p)
                else:
                    self.send("504 5.5.4 Unrecognized authentication type")
            elif verb == "MAIL":
                sender, rcpts = arg, []
                self.send("250 2.1.0 Ok")
            elif verb == "RCPT":
                if mode == "refuse" or "refused" in arg:
                    self.send("550 5.1.1 Recipient address rejected")
                else:
                    rcpts.append(arg)
                    self.send("250 2.1.5 Ok")
            elif verb == "DATA":
                if not rcpts:
                    self.send("554 5.5.1 No valid recipients")
                    continue
                self.send("354 End data with <CR><LF>.<CR><LF>")
                body = bytearray()
                while True:
                    raw = self.rfile.readline(1 << 20)
                    if not raw or raw in (b".\r\n", b".\n"):
                        break
                    if raw.startswith(b".."):
                        raw = raw[1:]
                    body += raw
                with lock:
                    counter[0] += 1
                    n = counter[0]
                with open(os.path.join(folder, "msg-%d.eml" % n), "wb") as f:
                    f.write(bytes(body))
                with open(os.path.join(folder, "msg-%d.env" % n), "w", encoding="utf-8") as f:
                    f.write(sender + "\n" + "\n".join(rcpts) + "\n")
                self.send("250 2.0.0 Ok: queued as %d" % n)
            elif verb == "RSET":
                sender, rcpts = None, []
                self.send("250 2.0.0 Ok")
            elif verb == "NOOP":
                self.send("250 2.0.0 Ok")
            elif verb == "QUIT":
                self.send("221 2.0.0 Bye")
                return
            else:
                self.send("502 5.5.2 Error: command not recognized")


class Implicit(Session):
    implicit = True


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        pass  # a client that refused the certificate just goes away


plain = Server(("127.0.0.1", 0), Session)
secure = Server(("127.0.0.1", 0), Implicit)
for s in (plain, secure):
    threading.Thread(target=s.serve_forever, daemon=True).start()
print("PORTS %d %d" % (plain.server_address[1], secure.server_address[1]), flush=True)
sys.stdin.read()
