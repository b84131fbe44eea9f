/*
 * Reconciles a downloaded save document with the local saves, one puzzle id at a time, and
 * converts the document to and from its compressed form. The caller decodes the body, passes it to
 * merge, then writes the returned changes locally and encodes the returned document. A solved
 * state beats an unsolved one whatever the dates; between two unsolved boards the later date wins.
 * merge writes nothing to the local saves itself.
 */
#include "game/data/logic/cloud_merge.h"

#include <limits>

#include "kelo/core/base/codecs/zip.h"
#include "kelo/core/base/json_nesting.h"
#include "kelo/core/base/logger.h"

namespace cloud_merge {

namespace {

std::string shifted(const std::string& board, int shift) {
    std::string out(board);
    for (char& c : out) {
        // Going through unsigned char makes the sum wrap modulo 256 for negative shifts as well:
        // byte 2 shifted by -5 becomes 253, and shifting by 5 restores 2.
        c = static_cast<char>(static_cast<unsigned char>(static_cast<unsigned char>(c) + shift));
    }
    return out;
}

nlohmann::json entry_of(const Local_save& save, int shift) {
    // A solved puzzle needs no board, so its text is left out and the document stays small.
    return nlohmann::json{{"solved", save.solved},
                          {"changed", save.date},
                          {"data", save.solved ? std::string() : shift_up(save.board, shift)}};
}

}  // namespace

std::string shift_up(const std::string& board, int shift) {
    return shifted(board, shift);
}

std::string shift_down(const std::string& board, int shift) {
    return shifted(board, -shift);
}

std::optional<nlohmann::json> decode(const std::string& body) {
    // An empty body means there is no document yet and must stay distinct from nullopt, which
    // tells the caller that the data is unusable.
    if (body.empty()) return nlohmann::json::object();
    const std::string text = kelo::zip::decompress_string(body, kelo::zip::NETWORK_LIMIT);
    if (text.empty()) return std::nullopt;
    bool too_deep = false;
    nlohmann::json document = json_nesting::parse(text, &too_deep);
    if (too_deep) logger::addEvent(__PRETTY_FUNCTION__, json_nesting::TOO_DEEP);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    return document;
}

std::string encode(const nlohmann::json& document) {
    // Board texts that are not UTF-8 cannot be written as JSON strings; their bad bytes are
    // replaced rather than failing the whole upload.
    return kelo::zip::compress_string(
        document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<Entry> read_entry(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto solved = value.find("solved");
    const auto changed = value.find("changed");
    if (solved == value.end() || !solved->is_boolean()) return std::nullopt;
    if (changed == value.end() || !changed->is_number_integer()) return std::nullopt;
    Entry entry;
    entry.solved = solved->get<bool>();
    // The JSON library holds non-negative parsed integers as unsigned. A value above the int64
    // maximum would turn negative in the cast and lose each date comparison, so the entry is
    // rejected.
    if (changed->is_number_unsigned()) {
        const auto u = changed->get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        entry.changed = static_cast<int64_t>(u);
    } else {
        entry.changed = changed->get<int64_t>();
    }
    const auto data = value.find("data");
    if (data != value.end()) {
        if (!data->is_string()) return std::nullopt;
        entry.data = data->get<std::string>();
    }
    return entry;
}

Result merge(nlohmann::json document, const std::vector<int>& ids, const Block_reader& read_block,
             int shift, const std::atomic<bool>& done) {
    Result result;
    if (!document.is_object()) document = nlohmann::json::object();
    int last_block = -1;  // so that the first block (ids 0-99) is read too
    std::map<int, Local_save> block;

    for (const int id : ids) {
        // The flag is checked before each id. Changes collected so far remain in the result, so
        // the caller must test finished before using any of them.
        if (done.load(std::memory_order_acquire)) return result;
        // Blocks only move forward, which is why ids must ascend: after id 250 has loaded block 2,
        // id 120 would be looked up in that block and seem to have no local save.
        if (id / 100 > last_block) {
            last_block = id / 100;
            block = read_block ? read_block(last_block * 100, last_block * 100 + 100)
                               : std::map<int, Local_save>{};
        }
        const std::string key = std::to_string(id);
        const auto member = document.find(key);
        // An unreadable entry is treated as missing: a local save overwrites it, and without one
        // it stays in the document as it is.
        const std::optional<Entry> e =
            member == document.end() ? std::nullopt : read_entry(*member);
        const auto found = block.find(id);
        const Local_save* s = found == block.end() ? nullptr : &found->second;

        if (e && s) {
            nlohmann::json& entry = document[key];
            if (s->solved) {
                // The local date is taken only when the solved state is new to the document. If
                // both sides are solved, the document keeps its own date.
                if (!e->solved) {
                    entry["solved"] = true;
                    entry["changed"] = s->date;
                }
                entry["data"] = "";
            } else if (e->solved) {
                result.changes.push_back({id, false, e->changed, true, std::string()});
                result.solved_ids.push_back(id);
            } else if (e->changed < s->date) {
                entry = entry_of(*s, shift);
            } else if (e->changed > s->date) {
                result.changes.push_back(
                    {id, false, e->changed, false, shift_down(e->data, shift)});
                result.unsolved_ids.push_back(id);
            }
        } else if (e) {
            if (e->solved) {
                // No local save exists here. Any board text still attached to a solved entry is
                // dropped before the document goes back.
                document[key]["data"] = "";
                result.changes.push_back({id, true, e->changed, true, std::string()});
                result.solved_ids.push_back(id);
            } else {
                result.changes.push_back({id, true, e->changed, false, shift_down(e->data, shift)});
                result.unsolved_ids.push_back(id);
            }
        } else if (s) {
            document[key] = entry_of(*s, shift);
        }
    }
    result.finished = true;
    // The document is handed over only after the last id, so a stopped merge returns an empty
    // object and not a half-merged one.
    result.document = std::move(document);
    return result;
}

}  // namespace cloud_merge
