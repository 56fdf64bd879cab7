"""A password-only SSH server on loopback that hands the "sftp" subsystem to OpenSSH's
sftp-server, run as nobody in the given folder. For the transfer tests only.

Usage: sftp-host.py PORT FOLDER USER PASSWORD HOSTKEYFILE
Prints "ready" once it listens. Ends when its standard input closes (the test ended) or on
SIGTERM, and takes its sftp-server children with it.
"""
import os
import pwd
import signal
import socket
import subprocess
import sys
import threading

import paramiko

SFTP_SERVER = "/usr/lib/openssh/sftp-server"
port, folder, user, password, key_file = sys.argv[1:6]
port = int(port)

if os.path.exists(key_file):
    host_key = paramiko.RSAKey(filename=key_file)
else:
    host_key = paramiko.RSAKey.generate(2048)
    host_key.write_private_key_file(key_file)

nobody = pwd.getpwnam("nobody")
children = []
children_lock = threading.Lock()


def as_nobody():
    os.setsid()
    os.setgid(nobody.pw_gid)
    os.setgroups([])
    os.setuid(nobody.pw_uid)


class SftpServer(paramiko.SubsystemHandler):
    def start_subsystem(self, name, transport, channel):
        child = subprocess.Popen([SFTP_SERVER, "-d", folder, "-e", "-l", "ERROR"],
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 preexec_fn=as_nobody, cwd=folder)
        with children_lock:
            children.append(child)

        def to_child():
            try:
                while True:
                    data = channel.recv(65536)
                    if not data:
                        break
                    child.stdin.write(data)
                    child.stdin.flush()
            except (OSError, EOFError):
                pass
            try:
                child.stdin.close()
            except OSError:
                pass

        pump = threading.Thread(target=to_child, daemon=True)
        pump.start()
        try:
            while True:
                data = os.read(child.stdout.fileno(), 65536)
                if not data:
                    break
                channel.sendall(data)
        except (OSError, EOFError):
            pass
        child.wait()
        try:
            channel.send_exit_status(child.returncode)
            channel.close()
        except (OSError, EOFError):
            pass


class Server(paramiko.ServerInterface):
    def get_allowed_auths(self, username):
        return "password"

    def check_auth_password(self, username, given):
        if username == user and given == password:
            return paramiko.AUTH_SUCCESSFUL
        return paramiko.AUTH_FAILED

    def check_channel_request(self, kind, chanid):
        if kind == "session":
            return paramiko.OPEN_SUCCEEDED
        return paramiko.OPEN_FAILED_ADMINISTRATIVELY_PROHIBITED


def serve(client):
    transport = paramiko.Transport(client)
    transport.add_server_key(host_key)
    transport.set_subsystem_handler("sftp", SftpServer)
    try:
        transport.start_server(server=Server())
        while transport.is_active():
            channel = transport.accept(1)
            if channel is None:
                continue
    except (paramiko.SSHException, EOFError, OSError):
        pass
    finally:
        transport.close()


def stop(*_):
    with children_lock:
        for child in children:
            if child.poll() is None:
                child.kill()
    os._exit(0)


signal.signal(signal.SIGTERM, stop)
listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", port))
listener.listen(16)


def watch_stdin():
    sys.stdin.read()
    stop()


threading.Thread(target=watch_stdin, daemon=True).start()
print("ready", flush=True)
while True:
    client, _ = listener.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
