#!/usr/bin/python3
"""Prints a fresh xdg-activation token of the running compositor, as a launcher or a desktop
shortcut hands one to the program it starts. A minimal client of the Wayland wire protocol, so
the tests need no Wayland development files."""
import os
import socket
import struct
import sys

DISPLAY, REGISTRY, SYNC, ACTIVATION, TOKEN = 1, 2, 3, 4, 5


def wl_string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def request(sock, obj, opcode, payload=b""):
    sock.sendall(struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload)


def events(sock):
    buffer = b""
    while True:
        chunk = sock.recv(4096)
        if not chunk:
            raise SystemExit("the compositor closed the connection")
        buffer += chunk
        while len(buffer) >= 8:
            obj, size_opcode = struct.unpack_from("<II", buffer)
            size = size_opcode >> 16
            if len(buffer) < size:
                break
            yield obj, size_opcode & 0xFFFF, buffer[8:size]
            buffer = buffer[size:]


def read_string(payload, offset):
    length = struct.unpack_from("<I", payload, offset)[0]
    text = payload[offset + 4:offset + 4 + length - 1].decode()
    return text, offset + 4 + length + (-length % 4)


def main():
    name = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
    path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    sock.connect(path)
    request(sock, DISPLAY, 1, struct.pack("<I", REGISTRY))  # get_registry
    request(sock, DISPLAY, 0, struct.pack("<I", SYNC))      # sync: the globals come before it
    activation_name = None
    for obj, opcode, payload in events(sock):
        if obj == REGISTRY and opcode == 0:
            global_name = struct.unpack_from("<I", payload)[0]
            interface, _ = read_string(payload, 4)
            if interface == "xdg_activation_v1":
                activation_name = global_name
        elif obj == DISPLAY and opcode == 0:
            raise SystemExit("protocol error from the compositor")
        elif obj == SYNC:
            break
    if activation_name is None:
        raise SystemExit("the compositor offers no xdg_activation_v1")
    request(sock, REGISTRY, 0, struct.pack("<I", activation_name) + wl_string("xdg_activation_v1")
            + struct.pack("<II", 1, ACTIVATION))            # bind
    request(sock, ACTIVATION, 1, struct.pack("<I", TOKEN))  # get_activation_token
    request(sock, TOKEN, 3)                                 # commit
    for obj, opcode, payload in events(sock):
        if obj == TOKEN and opcode == 0:
            print(read_string(payload, 0)[0])
            return
        if obj == DISPLAY and opcode == 0:
            raise SystemExit("protocol error from the compositor")


if __name__ == "__main__":
    sys.exit(main())
