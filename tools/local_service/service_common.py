"""Plumbing shared by the local test services: the request handler's replies and common faults,
the threaded server on 127.0.0.1, and the serving loop with its control commands on stdin."""

import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer


class ServiceHandler(BaseHTTPRequestHandler):
    """Quiet handler that answers one request per connection; the server holds `state`."""

    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    @property
    def state(self):
        return self.server.state

    def reply(self, status, body=b"", content_type="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if body:
            self.wfile.write(body)
        self.close_connection = True

    def drop(self):
        self.close_connection = True
        try:
            self.connection.shutdown(2)
        except OSError:
            pass

    # True when the fault has answered (or dropped) the request. Kinds: status CODE, drop,
    # slow SECONDS (then the request goes on, unless the service stops meanwhile).
    def apply_fault(self, fault):
        kind, arg = fault
        if kind == "status":
            self.reply(int(arg))
            return True
        if kind == "drop":
            self.drop()
            return True
        if kind == "slow":
            if self.state.stopping.wait(float(arg)):
                self.drop()
                return True
            return False
        return False


class ServiceServer(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, handler, state):
        super().__init__(("127.0.0.1", port), handler)
        self.state = state

    def handle_error(self, request, client_address):
        pass


def run(server, state, control):
    """Serves until interrupted or, with `control`, until "quit" on stdin, answering every other
    line with state.command(line); sets `state.stopping` before the server shuts down."""
    thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05},
                              daemon=True)
    thread.start()
    print("listening %d" % server.server_address[1], flush=True)
    try:
        if control:
            for line in sys.stdin:
                line = line.strip()
                if line == "quit":
                    break
                try:
                    answer = state.command(line)
                except (ValueError, IndexError) as e:
                    answer = "error " + str(e)
                print(answer, flush=True)
        else:
            thread.join()
    except KeyboardInterrupt:
        pass
    finally:
        state.stopping.set()
        server.shutdown()
        server.server_close()
    print("stopped", flush=True)
