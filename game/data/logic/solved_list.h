// The device sync's solved-id list as plain values: its text form, the union with a downloaded
// list, the edits of a solved or reset puzzle, the ids a restore writes, and how the device sync
// id is settled. Engine-free; no settings, no database.
//
// Text form: base64 of one 16-bit big-endian value per number. Numbers above MAX_PUZZLE_ID are
// never puzzle ids; they stay in the list untouched.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace solved_list {

constexpr int MAX_PUZZLE_ID = 65512;

std::vector<int> decode(const std::string& text);  // "" or damaged text: no numbers
std::string encode(const std::vector<int>& list);

// `local` followed, in remote order, by every remote number it lacks (no duplicates added).
std::vector<int> united(std::vector<int> local, const std::vector<int>& remote);

// Appends the id when missing / removes every occurrence; true when the list changed.
bool add(std::vector<int>& list, int id);
bool remove(std::vector<int>& list, int id);
// Appends, in order, each listed id that is missing / removes every number that is listed.
void add(std::vector<int>& list, const std::vector<int>& ids);
void remove(std::vector<int>& list, const std::vector<int>& ids);

// The numbers above `max_id`, in their order (a progress reset).
std::vector<int> above(const std::vector<int>& list, int max_id);

// The ids a restore marks solved: listed, not in `solved`, at most MAX_PUZZLE_ID; ascending,
// each once.
std::vector<int> to_restore(const std::vector<int>& list, const std::set<int>& solved);

// Device sync id from the setting and the cloud store. A non-empty cloud value wins; with
// neither, a new id is made and also goes to the cloud store.
struct Settled_id {
    std::string id;
    bool store_in_cloud = false;
    bool store_in_setting = false;
};
Settled_id settle_sync_id(const std::string& setting, const std::string& cloud,
                          const std::function<std::string()>& make_id);

}  // namespace solved_list
