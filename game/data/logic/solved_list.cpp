/*
 * Edits lists of solved ids held as vectors, where order matters and duplicates may already be
 * present. The bulk edits use sets for lookups, while the single-id ones scan the list. united is
 * built on the bulk add, and decode and encode hand the text form to Numbers_converter.
 * settle_sync_id stands apart and merely reports what the caller has to store.
 */
#include "game/data/logic/solved_list.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "kelo/core/base/codecs/numbers_converter.h"

namespace solved_list {

namespace {

bool contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// A set of numbers: a bit per 16-bit value (every number of the text form), a hash set for
// the rest. Membership and insertion take constant time.
class Number_set {
public:
    explicit Number_set(const std::vector<int>& numbers) : _bits(WORDS, 0) {
        for (const int n : numbers) insert(n);
    }
    // True when the number was not in the set.
    bool insert(int n) {
        if (n < 0 || n > MAX_16_BIT) return _others.insert(n).second;
        // The upper bits pick the word and the low six the bit: 70 is bit 6 of word 1. Negative
        // numbers were sent to the hash set above, so the index stays in range.
        uint64_t& word = _bits[static_cast<size_t>(n) >> 6];
        const uint64_t bit = uint64_t{1} << (n & 63);
        if ((word & bit) != 0) return false;
        word |= bit;
        return true;
    }

private:
    static constexpr int MAX_16_BIT = 0xFFFF;
    static constexpr size_t WORDS = (MAX_16_BIT + 1) / 64;
    std::vector<uint64_t> _bits;
    std::unordered_set<int> _others;
};

}  // namespace

std::vector<int> decode(const std::string& text) {
    if (text.empty()) return {};
    return kelo::Numbers_converter::convert(text);
}

std::string encode(const std::vector<int>& list) {
    return kelo::Numbers_converter::convert(list);
}

std::vector<int> united(std::vector<int> local, const std::vector<int>& remote) {
    add(local, remote);
    return local;
}

bool add(std::vector<int>& list, int id) {
    if (contains(list, id)) return false;
    list.push_back(id);
    return true;
}

bool remove(std::vector<int>& list, int id) {
    const auto end = std::remove(list.begin(), list.end(), id);
    if (end == list.end()) return false;
    list.erase(end, list.end());
    return true;
}

void add(std::vector<int>& list, const std::vector<int>& ids) {
    if (ids.empty()) return;
    // Seeded with the list, then updated by insert, so an id repeated in ids is appended once.
    // Duplicates already in the list stay.
    Number_set present(list);
    for (const int id : ids) {
        if (present.insert(id)) list.push_back(id);
    }
}

void remove(std::vector<int>& list, const std::vector<int>& ids) {
    if (ids.empty()) return;
    const std::unordered_set<int> gone(ids.begin(), ids.end());
    list.erase(std::remove_if(list.begin(), list.end(), [&](int n) { return gone.count(n) > 0; }),
               list.end());
}

std::vector<int> above(const std::vector<int>& list, int max_id) {
    std::vector<int> out;
    for (const int n : list) {
        if (n > max_id) out.push_back(n);
    }
    return out;
}

std::vector<int> to_restore(const std::vector<int>& list, const std::set<int>& solved) {
    // The set both sorts and removes repeats: list {9, 4, 9, 65520} with 4 solved gives {9}.
    std::set<int> ids;
    for (const int n : list) {
        if (n <= MAX_PUZZLE_ID && solved.count(n) == 0) ids.insert(n);
    }
    return std::vector<int>(ids.begin(), ids.end());
}

Settled_id settle_sync_id(const std::string& setting, const std::string& cloud,
                          const std::function<std::string()>& make_id) {
    Settled_id out;
    out.id = setting;
    if (!cloud.empty() && cloud != out.id) out.id = cloud;
    // Reached with an empty id when setting and cloud are both empty. If make_id is empty too, the
    // id stays empty and neither flag is set.
    if (out.id.empty() && make_id) {
        out.id = make_id();
        out.store_in_cloud = true;
    }
    // Compared last, after the id is final: setting "A" with cloud "B" gives "B" and asks for the
    // setting alone to be written.
    out.store_in_setting = out.id != setting;
    return out;
}

}  // namespace solved_list
