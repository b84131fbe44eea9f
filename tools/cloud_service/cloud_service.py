#!/usr/bin/env python3
"""Local stand-in for the cloud-save service, for tests and the desktop game.

Plain HTTP on 127.0.0.1 only. Keeps one document per (user id, game id) in SQLite, as opaque
bytes:
  GET  /stowbox/get.php?user_id=U&game_id=G   200 with the stored bytes (empty when none)
  POST /stowbox/set.php?user_id=U&game_id=G   stores the request body, 200
A missing or empty user_id, a game_id that is not a small decimal number, or a body over 16 MiB
is answered 400 (413 for the body); other paths 404.

  cloud_service.py serve --db FILE [--port N] [--control]
      Prints "listening <port>" once ready (port 0, the default, picks a free one). With
      --control, reads one command per line from standard input and answers one line:
        fault <get|set> <kind> [arg]   queue a fault for the next such request; kinds:
                                       status CODE, drop (close without answering),
                                       slow SECONDS (then answer normally), garbage (200 with
                                       bytes that are not zlib), nonobject (200 with zlib of "[]"),
                                       oversized (200 with 17 MiB: zlib of the object
                                       {"20": {"solved": true, "changed": 5}}, then zero bytes)
        faults clear                   drop the queued faults
        put USER GAME BASE64           store a document ("-" for an empty one)
        show USER GAME                 -> "document <base64>" ("document -" when empty), "none"
        requests <get|set>             -> "requests N": such requests received (faulted too)
        quit
  cloud_service.py show --db FILE USER GAME
      Prints the stored document inflated (the JSON text), or nothing when there is none.
"""

import argparse
import base64
import os
import sqlite3
import sys
import threading
import zlib
from urllib.parse import parse_qs, urlsplit

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "local_service"))
import service_common  # noqa: E402

GET_PATH = "/stowbox/get.php"
SET_PATH = "/stowbox/set.php"
MAX_BODY_BYTES = 16 * 1024 * 1024
MAX_USER_ID_BYTES = 512
MAX_GAME_ID = 1000000
ENDPOINTS = {"get": GET_PATH, "set": SET_PATH}


def open_db(path):
    db = sqlite3.connect(path, check_same_thread=False)
    db.execute("CREATE TABLE IF NOT EXISTS documents ("
               "user_id TEXT NOT NULL, game_id INTEGER NOT NULL, body BLOB NOT NULL, "
               "PRIMARY KEY (user_id, game_id))")
    db.commit()
    return db


class State:
    """What the service stores and its queued faults; shared by the request threads."""

    def __init__(self, db_path):
        self.lock = threading.Lock()
        self.stopping = threading.Event()
        self.db = open_db(db_path)
        self.faults = {"get": [], "set": []}
        self.requests = {"get": 0, "set": 0}

    def count_and_fault(self, endpoint):
        with self.lock:
            self.requests[endpoint] += 1
            return self.faults[endpoint].pop(0) if self.faults[endpoint] else None

    def load(self, user_id, game_id):
        with self.lock:
            row = self.db.execute("SELECT body FROM documents WHERE user_id = ? AND game_id = ?",
                                  (user_id, game_id)).fetchone()
        return None if row is None else bytes(row[0])

    def store(self, user_id, game_id, body):
        with self.lock:
            self.db.execute("INSERT OR REPLACE INTO documents (user_id, game_id, body) "
                            "VALUES (?, ?, ?)", (user_id, game_id, sqlite3.Binary(body)))
            self.db.commit()

    def command(self, line):
        words = line.split()
        if not words:
            return "error empty command"
        name, args = words[0], words[1:]
        if name == "fault":
            if len(args) < 2 or args[0] not in self.faults:
                return "error fault <get|set> <kind> [arg]"
            with self.lock:
                self.faults[args[0]].append((args[1], args[2] if len(args) > 2 else None))
            return "ok"
        if name == "faults" and args == ["clear"]:
            with self.lock:
                self.faults = {"get": [], "set": []}
            return "ok"
        if name == "put" and len(args) == 3:
            body = b"" if args[2] == "-" else base64.b64decode(args[2], validate=True)
            self.store(args[0], int(args[1]), body)
            return "ok"
        if name == "show" and len(args) == 2:
            body = self.load(args[0], int(args[1]))
            if body is None:
                return "none"
            return "document " + (base64.b64encode(body).decode("ascii") if body else "-")
        if name == "requests" and len(args) == 1 and args[0] in self.requests:
            with self.lock:
                return "requests %d" % self.requests[args[0]]
        return "error unknown command " + line


def read_query(target):
    """(path, user_id, game_id) of a request target; None for the ids when they are bad."""
    parts = urlsplit(target)
    query = parse_qs(parts.query, keep_blank_values=True)
    users = query.get("user_id", [])
    games = query.get("game_id", [])
    if len(users) != 1 or len(games) != 1:
        return parts.path, None, None
    user_id, game = users[0], games[0]
    if not user_id or len(user_id.encode("utf-8")) > MAX_USER_ID_BYTES:
        return parts.path, None, None
    if not game.isdigit() or not game.isascii() or int(game) > MAX_GAME_ID:
        return parts.path, None, None
    return parts.path, user_id, int(game)


class Handler(service_common.ServiceHandler):
    server_version = "CloudSaveTestService/1"

    # True when the fault has answered (or dropped) the request.
    def apply_fault(self, fault):
        kind = fault[0]
        if kind == "garbage":
            self.reply(200, b"\x00not zlib\xff" * 8)
            return True
        if kind == "nonobject":
            self.reply(200, zlib.compress(b"[]", 9))
            return True
        if kind == "oversized":
            head = zlib.compress(b'{"20": {"solved": true, "changed": 5}}', 9)
            self.reply(200, head + bytes(17 * 1024 * 1024 - len(head)))
            return True
        return super().apply_fault(fault)

    def endpoint(self, expected_path):
        path, user_id, game_id = read_query(self.path)
        if path != expected_path:
            self.reply(404)
            return None
        if user_id is None:
            self.reply(400)
            return None
        return user_id, game_id

    def do_GET(self):
        ids = self.endpoint(GET_PATH)
        if ids is None:
            return
        fault = self.state.count_and_fault("get")
        if fault and self.apply_fault(fault):
            return
        body = self.state.load(*ids)
        self.reply(200, body or b"")

    def do_POST(self):
        ids = self.endpoint(SET_PATH)
        if ids is None:
            return
        try:
            length = int(self.headers.get("Content-Length") or 0)
        except ValueError:
            length = -1
        if length < 0:
            self.reply(400)
            return
        if length > MAX_BODY_BYTES:
            self.reply(413)
            return
        body = self.rfile.read(length) if length else b""
        if len(body) != length:
            self.drop()
            return
        fault = self.state.count_and_fault("set")
        if fault and self.apply_fault(fault):
            return
        self.state.store(ids[0], ids[1], body)
        self.reply(200)


class Server(service_common.ServiceServer):
    def __init__(self, port, state):
        super().__init__(port, Handler, state)

    def finish_request(self, request, client_address):
        request.settimeout(15)
        try:
            self.RequestHandlerClass(request, client_address, self)
        except OSError:
            pass


def serve(args):
    state = State(args.db)
    try:
        server = Server(args.port, state)
    except OSError as e:
        print("cannot listen on 127.0.0.1:%d: %s" % (args.port, e.strerror), file=sys.stderr)
        sys.exit(2)
    service_common.run(server, state, args.control)


def show(args):
    db = open_db(args.db)
    row = db.execute("SELECT body FROM documents WHERE user_id = ? AND game_id = ?",
                     (args.user_id, args.game_id)).fetchone()
    if row is None or not row[0]:
        return
    try:
        print(zlib.decompress(bytes(row[0])).decode("utf-8", "replace"))
    except zlib.error:
        print("(not a zlib stream: %d bytes)" % len(row[0]))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("serve")
    run.add_argument("--db", required=True)
    run.add_argument("--port", type=int, default=0)
    run.add_argument("--control", action="store_true")
    look = sub.add_parser("show")
    look.add_argument("--db", required=True)
    look.add_argument("user_id")
    look.add_argument("game_id", type=int)
    args = parser.parse_args()
    if args.command == "serve":
        serve(args)
    else:
        show(args)


if __name__ == "__main__":
    main()
