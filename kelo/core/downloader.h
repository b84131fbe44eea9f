// kelo::Downloader: fetches a URL with the engine's HTTP client and stores the body in a file.
// A singleton through t_singleton. Main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/platform/http_client.h"

namespace kelo {

class Downloader {
public:
    static constexpr std::size_t DEFAULT_MAX_BYTES = 2u * 1024u * 1024u;

    // GET `url`. On a successful response with a non-empty body of at most `max_bytes`, the
    // body is written byte for byte to `path` (through a temporary file renamed into place, so
    // the file is whole or untouched) and `completion` is called. Anything else (an error
    // status, no response, an empty or oversized body, a failed write) writes nothing and calls
    // nothing. The handle tells when the response has been handled and can detach it.
    engine::HttpHandle download(const std::string& url, const std::string& path,
                                std::function<void()> completion,
                                std::size_t max_bytes = DEFAULT_MAX_BYTES);
};

}  // namespace kelo
