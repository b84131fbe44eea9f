// HTTP client: GET and POST over libcurl on the client's own thread, completion on the main
// thread. Standard library only in this header.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace engine {

struct HttpResponse {
    bool succeeded = false;  // a whole response with a 2xx status
    long status = -1;        // the HTTP status; -1 when no whole response came (refused,
                             // dropped, timed out, bad URL); kept when only the body was cut
    std::string body;        // the body bytes as received; empty unless the response is whole
    std::string error;       // why it failed ("" for a whole response, whatever its status)
    // The status line came but the body was over the size limit: it was dropped, and the
    // response does not count as succeeded whatever its status.
    bool body_over_limit = false;
    // With body_over_limit: the first limit bytes of the body (body itself stays empty).
    std::string partial_body;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

// One request in flight. The client keeps it alive until the transfer ends.
class HttpRequestHandle {
public:
    // Main thread only. The callback will not run and is dropped at once (with what it
    // captured); the transfer still finishes quietly in the background.
    void detach();
    bool isDetached() const { return _detached.load(); }
    // True once the response reached the main thread (whether or not the callback ran).
    bool isFinished() const { return _finished.load(); }

private:
    friend class HttpClient;
    void complete(const HttpResponse& response);  // main thread

    HttpCallback _callback;  // touched on the main thread only
    std::atomic<bool> _detached{false};
    std::atomic<bool> _finished{false};
};

using HttpHandle = std::shared_ptr<HttpRequestHandle>;

// Requests run concurrently on one client thread. Peer certificates and host names are always
// verified for https; only http and https URLs are accepted; redirects are not followed.
// The callback runs on the main thread, from the director's main-thread queue, at the start of
// a frame after the transfer ends (a response that ends while no director exists is dropped).
// The settings below apply to requests sent after the change.
class HttpClient {
public:
    static constexpr double DEFAULT_CONNECT_TIMEOUT = 10.0;  // seconds
    static constexpr double DEFAULT_TIMEOUT = 30.0;          // seconds, whole transfer
    static constexpr size_t DEFAULT_MAX_BODY_SIZE = 16u * 1024u * 1024u;

    static HttpClient* getInstance();
    // Ends the client: transfers in flight are abandoned without their callbacks, and the
    // client thread is joined. A later getInstance() makes a fresh client with defaults.
    // Call it before Director::destroyInstance(), since the client thread posts to the director.
    static void destroyInstance();

    // GET of `url` (its query already built, values percent-encoded).
    HttpHandle get(const std::string& url, HttpCallback callback);
    // POST of a binary body (may hold zero bytes) as application/octet-stream.
    HttpHandle post(const std::string& url, std::string body, HttpCallback callback);

    void setConnectTimeout(double seconds);
    void setTimeout(double seconds);
    // A PEM file of trusted certificates for https; "" means the system's store.
    void setCaFile(const std::string& path);
    // The largest response body accepted; a longer one is dropped and the response fails
    // (body_over_limit, the status as it came, its first bytes up to the limit in partial_body).
    void setMaxBodySize(size_t bytes);

    // Requests whose transfer has not ended yet.
    size_t pendingRequests() const;

    // Percent-encodes everything outside the unreserved set A-Z a-z 0-9 - . _ ~ (upper-case hex).
    static std::string percentEncode(const std::string& value);

    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

private:
    HttpClient();
    struct Impl;
    HttpHandle send(bool post, const std::string& url, std::string body, HttpCallback callback);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
