/*
 * Moves HTTP requests from the calling thread to one worker thread that drives a curl multi
 * handle, and hands outcomes back through the director's main-thread queue. send() copies the
 * current settings into a Transfer and queues it; run() takes queued transfers, start() sets up
 * their curl handles, and finish() turns a curl result into an HttpResponse and posts
 * HttpRequestHandle::complete(). Impl::mutex guards the queue, the pending count, the stop flag
 * and the settings, while started transfers are touched by the worker alone. Shutdown sets the
 * stop flag, wakes the worker and joins it before the multi handle is freed.
 */
#include "engine/platform/http_client.h"

#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/director.h"

namespace engine {

void HttpRequestHandle::detach() {
    _detached = true;
    _callback = nullptr;
}

void HttpRequestHandle::complete(const HttpResponse& response) {
    // Set before the detached check, so it turns true for detached requests too, and a callback
    // that queries its own handle already sees it finished.
    _finished = true;
    if (_detached) return;
    // Moving the callback out first means it runs at most once, and a detach() made from inside it
    // does not destroy the function that is executing.
    HttpCallback callback = std::move(_callback);
    _callback = nullptr;
    if (callback) callback(response);
}

namespace {

std::mutex g_instance_mutex;
HttpClient* g_instance = nullptr;

std::once_flag g_curl_once;

// Held through a unique_ptr so its address stays fixed while ownership moves between queue, active
// list and finish(): curl keeps raw pointers to the struct, its error buffer and its request body.
struct Transfer {
    HttpHandle handle;
    bool post = false;
    std::string url;
    std::string request_body;
    long connect_timeout_ms = 10000;
    long timeout_ms = 30000;
    std::string ca_file;
    size_t max_body = HttpClient::DEFAULT_MAX_BODY_SIZE;

    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool over_limit = false;
    char error_buffer[CURL_ERROR_SIZE] = {0};
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // min() keeps the unsigned subtraction from wrapping. With max_body 10 and 8 bytes held, room
    // is 2: a 5-byte chunk adds 2 bytes and aborts, while a 2-byte chunk fills the limit exactly
    // and passes.
    const size_t room = t->max_body - std::min(t->max_body, t->body.size());
    if (n > room) {
        t->body.append(data, room);  // kept up to the limit
        // Curl reports the short return as a write error; this flag lets finish() tell a
        // deliberate stop from other failures.
        t->over_limit = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}

long to_ms(double seconds) {
    // The negated comparison sends NaN here as well as zero and negative values.
    if (!(seconds > 0.0)) return 0;  // 0 means no limit to curl
    // The floor of 1 keeps a tiny positive setting from truncating to 0: 0.0004 s gives 1 ms, 2.5
    // s gives 2500 ms.
    return std::max(1L, static_cast<long>(seconds * 1000.0));
}

}  // namespace

struct HttpClient::Impl {
    mutable std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    // Covers queued as well as running transfers: send() raises it and finish() lowers it.
    size_t pending = 0;
    bool stop = false;
    double connect_timeout = DEFAULT_CONNECT_TIMEOUT;
    double timeout = DEFAULT_TIMEOUT;
    std::string ca_file;
    size_t max_body = DEFAULT_MAX_BODY_SIZE;

    CURLM* multi = nullptr;
    std::thread thread;

    void run();
    bool start(Transfer& t);
    void finish(std::unique_ptr<Transfer> t, CURLcode code);
};

// Runs on the worker thread. A false result may leave the easy handle and header list allocated;
// the caller passes the transfer to finish(), which releases whatever was made.
bool HttpClient::Impl::start(Transfer& t) {
    t.easy = curl_easy_init();
    if (t.easy == nullptr) return false;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals, which is needed off the main thread. SIGPIPE is dealt with
    // separately, by the mask set when the worker starts.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t.ca_file.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, t.connect_timeout_ms);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, t.timeout_ms);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.error_buffer);
    if (t.post) {
        t.headers = curl_slist_append(t.headers, "Content-Type: application/octet-stream");
        // A header name with no value removes the header, so curl does not send "Expect:
        // 100-continue" and wait for an answer before a larger body.
        t.headers = curl_slist_append(t.headers, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size lets the body hold zero bytes; without it curl would measure the data
        // with strlen().
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(t.request_body.size()));
        // Curl does not copy this data, so request_body must stay unchanged until the easy handle
        // is gone.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.request_body.data());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    return curl_multi_add_handle(multi, e) == CURLM_OK;
}

// Takes ownership, so the transfer is freed on return whichever branch built the response. The
// easy handle is null when start() could not create one.
void HttpClient::Impl::finish(std::unique_ptr<Transfer> t, CURLcode code) {
    HttpResponse response;
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        // Curl gives 0 when it received no status code. A 404 counts as a whole response: body
        // kept, error empty, succeeded false.
        response.status = status > 0 ? status : -1;
        response.succeeded = status >= 200 && status <= 299;
        if (response.status != -1) {
            response.body = std::move(t->body);
        } else {
            response.error = "no response";
        }
    } else if (t->over_limit || code == CURLE_FILESIZE_EXCEEDED) {
        // The peer answered; only its body is refused. Callers may still act on the status.
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        response.status = status > 0 ? status : -1;
        response.body_over_limit = true;
        response.partial_body = std::move(t->body);
        response.error = "response body over " + std::to_string(t->max_body) + " bytes";
    } else {
        // Curl fills the buffer only when it has details, so the generic text for the code is the
        // fallback.
        response.error = t->error_buffer[0] != '\0' ? t->error_buffer : curl_easy_strerror(code);
    }
    if (t->easy != nullptr) {
        // The easy handle leaves the multi handle before its cleanup, and the header list is freed
        // last because curl uses it without copying.
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
    }
    curl_slist_free_all(t->headers);
    t->headers = nullptr;

    HttpHandle handle = std::move(t->handle);
    {
        // Lowered before the response is posted, so pendingRequests() no longer counts this
        // request when its callback runs.
        std::lock_guard<std::mutex> lock(mutex);
        --pending;
    }
    // Without a director there is no main loop to deliver to (the engine has ended).
    Director* director = Director::getInstanceIfExists();
    if (director == nullptr) return;
    // The lambda holds a shared handle, so the request object survives until delivery even if the
    // caller dropped its own copy.
    director->getScheduler()->performFunctionInMainThread(
        [handle, response = std::move(response)] { handle->complete(response); });
}

void HttpClient::Impl::run() {
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> fresh;
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stop) break;
            // Taking the whole queue in one swap lets start() and all curl work run without the
            // mutex, so send() and the setters are not held up by transfers.
            fresh.swap(incoming);
        }
        for (auto& t : fresh) {
            if (start(*t)) {
                active.push_back(std::move(t));
            } else {
                finish(std::move(t), CURLE_FAILED_INIT);
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            // Both values are copied out now because finish() removes the handle from the multi,
            // which invalidates msg.
            CURL* easy = msg->easy_handle;
            CURLcode code = msg->data.result;
            auto it = std::find_if(
                active.begin(), active.end(),
                [easy](const std::unique_ptr<Transfer>& t) { return t->easy == easy; });
            if (it == active.end()) continue;
            std::unique_ptr<Transfer> done = std::move(*it);
            active.erase(it);
            finish(std::move(done), code);
        }
        // Sleeps until there is socket activity, a curl timer is due, a second passes or
        // curl_multi_wakeup() is called. A wakeup sent before the poll begins still ends it at
        // once, so a new request or a stop is not missed.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Abandoned: no callbacks.
    for (auto& t : active) {
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        curl_slist_free_all(t->headers);
    }
}

HttpClient* HttpClient::getInstance() {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    if (g_instance == nullptr) g_instance = new HttpClient();
    return g_instance;
}

void HttpClient::destroyInstance() {
    // Held through the join in the destructor, so a getInstance() on another thread waits and then
    // gets a new client.
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    delete g_instance;
    g_instance = nullptr;
}

HttpClient::HttpClient() : _impl(std::make_unique<Impl>()) {
    // Global setup is per process, while clients can be destroyed and made again.
    std::call_once(g_curl_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // Must exist before the thread starts, since run() uses it straight away.
    _impl->multi = curl_multi_init();
    _impl->thread = std::thread([impl = _impl.get()] {
        // A peer that closes early makes writes fail with EPIPE here instead of a signal.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        impl->run();
    });
}

HttpClient::~HttpClient() {
    {
        std::lock_guard<std::mutex> lock(_impl->mutex);
        _impl->stop = true;
    }
    curl_multi_wakeup(_impl->multi);
    if (_impl->thread.joinable()) _impl->thread.join();
    curl_multi_cleanup(_impl->multi);
}

HttpHandle HttpClient::send(bool post, const std::string& url, std::string body,
                            HttpCallback callback) {
    auto handle = std::make_shared<HttpRequestHandle>();
    handle->_callback = std::move(callback);
    auto t = std::make_unique<Transfer>();
    t->handle = handle;
    t->post = post;
    t->url = url;
    t->request_body = std::move(body);
    {
        // One lock covers both the settings and the push, so a request gets a consistent set of
        // them, and the count is raised before the worker can finish the transfer.
        std::lock_guard<std::mutex> lock(_impl->mutex);
        t->connect_timeout_ms = to_ms(_impl->connect_timeout);
        t->timeout_ms = to_ms(_impl->timeout);
        t->ca_file = _impl->ca_file;
        t->max_body = _impl->max_body;
        _impl->incoming.push_back(std::move(t));
        ++_impl->pending;
    }
    curl_multi_wakeup(_impl->multi);
    return handle;
}

HttpHandle HttpClient::get(const std::string& url, HttpCallback callback) {
    return send(false, url, std::string(), std::move(callback));
}

HttpHandle HttpClient::post(const std::string& url, std::string body, HttpCallback callback) {
    return send(true, url, std::move(body), std::move(callback));
}

void HttpClient::setConnectTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->connect_timeout = seconds;
}

void HttpClient::setTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->timeout = seconds;
}

void HttpClient::setCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->ca_file = path;
}

void HttpClient::setMaxBodySize(size_t bytes) {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->max_body = bytes;
}

size_t HttpClient::pendingRequests() const {
    std::lock_guard<std::mutex> lock(_impl->mutex);
    return _impl->pending;
}

std::string HttpClient::percentEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size() * 3);
    // Iterating as unsigned char keeps bytes above 0x7F positive, so the shift gives a valid table
    // index. A space (0x20) becomes "%20", and the two UTF-8 bytes C3 A9 become "%C3%A9".
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace engine
