#include "kelo/core/base/codecs/zip.h"

#include <zlib.h>

#include <climits>
#include <cstring>

#include "kelo/core/base/codecs/base_64.h"

namespace kelo {

namespace {
constexpr size_t STEP = 32768;
}

std::string zip::compress_string(const std::string& bytes) {
    if (bytes.empty()) return std::string();
    if (bytes.size() > UINT_MAX) return std::string();

    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    if (deflateInit(&zs, 9) != Z_OK) return std::string();

    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());

    std::string out;
    char buffer[STEP];
    int status;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof(buffer);
        status = deflate(&zs, Z_FINISH);
        if (status == Z_STREAM_ERROR) break;
        out.append(buffer, sizeof(buffer) - zs.avail_out);
    } while (zs.avail_out == 0);

    deflateEnd(&zs);
    if (status != Z_STREAM_END) return std::string();
    return out;
}

std::string zip::decompress_string(const std::string& bytes, size_t limit, bool* over_limit) {
    if (over_limit != nullptr) *over_limit = false;
    if (bytes.empty()) return std::string();
    if (bytes.size() > UINT_MAX) return std::string();

    z_stream zs;
    std::memset(&zs, 0, sizeof(zs));
    if (inflateInit(&zs) != Z_OK) return std::string();

    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());

    std::string out;
    char buffer[STEP];
    int status = Z_OK;
    bool damaged = false;
    while (status != Z_STREAM_END) {
        zs.next_out = reinterpret_cast<Bytef*>(buffer);
        zs.avail_out = sizeof(buffer);
        status = inflate(&zs, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            // Z_BUF_ERROR here means the input ran out before the end of the stream.
            damaged = true;
            break;
        }
        const size_t produced = sizeof(buffer) - zs.avail_out;
        if (limit != NO_LIMIT && out.size() + produced > limit) {
            if (over_limit != nullptr) *over_limit = true;
            damaged = true;
            break;
        }
        out.append(buffer, produced);
        if (status == Z_OK && produced == 0 && zs.avail_in == 0) {
            damaged = true;  // cut short: no input left and no progress
            break;
        }
    }
    inflateEnd(&zs);
    if (damaged) return std::string();
    return out;
}

std::string zip::compressBase64(const std::string& bytes) {
    return base_64::encode(compress_string(bytes));
}

std::string zip::decompressBase64(const std::string& text, size_t limit, bool* over_limit) {
    return decompress_string(base_64::decode(text), limit, over_limit);
}

}  // namespace kelo
