#!/usr/bin/env python3
"""The HTTP tests' server: plain HTTP and two HTTPS listeners on ephemeral 127.0.0.1 ports.

Started by a test; prints "PLAIN TLS SELF" (the three ports) on one line, then serves until its
standard input closes (or 600 s pass). The HTTPS listeners use certificates made with openssl in
the folder given by --certs: one signed by a test authority (ca.pem) for the name localhost, and
one self-signed for localhost and 127.0.0.1.

Paths (query parameters in brackets):
  /echo, /p           200 text/plain: the request line, its headers and its body
  /bytes[n,type]      n bytes of a counting pattern with the content type given
  /icon[tag]          an icon file's directory followed by the tag, as image/x-icon
  /text[body,type]    the body given, with the content type given
  /status[code,type]  that status with a short body
  /loc[to,code]       a redirection (302 unless code) to the Location given as it is
  /hops[n]            n redirections in a row (relative Locations), then /echo
  /chunked[sizes]     a chunked body with the chunk sizes given (comma-separated)
  /drip[n,ms]         n bytes, one every ms milliseconds, with a Content-Length
  /stall              the head and a few bytes, then nothing until the client leaves
  /drop_body          Content-Length 1000, 500 bytes, then the connection closes
  /drop_chunk         a chunk of 100 announced, 50 sent, then the connection closes
  /big_header         a 1 MiB header line
  /slow[ms]           a 1000-byte body, one byte every ms milliseconds (default 200)
  /count              how many /slow requests have started
  /form               a multipart/form-data body parsed back part by part (form_report)
"""

import argparse
import json
import gzip
import os
import shutil
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
import zlib

LIFETIME_SECONDS = 600


def make_certificates(folder):
    os.makedirs(folder, exist_ok=True)
    if os.path.exists(os.path.join(folder, "self.pem")):
        return

    def run(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Test Authority", "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", *ec, "-keyout", "host.key", "-out", "host.csr", "-subj", "/CN=localhost")
    with open(os.path.join(folder, "host.ext"), "w") as f:
        f.write("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n")
    run("x509", "-req", "-in", "host.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "host.pem", "-days", "2", "-extfile", "host.ext")
    run("req", "-x509", *ec, "-keyout", "self.key", "-out", "self.pem.part", "-days", "2",
        "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1")
    os.rename(os.path.join(folder, "self.pem.part"), os.path.join(folder, "self.pem"))


def pattern(n):
    return (bytes(range(251)) * (n // 251 + 1))[:n]


class Connection:
    def __init__(self, sock, port):
        self.sock = sock
        self.port = port
        self.buffer = b""

    def read_head(self):
        while b"\r\n\r\n" not in self.buffer:
            data = self.sock.recv(65536)
            if not data:
                return None
            self.buffer += data
            if len(self.buffer) > 1 << 20:
                return None
        head, self.buffer = self.buffer.split(b"\r\n\r\n", 1)
        return head.decode("latin-1")

    def read_body(self, length):
        while len(self.buffer) < length:
            data = self.sock.recv(65536)
            if not data:
                break
            self.buffer += data
        body, self.buffer = self.buffer[:length], self.buffer[length:]
        return body

    def send(self, data):
        self.sock.sendall(data)

    def answer(self, status, body=b"", content_type="text/plain", extra=()):
        lines = ["HTTP/1.1 %d X" % status, "Content-Length: %d" % len(body)]
        if content_type:
            lines.append("Content-Type: " + content_type)
        lines.extend(extra)
        self.send(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body)


def parse_headers(head):
    headers = {}
    for line in head.split("\r\n")[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return headers


def serve_connection(conn):
    while True:
        head = conn.read_head()
        if head is None:
            return
        lines = head.split("\r\n")
        method, target, _ = (lines[0].split(" ") + ["", "", ""])[:3]
        headers = parse_headers(head)
        body = conn.read_body(int(headers.get("content-length", "0") or 0))
        url = urllib.parse.urlsplit(target)
        query = dict(urllib.parse.parse_qsl(url.query))
        if not route(conn, method, target, url.path, query, head, body):
            return


def form_report(headers, body):
    """Parses a multipart/form-data body with python3-multipart and describes it as lines:
    "length DECLARED ACTUAL", then per part "part", "name N", "filename F" (when given),
    "type T" and "data HEX"; "error TEXT" when the body does not parse."""
    import multipart.multipart as mp

    lines = ["length %s %d" % (headers.get("content-length", "-"), len(body))]
    content_type, options = mp.parse_options_header(headers.get("content-type", ""))
    boundary = options.get(b"boundary")
    if content_type != b"multipart/form-data" or not boundary:
        return "\n".join(lines + ["error no boundary"]) + "\n"
    parts = []
    state = {"field": b"", "value": b""}

    def on_part_begin():
        parts.append({"headers": {}, "data": b""})

    def on_header_field(data, start, end):
        state["field"] += data[start:end]

    def on_header_value(data, start, end):
        state["value"] += data[start:end]

    def on_header_end():
        parts[-1]["headers"][state["field"].lower()] = state["value"]
        state["field"], state["value"] = b"", b""

    def on_part_data(data, start, end):
        parts[-1]["data"] += data[start:end]

    parser = mp.MultipartParser(boundary, {
        "on_part_begin": on_part_begin, "on_header_field": on_header_field,
        "on_header_value": on_header_value, "on_header_end": on_header_end,
        "on_part_data": on_part_data})
    try:
        parser.write(body)
        parser.finalize()
    except Exception as e:  # the report says what failed; the test reads it
        return "\n".join(lines + ["error " + str(e)]) + "\n"
    for part in parts:
        lines.append("part")
        _, disposition = mp.parse_options_header(part["headers"].get(b"content-disposition", b""))
        lines.append("name " + disposition.get(b"name", b"").decode("latin-1"))
        if b"filename" in disposition:
            lines.append("filename " + disposition[b"filename"].decode("latin-1"))
        lines.append("type " + part["headers"].get(b"content-type", b"").decode("latin-1"))
        lines.append("data " + part["data"].hex())
    return "\n".join(lines) + "\n"


slow_started = 0
slow_lock = threading.Lock()


def route(conn, method, target, path, query, head, body):
    global slow_started
    if path in ("/echo", "/p") or path.endswith("/echo"):
        conn.answer(200, head.encode("latin-1") + b"\r\n\r\n" + body)
    elif path == "/json":
        # The body read by Python's own JSON parser, written back with sorted keys.
        try:
            answer = json.dumps(json.loads(body.decode("utf-8")), sort_keys=True)
        except ValueError as e:
            answer = "error " + str(e)
        conn.answer(200, answer.encode("utf-8"), "text/plain")
    elif path == "/form":
        conn.answer(200, form_report(parse_headers(head), body).encode("latin-1"))
    elif path == "/bytes":
        conn.answer(200, pattern(int(query.get("n", "0"))),
                    query.get("type", "application/octet-stream"))
    elif path == "/icon":
        # An icon file's directory with one 16 x 16 entry, then the tag.
        icon = bytes([0, 0, 1, 0, 1, 0, 16, 16]) + bytes(14) + query.get("tag", "").encode()
        conn.answer(200, icon, "image/x-icon")
    elif path == "/text":
        conn.answer(200, query.get("body", "").encode(), query.get("type", "text/plain"))
    elif path == "/status":
        conn.answer(int(query.get("code", "200")), b"status page", query.get("type", "text/html"))
    elif path.endswith("/loc"):
        conn.answer(int(query.get("code", "302")), b"", None, ["Location: " + query.get("to", "")])
    elif path == "/hops":
        n = int(query.get("n", "0"))
        if n <= 0:
            conn.answer(200, b"arrived")
        else:
            conn.answer(302, b"", None, ["Location: hops?n=%d" % (n - 1)])
    elif path == "/chunked":
        sizes = [int(s) for s in query.get("sizes", "").split(",") if s]
        conn.send(b"HTTP/1.1 200 X\r\nContent-Type: application/octet-stream\r\n"
                  b"Transfer-Encoding: chunked\r\n\r\n")
        data = pattern(sum(sizes))
        at = 0
        for size in sizes:
            conn.send(b"%x\r\n" % size + data[at:at + size] + b"\r\n")
            at += size
        conn.send(b"0\r\n\r\n")
    elif path == "/drip":
        n = int(query.get("n", "10"))
        delay = int(query.get("ms", "50")) / 1000.0
        conn.send(b"HTTP/1.1 200 X\r\nContent-Length: %d\r\n\r\n" % n)
        for byte in pattern(n):
            time.sleep(delay)
            conn.send(bytes([byte]))
    elif path == "/stall":
        conn.send(b"HTTP/1.1 200 X\r\nContent-Length: 1000\r\n\r\nabc")
        wait_for_close(conn)
        return False
    elif path == "/drop_body":
        conn.send(b"HTTP/1.1 200 X\r\nContent-Length: 1000\r\n\r\n" + pattern(500))
        return False
    elif path == "/drop_chunk":
        conn.send(b"HTTP/1.1 200 X\r\nTransfer-Encoding: chunked\r\n\r\n64\r\n" + pattern(50))
        return False
    elif path == "/big_header":
        conn.send(b"HTTP/1.1 200 X\r\nX-Big: " + b"a" * (1 << 20) + b"\r\nContent-Length: 0\r\n\r\n")
        return False
    elif path == "/two_lengths":
        # Two Content-Length headers that disagree: the length cannot be trusted.
        conn.send(b"HTTP/1.1 200 X\r\nContent-Length: 5\r\nContent-Length: 9\r\n\r\nabcdefghi")
        return False
    elif path == "/same_lengths":
        conn.send(b"HTTP/1.1 200 X\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\nabcde")
    elif path == "/encoded":
        # The body in the encoding asked for ("gzip" or "deflate").
        raw = query.get("body", "").encode() * int(query.get("times", "1"))
        encoding = query.get("encoding", "gzip")
        body = gzip.compress(raw) if encoding == "gzip" else zlib.compress(raw)
        conn.answer(200, body, query.get("type", "text/plain"), ["Content-Encoding: " + encoding])
    elif path == "/late":
        # The text answer after a delay.
        time.sleep(int(query.get("ms", "200")) / 1000.0)
        conn.answer(200, query.get("body", "").encode(), query.get("type", "text/plain"))
    elif path == "/count":
        with slow_lock:
            conn.answer(200, str(slow_started).encode())
    elif path == "/slow":
        with slow_lock:
            slow_started += 1
        delay = int(query.get("ms", "200")) / 1000.0
        conn.send(b"HTTP/1.1 200 X\r\nContent-Length: 1000\r\n\r\n")
        for byte in pattern(1000):
            time.sleep(delay)
            conn.send(bytes([byte]))
    else:
        conn.answer(404, b"not found")
    return True


def wait_for_close(conn):
    conn.sock.settimeout(60)
    try:
        while conn.sock.recv(4096):
            pass
    except OSError:
        pass


def handle(sock, context, port):
    try:
        if context:
            sock = context.wrap_socket(sock, server_side=True)
        serve_connection(Connection(sock, port))
    except (OSError, ValueError, ssl.SSLError):
        pass
    finally:
        try:
            sock.close()
        except OSError:
            pass


def listen(context):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(64)
    port = server.getsockname()[1]

    def accept_loop():
        while True:
            sock, _ = server.accept()
            threading.Thread(target=handle, args=(sock, context, port), daemon=True).start()

    threading.Thread(target=accept_loop, daemon=True).start()
    return port


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--certs", required=True)
    args = parser.parse_args()
    make_certificates(args.certs)

    def tls(name):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(args.certs, name + ".pem"),
                                os.path.join(args.certs, name + ".key"))
        return context

    ports = [listen(None), listen(tls("host")), listen(tls("self"))]
    print(" ".join(str(p) for p in ports), flush=True)
    threading.Timer(LIFETIME_SECONDS, lambda: os._exit(0)).start()
    sys.stdin.read()
    shutil.rmtree(args.certs, ignore_errors=True)
    os._exit(0)


if __name__ == "__main__":
    main()
