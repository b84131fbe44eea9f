// A one-reply-per-connection HTTPS server on 127.0.0.1 for tests, with a throw-away CA and a
// server certificate for the names given, all made in memory.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class TlsTestServer {
public:
    // The certificate names the server as `alt_names` (e.g. "IP:127.0.0.1", "DNS:localhost")
    // and is signed by a fresh CA, written as PEM to `ca_file`. Every request gets 200 `body`.
    TlsTestServer(const std::vector<std::string>& alt_names, const std::string& ca_file,
                  std::string body);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    int port() const { return _port; }
    int handledRequests() const { return _handled.load(); }

private:
    void loop();

    void* _ctx = nullptr;  // SSL_CTX*
    int _listen_fd = -1;
    int _port = 0;
    std::string _body;
    std::atomic<bool> _stop{false};
    std::atomic<int> _handled{0};
    std::thread _thread;
};

}  // namespace test_support
