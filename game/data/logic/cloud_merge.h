// The merge of a downloaded cloud-save document with the local main saves, and the document's
// codec. Engine-free and database-free: the caller reads the local saves through a block reader
// and applies the changes it is handed. Safe to run on the worker.
//
// Document: a zlib stream of the compact JSON text of an object whose keys are decimal puzzle
// ids and whose values are {"solved": bool, "changed": int64 ms, "data": text}; "data" is the
// saved-board text with every byte shifted up by the save-data shift (empty when solved).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cloud_merge {

// A local main save as the merge sees it.
struct Local_save {
    int64_t date = 0;
    bool solved = false;
    std::string board;  // the plain saved-board text
};

// A local main save to write: an existing one changed, or a new one.
struct Save_change {
    int puzzle_id = 0;
    bool is_new = false;
    int64_t date = 0;
    bool solved = false;
    std::string board;  // replaces the board (and the undo history) of an existing save
};

struct Result {
    // False when the done flag stopped the merge: nothing of it may be written.
    bool finished = false;
    nlohmann::json document = nlohmann::json::object();
    std::vector<Save_change> changes;  // in id order
    std::vector<int> solved_ids;       // ids that became solved locally
    std::vector<int> unsolved_ids;     // ids whose local board came from the document
};

// The main saves with first <= puzzle_id <= last, by puzzle id.
using Block_reader = std::function<std::map<int, Local_save>(int first, int last)>;

// Byte-wise shifts of a board text (mod 256); shift_down(shift_up(t, n), n) == t.
std::string shift_up(const std::string& board, int shift);
std::string shift_down(const std::string& board, int shift);

// The downloaded body as a document: an empty body is an empty object; otherwise the body must
// inflate (within the network cap) to the JSON text of an object. Anything else: nullopt.
std::optional<nlohmann::json> decode(const std::string& body);
// zlib of the compact JSON text ("" only when the compressor fails).
std::string encode(const nlohmann::json& document);

// One document entry, read; nullopt when it is not an object with a boolean "solved", an
// integer "changed" and (when present) a string "data". Such an entry counts as absent.
struct Entry {
    bool solved = false;
    int64_t changed = 0;
    std::string data;  // still shifted
};
std::optional<Entry> read_entry(const nlohmann::json& value);

// Merges the local main saves of `ids` (ascending) into the document, reading local saves in
// blocks of 100 ids. Stops at once, unfinished, when `done` becomes true. Entries of ids not in
// `ids` are carried through unchanged.
Result merge(nlohmann::json document, const std::vector<int>& ids, const Block_reader& read_block,
             int shift, const std::atomic<bool>& done);

}  // namespace cloud_merge
