// Downloaded cloud-save documents through the whole merge: decode, merge with local main saves,
// encode. Nothing escapes; a refused download changes nothing; no local solved puzzle comes out
// unsolved; what is uploaded decodes back to the merged document.
//
// Input: one byte of flags, then the body. Flag bit 0: the body is JSON text, compressed here
// (so mutations reach the parser and the merge); otherwise it is the downloaded bytes as they
// are. Bits 1-2 choose the local saves: none, a few, every catalogue id, or mixed dates.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "game/data/logic/cloud_merge.h"
#include "kelo/core/base/codecs/zip.h"

namespace {

constexpr int SHIFT = 3;

const std::vector<int>& catalogue_ids() {
    static const std::vector<int> ids = [] {
        std::vector<int> out;
        for (int id = 1; id <= 260; ++id) out.push_back(id);
        out.push_back(450);
        out.push_back(1879);
        return out;
    }();
    return ids;
}

std::map<int, cloud_merge::Local_save> local_saves(int variant) {
    std::map<int, cloud_merge::Local_save> saves;
    const std::vector<int>& ids = catalogue_ids();
    for (size_t i = 0; i < ids.size(); ++i) {
        const int id = ids[i];
        switch (variant) {
            case 0:
                break;
            case 1:
                if (id % 50 == 1) saves[id] = {1000 + id, id % 100 == 1, "0120012"};
                break;
            case 2:
                saves[id] = {1700000000000LL + id, id % 3 == 0, id % 3 == 0 ? "" : "0010210"};
                break;
            default:
                if (i % 2 == 0) saves[id] = {static_cast<int64_t>(i * 997 % 5000), i % 4 == 0, "1"};
                break;
        }
    }
    return saves;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (flags & 1) body = kelo::zip::compress_string(body);

    const std::optional<nlohmann::json> document = cloud_merge::decode(body);
    if (!document) return 0;  // the sync ends with false and uploads nothing
    if (!document->is_object()) abort();

    const std::map<int, cloud_merge::Local_save> saves = local_saves((flags >> 1) & 3);
    const cloud_merge::Block_reader reader = [&saves](int first, int last) {
        std::map<int, cloud_merge::Local_save> block;
        for (auto it = saves.lower_bound(first); it != saves.end() && it->first <= last; ++it)
            block.insert(*it);
        return block;
    };
    std::atomic<bool> done{false};
    const cloud_merge::Result result =
        cloud_merge::merge(*document, catalogue_ids(), reader, SHIFT, done);
    if (!result.finished) abort();

    for (const cloud_merge::Save_change& change : result.changes) {
        const auto local = saves.find(change.puzzle_id);
        if (local != saves.end() && local->second.solved) abort();  // a solved board overwritten
        if (change.is_new != (local == saves.end())) abort();
    }
    for (const auto& [id, save] : saves) {
        if (!save.solved) continue;
        const auto entry = result.document.find(std::to_string(id));
        if (entry == result.document.end() || !entry->is_object() || !entry->contains("solved") ||
            (*entry)["solved"] != true) {
            abort();  // the upload would lose a solved puzzle
        }
    }

    const std::string upload = cloud_merge::encode(result.document);
    const std::optional<nlohmann::json> again = cloud_merge::decode(upload);
    if (!again || *again != result.document) abort();
    return 0;
}
