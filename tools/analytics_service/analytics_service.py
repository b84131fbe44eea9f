#!/usr/bin/env python3
"""Local stand-in for the analytics service, for tests and manual runs.

HTTPS on 127.0.0.1 only. POST /analytics/save_events_2/ takes a zlib stream of a JSON array of
event records, stores each record in SQLite and answers 200 with a zlib stream of
{"config": <remote configuration>} (an empty body when no configuration is set). A body that does
not inflate or is not a JSON array is answered 400. GET /pictures/<file> serves the house-ad
pictures of the pictures folder.

  analytics_service.py make-certs DIR
      A throw-away CA (ca.pem) and a server certificate for IP 127.0.0.1 and localhost
      (server.pem, server.key) signed by it, made with the openssl command.
  analytics_service.py serve --cert F --key F --db F [--port N] [--config FILE]
                             [--pictures DIR] [--control]
      Prints "listening <port>" once ready. With --control, reads one command per line from
      standard input and answers one line on standard output:
        config <json>             the configuration answered from now on ("config none": none)
        reply <text>              answer zlib(text) verbatim instead of the configuration
        fault <events|pictures> <kind> [arg]
                                  queue a fault for the next such request; kinds: status CODE,
                                  drop (close without answering), slow SECONDS, garbage (200 with
                                  bytes that are not zlib), oversized BYTES (200 with that many
                                  bytes), bomb (200 with zlib that inflates past 16 MiB)
        faults clear              drop the queued faults
        count                     -> "events N": events stored
        batches                   -> "batches N,N,...": events per stored request
        batch I                   -> "batch <json array>": the records of stored request I
        requests                  -> "requests N": event requests received (faulted ones too)
        pictures                  -> "pictures N": picture requests received
        quit
"""

import argparse
import json
import os
import re
import sqlite3
import ssl
import subprocess
import sys
import tempfile
import threading
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "local_service"))
import service_common  # noqa: E402

EVENTS_PATH = "/analytics/save_events_2/"
PICTURES_PREFIX = "/pictures/"
MAX_REQUEST_BYTES = 8 * 1024 * 1024
MAX_INFLATED_BYTES = 16 * 1024 * 1024
PICTURE_NAME = re.compile(r"^[A-Za-z0-9_.-]{1,128}$")


def make_certs(folder):
    os.makedirs(folder, exist_ok=True)
    ca_key = os.path.join(folder, "ca.key")
    ca_pem = os.path.join(folder, "ca.pem")
    key = os.path.join(folder, "server.key")
    csr = os.path.join(folder, "server.csr")
    pem = os.path.join(folder, "server.pem")
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    run = lambda args: subprocess.run(["openssl"] + args, check=True, capture_output=True)
    run(["req", "-x509"] + ec + ["-keyout", ca_key, "-out", ca_pem, "-days", "2",
                                 "-subj", "/CN=Analytics test CA",
                                 "-addext", "basicConstraints=critical,CA:TRUE",
                                 "-addext", "keyUsage=critical,keyCertSign,cRLSign"])
    run(["req"] + ec + ["-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1"])
    with tempfile.NamedTemporaryFile("w", suffix=".cnf", delete=False) as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                  "basicConstraints=CA:FALSE\n"
                  "keyUsage=critical,digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\n")
    try:
        run(["x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial",
             "-out", pem, "-days", "2", "-extfile", ext.name])
    finally:
        os.unlink(ext.name)
    os.unlink(csr)
    for f in (ca_key, key):
        os.chmod(f, 0o600)


class State:
    """What the service stores and how it answers; shared by the request threads."""

    def __init__(self, db_path, config, pictures):
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.db = sqlite3.connect(db_path, check_same_thread=False)
        self.db.executescript(
            "CREATE TABLE IF NOT EXISTS batches (id INTEGER PRIMARY KEY, count INTEGER);"
            "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, batch INTEGER, data TEXT);")
        self.db.commit()
        self.config = config
        self.reply_text = None
        self.pictures = pictures
        self.faults = {"events": [], "pictures": []}
        self.event_requests = 0
        self.picture_requests = 0

    def next_fault(self, target):
        with self.lock:
            return self.faults[target].pop(0) if self.faults[target] else None

    def store(self, records):
        with self.lock:
            cur = self.db.execute("INSERT INTO batches (count) VALUES (?)", (len(records),))
            batch = cur.lastrowid
            self.db.executemany("INSERT INTO events (batch, data) VALUES (?, ?)",
                                [(batch, json.dumps(r, separators=(",", ":"), sort_keys=True))
                                 for r in records])
            self.db.commit()

    def answer_body(self):
        with self.lock:
            if self.reply_text is not None:
                return zlib.compress(self.reply_text.encode("utf-8"))
            if self.config is None:
                return b""
            return zlib.compress(json.dumps({"config": self.config}).encode("utf-8"))

    def command(self, line):
        words = line.split(None, 1)
        if not words:
            return "error empty command"
        name, rest = words[0], (words[1] if len(words) > 1 else "")
        with self.lock:
            if name == "config":
                self.config = None if rest.strip() == "none" else json.loads(rest)
                self.reply_text = None
                return "ok"
            if name == "reply":
                self.reply_text = rest
                return "ok"
            if name == "fault":
                parts = rest.split()
                if rest.strip() == "clear":
                    self.faults = {"events": [], "pictures": []}
                    return "ok"
                if len(parts) < 2 or parts[0] not in self.faults:
                    return "error fault <events|pictures> <kind> [arg]"
                self.faults[parts[0]].append((parts[1], parts[2] if len(parts) > 2 else None))
                return "ok"
            if name == "faults" and rest.strip() == "clear":
                self.faults = {"events": [], "pictures": []}
                return "ok"
            if name == "count":
                return "events %d" % self.db.execute("SELECT COUNT(*) FROM events").fetchone()[0]
            if name == "batches":
                rows = self.db.execute("SELECT count FROM batches ORDER BY id").fetchall()
                return "batches " + ",".join(str(r[0]) for r in rows)
            if name == "batch":
                ids = [r[0] for r in self.db.execute("SELECT id FROM batches ORDER BY id")]
                index = int(rest)
                if index < 0 or index >= len(ids):
                    return "error no such batch"
                rows = self.db.execute("SELECT data FROM events WHERE batch = ? ORDER BY id",
                                       (ids[index],)).fetchall()
                return "batch [" + ",".join(r[0] for r in rows) + "]"
            if name == "requests":
                return "requests %d" % self.event_requests
            if name == "pictures":
                return "pictures %d" % self.picture_requests
        return "error unknown command " + name


class Handler(service_common.ServiceHandler):
    server_version = "AnalyticsTestService/1"

    # A body that replaces the normal answer for the faults garbage, oversized and bomb; else None.
    def faulted_body(self, fault):
        kind, arg = fault if fault else (None, None)
        if kind == "garbage":
            return b"\x00not zlib\xff" * 8
        if kind == "oversized":
            return os.urandom(int(arg or 3 * 1024 * 1024))
        if kind == "bomb":
            return zlib.compress(b" " * (MAX_INFLATED_BYTES + 1024 * 1024), 9)
        return None

    def do_POST(self):
        if self.path != EVENTS_PATH:
            self.reply(404)
            return
        with self.state.lock:
            self.state.event_requests += 1
        length = int(self.headers.get("Content-Length") or 0)
        if length <= 0 or length > MAX_REQUEST_BYTES:
            self.reply(400)
            return
        body = self.rfile.read(length)
        fault = self.state.next_fault("events")
        if fault and self.apply_fault(fault):
            return
        try:
            inflater = zlib.decompressobj()
            text = inflater.decompress(body, MAX_INFLATED_BYTES)
            if inflater.unconsumed_tail or not inflater.eof:
                raise ValueError("damaged or too large")
            records = json.loads(text.decode("utf-8"))
            if not isinstance(records, list):
                raise ValueError("not an array")
        except (ValueError, zlib.error, UnicodeDecodeError):
            self.reply(400)
            return
        self.state.store(records)
        answer = self.faulted_body(fault)
        self.reply(200, self.state.answer_body() if answer is None else answer)

    def do_GET(self):
        if not self.path.startswith(PICTURES_PREFIX):
            self.reply(404)
            return
        with self.state.lock:
            self.state.picture_requests += 1
        fault = self.state.next_fault("pictures")
        if fault and self.apply_fault(fault):
            return
        answer = self.faulted_body(fault)
        if answer is not None:
            self.reply(200, answer, "image/png")
            return
        name = self.path[len(PICTURES_PREFIX):]
        if not self.state.pictures or not PICTURE_NAME.match(name) or name.startswith("."):
            self.reply(404)
            return
        path = os.path.join(self.state.pictures, name)
        if not os.path.isfile(path):
            self.reply(404)
            return
        with open(path, "rb") as f:
            self.reply(200, f.read(), "image/png")


class Server(service_common.ServiceServer):
    def __init__(self, port, context, state):
        super().__init__(port, Handler, state)
        self.context = context

    # The handshake runs on the request's own thread, so a stalled client holds up no one.
    def finish_request(self, request, client_address):
        request.settimeout(15)
        try:
            tls = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            self.RequestHandlerClass(tls, client_address, self)
        except (ssl.SSLError, OSError):
            pass
        finally:
            try:
                tls.close()
            except OSError:
                pass


def serve(args):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    config = None
    if args.config:
        with open(args.config, encoding="utf-8") as f:
            config = json.load(f)
    state = State(args.db, config, args.pictures)
    server = Server(args.port, context, state)
    service_common.run(server, state, args.control)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    certs = sub.add_parser("make-certs")
    certs.add_argument("folder")
    run = sub.add_parser("serve")
    run.add_argument("--cert", required=True)
    run.add_argument("--key", required=True)
    run.add_argument("--db", required=True)
    run.add_argument("--port", type=int, default=0)
    run.add_argument("--config")
    run.add_argument("--pictures")
    run.add_argument("--control", action="store_true")
    args = parser.parse_args()
    if args.command == "make-certs":
        make_certs(args.folder)
    else:
        serve(args)


if __name__ == "__main__":
    main()
