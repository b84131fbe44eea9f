/*
 * Answers HTTP requests on the loopback address from inside the test process. One thread accepts
 * connections and gives each its own thread, which reads a single request, records it, chooses a
 * reply, sends it and closes the socket. The recorded requests, the reply settings and the list of
 * threads are shared under one mutex. A single condition variable signals both new requests and
 * shutdown, so every wait on it checks its own condition. Socket waits are short polls that look
 * at the stop flag between rounds.
 */
#include "tests/support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace test_support {

namespace {

// Checked before each further read, so the buffered head may pass the limit by up to one buffer.
constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kMaxBody = 64 * 1024 * 1024;

const char* reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// send() may take only part of the data, so the loop advances by what was accepted. MSG_NOSIGNAL
// turns a client that hung up into an error return instead of a SIGPIPE that would end the
// process.
bool send_all(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads with a poll timeout so a stopped server never blocks on a silent client.
ssize_t recv_some(int fd, char* buffer, size_t size, const std::atomic<bool>& stop) {
    // Returns the bytes read, 0 when the peer closed its side, and -1 on an error or a stop. The
    // stop flag is seen within about 100 ms.
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, 100);
        if (r < 0 && errno != EINTR) return -1;
        if (r <= 0) continue;
        ssize_t n = ::recv(fd, buffer, size, 0);
        if (n < 0 && errno == EINTR) continue;
        return n;
    }
    return -1;
}

std::string lower(std::string s) {
    // std::tolower is undefined for negative values, hence the cast through unsigned char.
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

HttpTestServer::HttpTestServer() {
    _listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (_listen_fd < 0) throw std::runtime_error("socket failed");
    int one = 1;
    ::setsockopt(_listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one.
    addr.sin_port = 0;
    if (::bind(_listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(_listen_fd, 64) != 0) {
        ::close(_listen_fd);
        throw std::runtime_error("bind/listen on 127.0.0.1 failed");
    }
    socklen_t len = sizeof addr;
    ::getsockname(_listen_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    // Started last, when the socket listens and the port is known; a throw further up leaves no
    // thread to join.
    _accept_thread = std::thread([this] { acceptLoop(); });
}

HttpTestServer::~HttpTestServer() {
    // The accept thread is joined first, so no connection can be added once the list is taken.
    _stop = true;
    _changed.notify_all();
    if (_accept_thread.joinable()) _accept_thread.join();
    // The threads are joined outside the lock because they take the same mutex to record a request
    // or wait out a delay; joining while holding it could deadlock.
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        connections.swap(_connections);
    }
    for (auto& t : connections) t.join();
    ::close(_listen_fd);
}

// `path` is appended as it is, so it needs its leading slash.
std::string HttpTestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void HttpTestServer::queueReply(HttpReply reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    _queued.push_back(std::move(reply));
}

void HttpTestServer::setDefaultReply(HttpReply reply) {
    std::lock_guard<std::mutex> lock(_mutex);
    _default_reply = std::move(reply);
}

void HttpTestServer::setHandler(Handler handler) {
    std::lock_guard<std::mutex> lock(_mutex);
    _handler = std::move(handler);
}

std::vector<HttpRecordedRequest> HttpTestServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

size_t HttpTestServer::requestCount() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests.size();
}

// Requests that arrived before the call count too. The total runs from the start of the server,
// not from this call.
bool HttpTestServer::waitForRequests(size_t count, double timeout_seconds) const {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, std::chrono::duration<double>(timeout_seconds),
                             [&] { return _requests.size() >= count; });
}

void HttpTestServer::acceptLoop() {
    while (!_stop) {
        pollfd p{_listen_fd, POLLIN, 0};
        int r = ::poll(&p, 1, 50);
        if (r <= 0) continue;
        int fd = ::accept4(_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The new thread may start before the list is updated; it needs the mutex only later, in
        // nextReply. Finished threads stay in the list until the destructor joins them.
        std::lock_guard<std::mutex> lock(_mutex);
        _connections.emplace_back([this, fd] {
            serve(fd);
            ::close(fd);
        });
    }
}

// Queued replies go first, in order, then the handler, then the default reply. The request is
// recorded before any of them is chosen, so a test can see it while the client still waits.
HttpReply HttpTestServer::nextReply(const HttpRecordedRequest& request) {
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _requests.push_back(request);
        _changed.notify_all();
        if (!_queued.empty()) {
            HttpReply r = std::move(_queued.front());
            _queued.pop_front();
            return r;
        }
        if (!_handler) return _default_reply;
        handler = _handler;
    }
    // Called on a copy and without the lock, so a handler may itself queue replies or read the
    // requests. Connections run in parallel, so it can be entered by several threads at once.
    return handler(request);
}

// False means the server is stopping. A new request also wakes this wait, but the condition sends
// it back to sleep for the remaining time.
bool HttpTestServer::sleepUnlessStopped(double seconds) {
    std::unique_lock<std::mutex> lock(_mutex);
    return !_changed.wait_for(lock, std::chrono::duration<double>(seconds),
                              [&] { return _stop.load(); });
}

// A request that is malformed, too large or incomplete returns early: it is neither recorded nor
// answered, and the connection just closes.
void HttpTestServer::serve(int fd) {
    std::string data;
    char buffer[16384];
    size_t head_end;
    // Searching all the data again finds a blank line split between two reads. What follows it is
    // already the start of the body.
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
        if (data.size() > kMaxHead) return;
        ssize_t n = recv_some(fd, buffer, sizeof buffer, _stop);
        if (n <= 0) return;
        data.append(buffer, static_cast<size_t>(n));
    }

    HttpRecordedRequest request;
    std::string head = data.substr(0, head_end);
    size_t line_end = head.find("\r\n");
    std::string request_line = head.substr(0, line_end);
    // "GET /a?b=1 HTTP/1.1" gives method "GET", target "/a?b=1", path "/a" and query "b=1".
    size_t sp1 = request_line.find(' ');
    size_t sp2 = request_line.find(' ', sp1 == std::string::npos ? 0 : sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return;
    request.method = request_line.substr(0, sp1);
    request.target = request_line.substr(sp1 + 1, sp2 - sp1 - 1);
    size_t q = request.target.find('?');
    request.path = request.target.substr(0, q);
    if (q != std::string::npos) request.query = request.target.substr(q + 1);
    // `head` excludes the final blank line, so a request without headers has no line break at all.
    size_t at = line_end == std::string::npos ? head.size() : line_end + 2;
    while (at < head.size()) {
        size_t e = head.find("\r\n", at);
        if (e == std::string::npos) e = head.size();
        std::string line = head.substr(at, e - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            // Names are stored in lower case, so lookups must use it too. A repeated header keeps
            // its last value.
            request.headers[lower(trim(line.substr(0, colon)))] = trim(line.substr(colon + 1));
        }
        at = e + 2;
    }

    size_t length = 0;
    auto cl = request.headers.find("content-length");
    if (cl != request.headers.end()) {
        char* end = nullptr;
        length = std::strtoul(cl->second.c_str(), &end, 10);
        // Rejects a value without digits or with anything after them, such as "12x".
        if (end == cl->second.c_str() || *end != '\0') return;
    }
    // Tested before the rest of the body is read, so an oversized length is refused without
    // buffering it.
    if (length > kMaxBody) return;
    request.body = data.substr(head_end + 4);
    while (request.body.size() < length) {
        ssize_t n = recv_some(fd, buffer, sizeof buffer, _stop);
        if (n <= 0) return;
        request.body.append(buffer, static_cast<size_t>(n));
    }
    // Bytes beyond the announced length are dropped; without a Content-Length header the body is
    // empty.
    request.body.resize(std::min(request.body.size(), length));

    HttpReply reply = nextReply(request);
    // The delay comes before the drop, so a reply with both set keeps the client waiting and then
    // closes without sending a byte.
    if (reply.delay_seconds > 0 && !sleepUnlessStopped(reply.delay_seconds)) return;
    if (reply.drop) return;

    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) +
                      "\r\nConnection: close\r\n";
    // Without a length the client can tell the end of the body only by the connection closing.
    if (!reply.no_length) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
    out += "\r\n";
    // Content-Length still states the full size: a 100-byte body with cut_after 40 announces 100
    // and sends 40, which the client sees as a broken transfer. Zero sends everything.
    size_t body_bytes =
        reply.cut_after > 0 ? std::min(reply.cut_after, reply.body.size()) : reply.body.size();
    if (!send_all(fd, out.data(), out.size())) return;
    send_all(fd, reply.body.data(), body_bytes);
    ::shutdown(fd, SHUT_WR);
}

// Binds to a port the system picks and closes the socket without listening, so a connection to
// that port is normally refused. The port is not reserved: another socket may take it later.
int unused_local_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

}  // namespace test_support
