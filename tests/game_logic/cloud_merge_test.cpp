// The cloud-save merge over in-memory local saves: the entry/save case table, block reads,
// cancellation, damaged downloads, and every interleaving of two clients' exchanges.
#include "game/data/logic/cloud_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "kelo/core/base/codecs/zip.h"

namespace {

using cloud_merge::Local_save;
using cloud_merge::Save_change;
using nlohmann::json;

// Exercises the merge of a stored JSON document with local saves, where boards in the document are
// shifted by this many byte values. A map of saves stands in for the local database: it hands the
// merge a block reader, and the changes in the result reach it when a test applies them. The first
// tests fix single rules through tables of cases, covering shifting, precedence, block reads,
// stopping and decoding. The last one plays two clients against one stored document and checks
// that the set of solved puzzles survives.
constexpr int SHIFT = 3;

// In-memory main saves with the block reader the merge expects; records each block read.
struct Local_store {
    std::map<int, Local_save> saves;
    // The bounds of each request in the order they were made, so a test can tell which blocks were
    // fetched and how often.
    std::vector<std::pair<int, int>> reads;

    // The returned function keeps a pointer to this store, so the store must outlive it and must
    // not be moved meanwhile.
    cloud_merge::Block_reader reader() {
        return [this](int first, int last) {
            reads.emplace_back(first, last);
            std::map<int, Local_save> out;
            for (const auto& [id, s] : saves) {
                // Both bounds are inclusive. A save with id 100 is returned for the block 0 to 100
                // and again for 100 to 200.
                if (id >= first && id <= last) out[id] = s;
            }
            return out;
        };
    }
    void apply(const cloud_merge::Result& r) {
        // Assignment through the map covers new and existing saves alike, so is_new isn't needed
        // here. The whole save is replaced, including its board.
        for (const Save_change& c : r.changes) saves[c.puzzle_id] = {c.date, c.solved, c.board};
    }
};

// Merges with a stop flag that stays false. The local store isn't changed by this, as the result's
// changes have to be applied separately.
cloud_merge::Result run(const json& document, Local_store& local, const std::vector<int>& ids) {
    std::atomic<bool> done{false};
    return cloud_merge::merge(document, ids, local.reader(), SHIFT, done);
}

TEST(CloudMerge, ShiftsAreByteWiseAndInverse) {
    // Each byte goes up by 3: '.' (46) becomes '1' (49), '/' becomes '2' and '0' becomes '3'.
    EXPECT_EQ(cloud_merge::shift_up("./0", SHIFT), "123");
    EXPECT_EQ(cloud_merge::shift_down("123", SHIFT), "./0");
    std::string every;
    // Covers all 256 byte values, including NUL and those that wrap round.
    for (int b = 0; b < 256; ++b) every.push_back(static_cast<char>(b));
    EXPECT_EQ(cloud_merge::shift_down(cloud_merge::shift_up(every, SHIFT), SHIFT), every);
    // The sum wraps within a byte: 255 + 3 = 258, which leaves 2.
    EXPECT_EQ(cloud_merge::shift_up(std::string(1, '\xff'), SHIFT), std::string(1, '\x02'));
}

TEST(CloudMerge, EntryAndSaveCaseTable) {
    const std::string B = "./0.";                                // a local board
    // Stored as "3211". A change taken from this entry must carry the board shifted back to
    // "0/..".
    const std::string D = cloud_merge::shift_up("0/..", SHIFT);  // a remote board, as stored
    struct Case {
        const char* name;
        std::optional<json> e;        // the document's entry for id 7
        std::optional<Local_save> s;  // the local main save of id 7
        std::optional<json> entry;    // the entry afterwards (nullopt: no member)
        std::optional<Save_change> change;
        int list;  // 1 solved list, -1 unsolved list, 0 neither
    };
    // Solved beats unsolved whatever the dates: a remote solve dated 7 wins over a local board
    // dated 30. Dates decide between two unsolved boards, where the later one wins and a tie
    // changes nothing. A solved entry ends with empty data, and when both sides are solved the
    // entry keeps its own date, 5 here and not the local 9.
    const Case cases[] = {
        {"both solved: remote board dropped",
         json{{"solved", true}, {"changed", 5}, {"data", "zz"}}, Local_save{9, true, ""},
         json{{"solved", true}, {"changed", 5}, {"data", ""}}, std::nullopt, 0},
        {"local solved wins over remote unsolved",
         json{{"solved", false}, {"changed", 50}, {"data", D}}, Local_save{9, true, ""},
         json{{"solved", true}, {"changed", 9}, {"data", ""}}, std::nullopt, 0},
        {"remote solved marks the local save solved",
         json{{"solved", true}, {"changed", 7}, {"data", ""}}, Local_save{30, false, B},
         json{{"solved", true}, {"changed", 7}, {"data", ""}}, Save_change{7, false, 7, true, ""},
         1},
        {"local newer: entry rewritten from the save",
         json{{"solved", false}, {"changed", 1000}, {"data", D}}, Local_save{2000, false, B},
         json{{"solved", false}, {"changed", 2000}, {"data", cloud_merge::shift_up(B, SHIFT)}},
         std::nullopt, 0},
        {"same date: nothing changes", json{{"solved", false}, {"changed", 1000}, {"data", D}},
         Local_save{1000, false, B}, json{{"solved", false}, {"changed", 1000}, {"data", D}},
         std::nullopt, 0},
        {"remote newer: local board replaced",
         json{{"solved", false}, {"changed", 2000}, {"data", D}}, Local_save{1000, false, B},
         json{{"solved", false}, {"changed", 2000}, {"data", D}},
         Save_change{7, false, 2000, false, "0/.."}, -1},
        {"remote newer with an empty board still replaces",
         json{{"solved", false}, {"changed", 2000}, {"data", ""}}, Local_save{1000, false, B},
         json{{"solved", false}, {"changed", 2000}, {"data", ""}},
         Save_change{7, false, 2000, false, ""}, -1},
        {"remote solved, no local save: new solved save",
         json{{"solved", true}, {"changed", 4}, {"data", "zz"}}, std::nullopt,
         json{{"solved", true}, {"changed", 4}, {"data", ""}}, Save_change{7, true, 4, true, ""},
         1},
        {"remote unsolved, no local save: new save with its board",
         json{{"solved", false}, {"changed", 4}, {"data", D}}, std::nullopt,
         json{{"solved", false}, {"changed", 4}, {"data", D}},
         Save_change{7, true, 4, false, "0/.."}, -1},
        {"no entry, local solved", std::nullopt, Local_save{9, true, "ignored"},
         json{{"solved", true}, {"changed", 9}, {"data", ""}}, std::nullopt, 0},
        {"no entry, local unsolved", std::nullopt, Local_save{9, false, B},
         json{{"solved", false}, {"changed", 9}, {"data", cloud_merge::shift_up(B, SHIFT)}},
         std::nullopt, 0},
        {"neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0},
        {"malformed entry with a local save is rewritten", json(7), Local_save{9, false, B},
         json{{"solved", false}, {"changed", 9}, {"data", cloud_merge::shift_up(B, SHIFT)}},
         std::nullopt, 0},
        {"malformed entry without a local save is carried", json{{"solved", "yes"}}, std::nullopt,
         json{{"solved", "yes"}}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json document = json::object();
        if (c.e) document["7"] = *c.e;
        // The id isn't in the list given to the merge, so this entry has to come back exactly as
        // it went in.
        document["4242"] = {
            {"solved", false}, {"changed", 1}, {"data", "kept"}};  // not a catalogue id
        Local_store local;
        if (c.s) local.saves[7] = *c.s;

        // Ids 3 and 8 have neither an entry nor a save and must add nothing to the document.
        const cloud_merge::Result r = run(document, local, {3, 7, 8});
        ASSERT_TRUE(r.finished);
        if (c.entry) {
            // A missing member yields null here, so the comparison fails with a message and
            // nothing is thrown.
            EXPECT_EQ(r.document.value("7", json()), *c.entry);
        } else {
            EXPECT_FALSE(r.document.contains("7"));
        }
        EXPECT_EQ(r.document["4242"], document["4242"]);
        // The document grows by one member when id 7 gains an entry it didn't have. For a local
        // save with no entry it goes from 1 to 2, and in the other cases the size stays the same.
        EXPECT_EQ(r.document.size(), document.size() + (c.entry && !c.e ? 1 : 0));
        if (c.change) {
            ASSERT_EQ(r.changes.size(), 1u);
            const Save_change& got = r.changes[0];
            EXPECT_EQ(got.puzzle_id, c.change->puzzle_id);
            EXPECT_EQ(got.is_new, c.change->is_new);
            EXPECT_EQ(got.date, c.change->date);
            EXPECT_EQ(got.solved, c.change->solved);
            EXPECT_EQ(got.board, c.change->board);
        } else {
            EXPECT_TRUE(r.changes.empty());
        }
        // The two lists name puzzles whose local save changed. When just the document is
        // rewritten, both stay empty.
        EXPECT_EQ(r.solved_ids, c.list == 1 ? std::vector<int>{7} : std::vector<int>{});
        EXPECT_EQ(r.unsolved_ids, c.list == -1 ? std::vector<int>{7} : std::vector<int>{});
    }
}

TEST(CloudMerge, ReadsEveryBlockStartingWithTheFirst) {
    Local_store local;
    local.saves[5] = {10, false, "."};
    local.saves[100] = {10, true, ""};
    local.saves[250] = {10, false, "/"};
    // Five ids fall into three hundreds, so three reads are expected and not five. Id 99 has no
    // save and no entry, and gets no member in the result.
    const cloud_merge::Result r = run(json::object(), local, {5, 99, 100, 150, 250});
    ASSERT_TRUE(r.finished);
    // Neighbouring blocks share a bound, so the save with id 100 lies in both of the first two
    // reads. It must still end up in the document.
    EXPECT_EQ(local.reads, (std::vector<std::pair<int, int>>{{0, 100}, {100, 200}, {200, 300}}));
    EXPECT_TRUE(r.document.contains("5"));
    EXPECT_TRUE(r.document.contains("100"));
    EXPECT_TRUE(r.document.contains("250"));
    EXPECT_FALSE(r.document.contains("99"));
}

TEST(CloudMerge, DoneFlagStopsWithoutChanges) {
    Local_store local;
    const json document = {{"1", {{"solved", true}, {"changed", 1}}},
                           {"150", {{"solved", true}, {"changed", 1}}}};
    // With the flag already set, the merge has to return before it asks for a block.
    std::atomic<bool> done{true};
    cloud_merge::Result r = cloud_merge::merge(document, {1, 150}, local.reader(), SHIFT, done);
    EXPECT_FALSE(r.finished);
    EXPECT_TRUE(r.changes.empty());
    EXPECT_TRUE(local.reads.empty());

    // Set while the first block is being read: the next id stops it.
    done = false;
    // The reader raises the flag and still returns its block as usual. A single recorded read
    // shows that the block of id 150 was never requested.
    auto reader = [&](int first, int last) {
        done = true;
        return local.reader()(first, last);
    };
    r = cloud_merge::merge(document, {1, 150}, reader, SHIFT, done);
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(local.reads.size(), 1u);
}

TEST(CloudMerge, DecodeOfDownloadedBodies) {
    // The text is a well-formed object whose one value is a long run of spaces, so its inflated
    // size is the one reason to refuse it.
    const std::string bomb = kelo::zip::compress_string(
        "{\"1\":\"" + std::string(kelo::zip::NETWORK_LIMIT + 1, ' ') + "\"}");
    const std::string whole = kelo::zip::compress_string(R"({"12":{"solved":true,"changed":3}})");
    // Decoding judges the body as a whole: it must inflate fully, stay under the cap and hold a
    // JSON object. An entry of the wrong kind passes here, because entries are judged one by one
    // later.
    struct Case {
        const char* name;
        std::string body;
        std::optional<json> expected;
    } cases[] = {
        {"empty body: empty document", "", json::object()},
        {"not zlib", "plain text, not a stream", std::nullopt},
        {"zlib of an array", kelo::zip::compress_string("[]"), std::nullopt},
        {"zlib of a number", kelo::zip::compress_string("5"), std::nullopt},
        {"zlib of bad JSON", kelo::zip::compress_string("{\"1\":"), std::nullopt},
        {"cut-short stream", whole.substr(0, whole.size() / 2), std::nullopt},
        {"inflates past the network cap", bomb, std::nullopt},
        {"zlib of an object with a wrong-kind entry", kelo::zip::compress_string(R"({"12": 7})"),
         json{{"12", 7}}},
        {"a whole document", whole, json{{"12", {{"solved", true}, {"changed", 3}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cloud_merge::decode(c.body), c.expected);
    }
    // The date needs more than 32 bits, so this also shows that it survives the round trip
    // unchanged.
    const json round = {{"3", {{"solved", false}, {"changed", 1700000000000LL}, {"data", "123"}}}};
    EXPECT_EQ(cloud_merge::decode(cloud_merge::encode(round)), round);
}

// Arrays nested under a puzzle id that the catalogue does not know are carried through the
// merge and written out again: up to 64 levels they come back as they were; a deeper document
// (the 100,000 levels of a 230-byte download) is refused as malformed before anything reads it.
TEST(CloudMerge, NestingIsBoundedAt64Levels) {
    // The outer object is the first level and the arrays add depth - 1 more, so nested(64) is one
    // object around 63 arrays. The entry under "1" goes no deeper than two levels.
    auto nested = [](int depth) {
        return "{\"1\":{\"solved\":true,\"changed\":5},\"999999\":" +
               std::string(static_cast<size_t>(depth - 1), '[') +
               std::string(static_cast<size_t>(depth - 1), ']') + "}";
    };
    const std::string bomb = kelo::zip::compress_string(nested(100000));
    // Shows that the compressed body is small, so a limit on the download size wouldn't stop it
    // and the depth limit has to.
    EXPECT_LT(bomb.size(), 1000u);
    EXPECT_EQ(cloud_merge::decode(bomb), std::nullopt);
    EXPECT_EQ(cloud_merge::decode(kelo::zip::compress_string(nested(65))), std::nullopt);

    const std::optional<json> deepest = cloud_merge::decode(kelo::zip::compress_string(nested(64)));
    ASSERT_TRUE(deepest.has_value());
    Local_store local;
    // Id 999999 isn't in the list, so its arrays take the path of carried entries, through the
    // merge and the encoder.
    const cloud_merge::Result r = run(*deepest, local, {1, 2});
    ASSERT_TRUE(r.finished);
    const std::optional<json> written = cloud_merge::decode(cloud_merge::encode(r.document));
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->at("999999"), json::parse(nested(64)).at("999999"));
}

TEST(CloudMerge, EntriesOfWrongKindsCountAsAbsent) {
    // Covers values that aren't objects, missing or mistyped "solved" and "changed", a fractional
    // date, data that isn't text, and 2^64 - 1, which doesn't fit a signed 64-bit integer. Data
    // may be absent, as the last check of this test shows.
    const json entries[] = {
        json(nullptr),
        json("x"),
        json::array({1, 2}),
        json{{"changed", 5}, {"data", ""}},
        json{{"solved", "true"}, {"changed", 5}},
        json{{"solved", true}},
        json{{"solved", true}, {"changed", "5"}},
        json{{"solved", false}, {"changed", 1.5}},
        json{{"solved", false}, {"changed", 5}, {"data", 7}},
        json{{"solved", false}, {"changed", 18446744073709551615ULL}},
    };
    for (const json& e : entries) {
        SCOPED_TRACE(e.dump());
        EXPECT_FALSE(cloud_merge::read_entry(e).has_value());
        Local_store local;
        local.saves[2] = {9, true, ""};
        // The same bad entry is placed under two ids. Id 1 has no save, so the entry is kept as it
        // is, while id 2 has a solved save that replaces it.
        const cloud_merge::Result r = run(json{{"1", e}, {"2", e}}, local, {1, 2});
        EXPECT_TRUE(r.changes.empty());
        EXPECT_EQ(r.document["1"], e);  // no local save: carried as it came
        EXPECT_EQ(r.document["2"], (json{{"solved", true}, {"changed", 9}, {"data", ""}}));
    }
    EXPECT_TRUE(cloud_merge::read_entry(json{{"solved", false}, {"changed", 5}}).has_value());
}

// Two clients of one user, each exchange being download, merge, upload, in every interleaving
// of the six steps, over random local states and a random stored document: a solved puzzle is
// never lost, and a further round A, B, A leaves all three with the same solved set.
class Two_clients {
public:
    // Draws a random state for each id on both clients and in the document: 0 is absent, 1
    // unsolved with a board, 2 solved without one. Dates run from 0 to 3, so ties between the
    // sides are common. Within one build the same seed gives the same start, which lets each order
    // of steps run from equal states.
    explicit Two_clients(unsigned seed) : _rng(seed) {
        for (int id : ids) {
            for (Local_store* c : {&a, &b}) {
                const int kind = pick(3);
                if (kind > 0) c->saves[id] = {pick(4), kind == 2, kind == 2 ? "" : "./0"};
            }
            const int kind = pick(3);
            if (kind > 0)
                _document[std::to_string(id)] = {
                    {"solved", kind == 2}, {"changed", pick(4)}, {"data", kind == 2 ? "" : "234"}};
        }
        server = _document;
    }

    std::set<int> solved(const Local_store& c) const {
        std::set<int> out;
        for (const auto& [id, s] : c.saves) {
            if (s.solved) out.insert(id);
        }
        return out;
    }
    std::set<int> solved_on_server() const {
        std::set<int> out;
        for (const auto& [key, value] : server.items()) {
            // Entries that can't be read are skipped and don't count as solved.
            const auto e = cloud_merge::read_entry(value);
            if (e && e->solved) out.insert(std::stoi(key));
        }
        return out;
    }
    // The union over both clients and the stored document. A puzzle counts as kept while at least
    // one of the three still has it solved.
    std::set<int> all_solved() const {
        std::set<int> out = solved(a);
        for (int id : solved(b)) out.insert(id);
        for (int id : solved_on_server()) out.insert(id);
        return out;
    }

    // Step k (0 download, 1 merge, 2 upload) of client c; `text` holds its exchange's text.
    void step(Local_store& c, json& text, int k) {
        // The client works on this copy until its upload, so the other client may change the
        // stored document in between.
        if (k == 0) {
            text = server;
        } else if (k == 1) {
            std::atomic<bool> done{false};
            const cloud_merge::Result r = cloud_merge::merge(text, ids, c.reader(), SHIFT, done);
            // The changes are applied before the upload step. A puzzle learned from the document
            // is then held locally even if the other client overwrites the stored one.
            c.apply(r);
            text = r.document;
        } else {
            // An upload replaces the whole document. If both clients download first, the later
            // upload discards what the earlier one added, and that survives just in the earlier
            // client's saves.
            server = text;
        }
    }
    void full(Local_store& c) {
        json text;
        for (int k = 0; k < 3; ++k) step(c, text, k);
    }

    // 99, 100 and 101 sit around a block boundary, and 205 needs a third block.
    const std::vector<int> ids{1, 2, 3, 4, 5, 6, 99, 100, 101, 205};
    Local_store a, b;
    json server;  // the stored document (its zlib form is tested above)

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }
    std::mt19937 _rng;
    json _document = json::object();
};

TEST(CloudMerge, NoSolvedPuzzleLostInAnyInterleavingOfTwoClients) {
    // Every order of A's three steps among B's: the positions of A's steps among six.
    std::vector<std::vector<bool>> orders;
    // Bit i of the mask says whether step i belongs to A. Mask 7 runs all of A's steps before B's.
    // Choosing 3 places out of 6 gives the 20 orders asserted below.
    for (int mask = 0; mask < 64; ++mask) {
        if (__builtin_popcount(mask) != 3) continue;
        std::vector<bool> order;
        for (int i = 0; i < 6; ++i) order.push_back((mask >> i) & 1);
        orders.push_back(order);
    }
    ASSERT_EQ(orders.size(), 20u);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        for (const auto& order : orders) {
            Two_clients t(seed);
            const std::set<int> before = t.all_solved();
            // Each client has its own text and counter, so its steps run download, merge, upload
            // in whichever order they are mixed. The download fills the text before the merge
            // reads it.
            json text_a, text_b;
            int next_a = 0, next_b = 0;
            for (bool is_a : order) {
                if (is_a) {
                    t.step(t.a, text_a, next_a++);
                } else {
                    t.step(t.b, text_b, next_b++);
                }
            }
            // Compares whole sets, so a puzzle that became solved without cause fails here just
            // like a lost one.
            ASSERT_EQ(t.all_solved(), before) << "seed " << seed;
            // A's first exchange puts its solved puzzles into the document, B's adds its own and
            // picks up the rest, and A's second one fetches what just B had. With fewer exchanges
            // A could still lack those.
            t.full(t.a);
            t.full(t.b);
            t.full(t.a);
            ASSERT_EQ(t.solved(t.a), before) << "seed " << seed;
            ASSERT_EQ(t.solved(t.b), before) << "seed " << seed;
            ASSERT_EQ(t.solved_on_server(), before) << "seed " << seed;
        }
    }
}

}  // namespace
