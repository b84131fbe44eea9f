/*
 * Serves one fixed reply over TLS on the loopback interface from a background thread. The
 * constructor makes two EC keys, a self-signed CA and a server certificate signed by it, writes
 * the CA to disk for the client and is listening before it returns, so a client may connect at
 * once. The thread then takes connections one after another: handshake, read up to the blank line,
 * reply, close. The stop flag and the request counter are atomic because both threads use them.
 * The destructor sets the flag and joins before it frees the socket and context the thread works
 * with.
 */
#include "tests/engine/https/tls_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace test_support {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("tls test server: ") + what);
}

// value is in OpenSSL's extension syntax, such as "CA:FALSE". X509_add_ext stores a copy, so ext
// is still owned here and has to be freed.
void add_extension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for `key` named `cn`, signed by issuer_key (self-signed when issuer is null).
Cert make_cert(EVP_PKEY* key, const std::string& cn, X509* issuer, EVP_PKEY* issuer_key,
               long serial, const std::string& alt_names, bool is_ca) {
    Cert cert(X509_new());
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    // With no issuer the certificate is its own signer, so its subject is copied into the issuer
    // field; that is why the subject is filled in first.
    X509* signer = issuer != nullptr ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (is_ca) {
        add_extension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        add_extension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        add_extension(cert.get(), signer, NID_basic_constraints, "CA:FALSE");
        add_extension(cert.get(), signer, NID_subject_alt_name, alt_names);
        add_extension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
    }
    // The signature covers the fields and extensions, so nothing may be changed after this.
    // X509_sign returns the signature size, or 0 on failure.
    check(X509_sign(cert.get(), issuer_key, EVP_sha256()) > 0, "sign");
    return cert;
}

}  // namespace

TlsTestServer::TlsTestServer(const std::vector<std::string>& alt_names, const std::string& ca_file,
                             std::string body)
    : _body(std::move(body)) {
    Key ca_key(EVP_EC_gen("P-256"));
    Key server_key(EVP_EC_gen("P-256"));
    check(ca_key && server_key, "key generation");
    std::string names;
    for (const auto& n : alt_names) names += (names.empty() ? "" : ",") + n;
    Cert ca = make_cert(ca_key.get(), "Test CA", nullptr, ca_key.get(), 1, "", true);
    Cert server =
        make_cert(server_key.get(), "test server", ca.get(), ca_key.get(), 2, names, false);

    FILE* f = std::fopen(ca_file.c_str(), "w");
    check(f != nullptr, "CA file");
    PEM_write_X509(f, ca.get());
    std::fclose(f);

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    check(ctx != nullptr, "context");
    _ctx = ctx;
    check(SSL_CTX_use_certificate(ctx, server.get()) == 1, "certificate");
    check(SSL_CTX_use_PrivateKey(ctx, server_key.get()) == 1, "private key");

    _listen_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(_listen_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The port stays 0, so the kernel picks a free one and getsockname reads it back; several
    // servers can thus run side by side.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    check(::bind(_listen_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
              ::listen(_listen_fd, 16) == 0,
          "listen");
    socklen_t len = sizeof addr;
    ::getsockname(_listen_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    _port = ntohs(addr.sin_port);
    _thread = std::thread([this] {
        // A client that gives up mid-handshake must not kill the test with SIGPIPE.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        loop();
    });
}

TlsTestServer::~TlsTestServer() {
    _stop = true;
    if (_thread.joinable()) _thread.join();
    ::close(_listen_fd);
    SSL_CTX_free(static_cast<SSL_CTX*>(_ctx));
}

void TlsTestServer::loop() {
    while (!_stop) {
        pollfd p{_listen_fd, POLLIN, 0};
        // Waking after 50 ms even with no client lets the loop notice _stop; accept alone could
        // block for good.
        if (::poll(&p, 1, 50) <= 0) continue;
        int fd = ::accept4(_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        timeval tv{2, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        SSL* ssl = SSL_new(static_cast<SSL_CTX*>(_ctx));
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            std::string head;
            char buffer[4096];
            // A request may arrive in several reads, so the search covers the whole head so far.
            // The 65536 limit bounds a head that never ends.
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0) break;
                head.append(buffer, static_cast<size_t>(n));
            }
            if (head.find("\r\n\r\n") != std::string::npos) {
                std::string reply = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                                    std::to_string(_body.size()) + "\r\n\r\n" + _body;
                SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
                ++_handled;
            }
            SSL_shutdown(ssl);
        }
        ERR_clear_error();
        // SSL_set_fd leaves the descriptor with the caller, so it is closed separately.
        SSL_free(ssl);
        ::close(fd);
    }
}

}  // namespace test_support
