#include "kelo/core/downloader.h"

#include <cstdio>
#include <fstream>
#include <utility>

#include "kelo/core/base/utils.h"

namespace kelo {

namespace {

bool write_whole(const std::string& path, const std::string& body) {
    const std::string temporary = path + "." + utils::generate_id(8, true) + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.is_open()) return false;
        file.write(body.data(), static_cast<std::streamsize>(body.size()));
        file.close();
        if (file.fail()) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

engine::HttpHandle Downloader::download(const std::string& url, const std::string& path,
                                        std::function<void()> completion, std::size_t max_bytes) {
    return engine::HttpClient::getInstance()->get(
        url, [path, max_bytes,
              completion = std::move(completion)](const engine::HttpResponse& response) {
            if (!response.succeeded || response.body.empty()) return;
            if (response.body.size() > max_bytes) return;
            if (!write_whole(path, response.body)) return;
            if (completion) completion();
        });
}

}  // namespace kelo
