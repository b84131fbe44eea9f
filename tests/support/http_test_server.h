// A tiny HTTP/1.1 server for tests: listens on 127.0.0.1 on a free port, answers each
// connection with one scripted reply and records what it was sent.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace test_support {

struct HttpReply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // extra response headers
    double delay_seconds = 0.0;  // wait before answering (cut short when the server stops)
    bool drop = false;           // close the connection without answering
    bool no_length = false;      // no Content-Length: the body ends when the connection closes
    // Send the status line and headers, then this many bytes of the body, then close
    // (a reply cut off in the middle). 0 sends the whole body.
    size_t cut_after = 0;

    static HttpReply ok(std::string body) {
        HttpReply r;
        r.body = std::move(body);
        return r;
    }
    static HttpReply status_only(int status) {
        HttpReply r;
        r.status = status;
        return r;
    }
};

struct HttpRecordedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;
    std::string query;                           // after '?', "" without one
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

class HttpTestServer {
public:
    using Handler = std::function<HttpReply(const HttpRecordedRequest&)>;

    HttpTestServer();   // listening when constructed
    ~HttpTestServer();  // stops, cutting delays short, and joins every thread
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:<port>" + path
    std::string url(const std::string& path = "/") const;

    // Replies in order of arrival: queued replies first, then the handler when one is set,
    // else the default reply (200 with an empty body).
    void queueReply(HttpReply reply);
    void setDefaultReply(HttpReply reply);
    void setHandler(Handler handler);

    std::vector<HttpRecordedRequest> requests() const;
    size_t requestCount() const;
    // Waits until `count` requests have arrived; false after `timeout_seconds`.
    bool waitForRequests(size_t count, double timeout_seconds) const;

private:
    void acceptLoop();
    void serve(int fd);
    HttpReply nextReply(const HttpRecordedRequest& request);
    bool sleepUnlessStopped(double seconds);

    int _listen_fd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _accept_thread;

    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    std::deque<HttpReply> _queued;
    HttpReply _default_reply;
    Handler _handler;
    std::vector<HttpRecordedRequest> _requests;
    std::vector<std::thread> _connections;
    std::vector<int> _open_fds;
};

// A port on 127.0.0.1 where nothing listens (bound and closed again).
int unused_local_port();

}  // namespace test_support
