// Saved games on a temporary rest.db: main and slot writes, the write rule of the board and undo
// texts, no write without a usable cipher key, the batch in chunks inside one transaction,
// clearing, the solved queries, the app-type tables and the upgrade of tables made by older
// versions.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "tests/game/saves_fixture.h"

namespace {

// Call it only after SetUp has loaded the config, since encoding takes the cipher key from there.
std::string encoded(const std::string& plain) {
    return Save::encode_data(plain);
}

class SavesTest : public SavesFixture {};

}  // namespace

// The flags of create are solved and main, then synced after the undo text. The second call
// changes the board, solved and synced of the same main save, and all three must show up in the
// one row.
TEST_F(SavesTest, MainSaveReplacesItsRowSlotSaveAddsOne) {
    auto first = Save::create(7, "..0", false, true, "", false);
    auto second = Save::create(7, "0/0", true, true, "", true);
    // Rules out two failed saves, whose equal ids would satisfy the next check.
    ASSERT_GT(first->id, 0);
    EXPECT_EQ(second->id, first->id);
    EXPECT_EQ(count("saves", "puzzle_id=7"), 1);
    auto main = saves().get(7, true);
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0]->getData(), "0/0");
    EXPECT_TRUE(main[0]->solved);
    EXPECT_TRUE(main[0]->synced);

    // Same puzzle and same text on purpose: slot saves are not merged even when they are
    // identical.
    auto slot1 = Save::create(7, "0..", false, false, "", false);
    auto slot2 = Save::create(7, "0..", false, false, "", false);
    EXPECT_NE(slot1->id, slot2->id);
    EXPECT_EQ(saves().get(7, false).size(), 2u);
    EXPECT_EQ(saves().get(7, true).size(), 1u);
}

TEST_F(SavesTest, WriteRuleForBoardAndUndo) {
    const std::string stored_board = encoded("old board");
    const std::string stored_undo = Save::encode_undo("old undo");
    // A "*" in `stored` stands for the two encoded texts made above, and `plain` goes into both
    // the board and the undo. The last case shows where the columns differ: the board column is
    // still filled while the undo column stays empty.
    const struct {
        const char* name;
        std::string plain, stored;
        std::string board_decoded, undo_decoded;
        bool board_column_empty, undo_column_empty;
    } rows[] = {
        {"plain wins over nothing", "new", "", "new", "new", false, false},
        {"plain wins over a stale stored form", "new", "*", "new", "new", false, false},
        {"stored form written again", "", "*", "old board", "old undo", false, false},
        {"both empty", "", "", "", "", false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Save s;
        s.puzzle_id = 3;
        s.data = r.plain;
        s.undo = r.plain;
        s.stored_data = r.stored == "*" ? stored_board : r.stored;
        s.stored_undo = r.stored == "*" ? stored_undo : r.stored;
        const int id = saves().save(&s);
        ASSERT_GT(id, 0);
        const std::string where = " FROM saves WHERE id=" + std::to_string(id);
        const std::string board = one("SELECT data" + where);
        const std::string undo = one("SELECT undo" + where);
        EXPECT_EQ(board.empty(), r.board_column_empty);
        EXPECT_EQ(undo.empty(), r.undo_column_empty);
        // Only here is the exact column text known beforehand: the stored form has to reach the
        // row unchanged.
        if (r.stored == "*" && r.plain.empty()) {
            EXPECT_EQ(board, stored_board);
            EXPECT_EQ(undo, stored_undo);
        }
        // The write leaves the save's stored forms equal to its columns.
        EXPECT_EQ(s.stored_data, board);
        EXPECT_EQ(s.stored_undo, undo);

        // Rows of the earlier cases stay in the table under the same puzzle, so the row of this
        // case is picked by its id.
        for (const auto& read : saves().get(3, false)) {
            if (read->id != id) continue;
            EXPECT_TRUE(read->data.empty());  // a read fills the stored forms only
            EXPECT_EQ(read->stored_data, board);
            EXPECT_EQ(read->getData(), r.board_decoded);
            EXPECT_EQ(read->getUndo(), r.undo_decoded);
        }
    }
}

// Without a usable cipher key a board would be stored as an empty text: no write happens, and
// what was saved before stays readable.
TEST_F(SavesTest, NothingIsWrittenThatCannotBeReadBack) {
    auto kept = Save::create(5, "0/0", false, true, "", false);
    // Kept so that it can be put back below; the final read needs the key that encoded the first
    // save.
    const std::string key = kelo::config::i().get_string(kelo::config::CIPHER_KEY);
    kelo::config::i().set(kelo::config::CIPHER_KEY, "");
    Save main;
    main.puzzle_id = 5;
    main.main = true;
    main.data = "00/";
    EXPECT_EQ(saves().save(&main), -1);
    Save slot;
    slot.puzzle_id = 5;
    slot.data = "0..";
    EXPECT_EQ(saves().save(&slot), -1);
    // With the stored form cleared, update has only the new plain text to work from and cannot
    // fall back on the text encoded earlier.
    kept->data = "///";
    kept->stored_data.clear();
    saves().update(kept.get());
    EXPECT_FALSE(saves().save(Saves::SaveList{Save::create_without_save(6, 100, "0", false)}));

    kelo::config::i().set(kelo::config::CIPHER_KEY, key);
    // One row in the whole table proves that neither the main save, the slot save nor the batch of
    // one left anything. The read after it proves that the failed update did not touch the
    // existing row.
    EXPECT_EQ(count("saves", "1"), 1);
    auto read = saves().get(5, true);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->getData(), "0/0");
}

TEST_F(SavesTest, DamagedColumnsReadAsEmpty) {
    auto s = Save::create(4, "0/0", false, true, "undo", false);
    const struct {
        const char* data;
        const char* undo;
    } rows[] = {{"not base64!", "not base64!"},
                {"QUJD", "QUJD"},
                {"AAAAAAAAAAAAAAAAAAAAAA==", "eNoDAAAAAAE="}};
    // Raw SQL puts the texts into the columns past Save's own encoding. The row must still be
    // found with its two texts empty: damage costs the text, not the save.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.data);
        ASSERT_TRUE(db_test::raw_exec(rest(), std::string("UPDATE saves SET data='") + r.data +
                                                  "', undo='" + r.undo +
                                                  "' WHERE id=" + std::to_string(s->id)));
        auto read = saves().get(4, true);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0]->getData(), "");
        EXPECT_EQ(read[0]->getUndo(), "");
    }
}

// Stored texts inflate within their caps: the largest board's cells for a board text, 1 MiB for
// an undo text. One byte more is damaged and reads as empty.
TEST_F(SavesTest, StoredTextsPastTheirCapsReadAsEmpty) {
    // The two flags are separate because each text is judged by itself: a board past its cap
    // leaves the undo readable, and the other way round. The last case is 64 MiB of one repeated
    // character, 64 times the undo cap, which packs into a small stored text.
    const struct {
        const char* name;
        std::string data;
        std::string undo;
        bool data_kept;
        bool undo_kept;
    } cases[] = {
        {"at the caps", std::string(Save::BOARD_TEXT_LIMIT, '.'),
         std::string(Save::UNDO_TEXT_LIMIT, '~'), true, true},
        {"board one past", std::string(Save::BOARD_TEXT_LIMIT + 1, '.'), "~", false, true},
        {"undo one past", "0/0", std::string(Save::UNDO_TEXT_LIMIT + 1, '~'), true, false},
        {"undo bomb", "0/0", std::string(size_t{64} << 20, '~'), true, false},
    };
    // 126 * 128 makes 16128 characters, so the second case stores 16129.
    EXPECT_EQ(Save::BOARD_TEXT_LIMIT, 126u * 128u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saves().removeAll();
        Save::create(4, c.data, false, true, c.undo, false);
        auto read = saves().get(4, true);
        ASSERT_EQ(read.size(), 1u);
        // Both checks are needed for a text past its cap: it must differ from what was saved and
        // also be empty, not cut off at the cap.
        EXPECT_EQ(read[0]->getData() == c.data, c.data_kept);
        EXPECT_EQ(read[0]->getData().empty(), !c.data_kept);
        EXPECT_EQ(read[0]->getUndo() == c.undo, c.undo_kept);
        EXPECT_EQ(read[0]->getUndo().empty(), !c.undo_kept);
    }
}

TEST_F(SavesTest, ClearKeepsMainAndSolvedOnce) {
    // The int64_t argument selects the overload that takes a date. An old date of 1000, with
    // solved and synced set, makes every change by clear visible, including the new date.
    auto s = Save::create(9, int64_t{1000}, "000", true, true, "steps", true);
    auto slot = Save::create(9, int64_t{1000}, "0..", true, false, "steps", true);
    // Two ways to the same result: through the Save object for the main row, and through Saves by
    // puzzle and kind for the slot row.
    const struct {
        const char* name;
        std::function<void()> clear;
        int id;
        const char* main;
    } rows[] = {
        {"one save", [&] { s->clear(); }, s->id, "1"},
        {"the slot saves of a puzzle", [&] { saves().clear(9, false); }, slot->id, "0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        r.clear();
        const std::string where = " FROM saves WHERE id=" + std::to_string(r.id);
        EXPECT_EQ(one("SELECT solved" + where), "0");
        EXPECT_EQ(one("SELECT solved_once" + where), "1");
        EXPECT_EQ(one("SELECT main" + where), r.main);
        EXPECT_EQ(one("SELECT synced" + where), "0");
        EXPECT_EQ(one("SELECT data" + where), "");
        EXPECT_EQ(one("SELECT undo" + where), "");
        EXPECT_GT(std::stoll(one("SELECT date" + where)), 1000);
        EXPECT_EQ(one("SELECT puzzle_id" + where), "9");
    }
    // The row still has solved_once = 1, so isSolved goes by the current solved flag and not by
    // that one.
    EXPECT_FALSE(saves().isSolved(9));
    EXPECT_EQ(saves().get(9, true)[0]->getData(), "");
}

TEST_F(SavesTest, BatchOf401IsWrittenInThreeStatements) {
    Saves::SaveList batch;
    // Row i is puzzle 1000 + i with date 5000 + i, and even rows are solved. If every chunk but
    // the last is full, 401 rows in three statements mean chunks of 134 to 200 rows; at 200 it is
    // the smallest batch that needs a third.
    for (int i = 0; i < 401; ++i)
        batch.push_back(
            Save::create_without_save(1000 + i, 5000 + i, "0/" + std::to_string(i), i % 2 == 0));
    // Puzzle 1000 already has a main save (replaced, same id) and a slot save (untouched);
    // puzzle 1001 has only a slot save (a new main row is added).
    auto old_main = Save::create(1000, "...", false, true, "u", false);
    auto slot0 = Save::create(1000, "slot", false, false, "", false);
    auto slot1 = Save::create(1001, "slot", false, false, "", false);

    // The trace starts after the single saves above, so their inserts are not counted.
    db_test::SqlTrace trace(rest());
    ASSERT_TRUE(saves().save(batch));
    auto texts = trace.take();
    EXPECT_EQ(
        std::count_if(texts.begin(), texts.end(),
                      [](const std::string& t) { return t.rfind("INSERT OR REPLACE", 0) == 0; }),
        3);

    // Puzzle 1000 was replaced and not added, or there would be 402 main rows; both slot saves are
    // still there.
    EXPECT_EQ(count("saves", "main=1"), 401);
    EXPECT_EQ(count("saves", "main=0"), 2);
    auto map = saves().get_map(1000, 1400);
    ASSERT_EQ(map.size(), 401u);
    EXPECT_EQ(map[1000]->id, old_main->id);
    EXPECT_EQ(map[1000]->getData(), "0/0");
    // The last row, i = 400, is alone in its chunk at 200 rows each, so it shows that the
    // remainder is written too. Only solved was passed in, yet solved_once is set along with it.
    EXPECT_EQ(map[1400]->getData(), "0/400");
    EXPECT_EQ(map[1400]->date, 5400);
    EXPECT_TRUE(map[1400]->solved && map[1400]->solved_once);
    EXPECT_EQ(map[1001]->undo_for_write(), "");
    EXPECT_EQ(saves().get(1000, false)[0]->getData(), "slot");
    EXPECT_EQ(saves().get(1001, false)[0]->id, slot1->id);
    EXPECT_EQ(saves().get(1001, false)[0]->getData(), "slot");
    (void)slot0;
}

TEST_F(SavesTest, BatchFailingInItsSecondChunkWritesNothing) {
    // Puzzle 1005 is row 5 of the batch, in the first chunk. By the time the trigger refuses
    // puzzle 1300, row 300, its text has already been replaced, so reading "before" at the end
    // proves that the first chunk was rolled back.
    auto kept = Save::create(1005, "before", false, true, "", false);
    ASSERT_TRUE(
        db_test::raw_exec(rest(),
                          "CREATE TRIGGER refuse BEFORE INSERT ON saves WHEN NEW.puzzle_id = 1300 "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    Saves::SaveList batch;
    for (int i = 0; i < 401; ++i)
        batch.push_back(Save::create_without_save(1000 + i, 1, "after", true));
    EXPECT_FALSE(saves().save(batch));
    EXPECT_EQ(count("saves"), 1);
    EXPECT_EQ(saves().get(1005, true)[0]->getData(), "before");

    // The connection is usable afterwards, and a good batch goes through.
    ASSERT_TRUE(db_test::raw_exec(rest(), "DROP TRIGGER refuse"));
    EXPECT_TRUE(saves().save(batch));
    // The batch covers puzzle 1005 and replaces its row, so the total is 401 and not 402.
    EXPECT_EQ(count("saves"), 401);
    // An empty batch counts as success.
    EXPECT_TRUE(saves().save(Saves::SaveList{}));
}

TEST_F(SavesTest, SolvedQueries) {
    Save::create(1, "", true, true, "", false);   // solved main
    Save::create(2, "", false, true, "", false);  // unsolved main
    Save::create(2, "", true, false, "", false);  // solved slot
    Save::create(3, "", true, false, "", false);  // solved slot only
    Save::create(4, "", false, true, "", false);
    // The queries differ in which rows they look at. getSolvedIds accepts a solved row of either
    // kind, so 2 and 3 count through their slots; the count, the filtered list and isSolved go by
    // the main save alone.
    EXPECT_EQ(saves().getSolvedIds(), (std::set<int>{1, 2, 3}));
    EXPECT_EQ(saves().getSolvedCount({1, 2, 3, 4, 5}), 1);
    EXPECT_EQ(saves().getSolvedCount({}), 0);
    auto solved = saves().get_solved_ids({1, 2, 3, 4}, true);
    // Puzzle 3 has no main save and so appears in neither list. The result is sorted because its
    // order is not part of what is tested.
    auto unsolved = saves().get_solved_ids({1, 2, 3, 4}, false);
    std::sort(unsolved.begin(), unsolved.end());
    EXPECT_EQ(solved, std::vector<int>{1});
    EXPECT_EQ(unsolved, (std::vector<int>{2, 4}));
    EXPECT_TRUE(saves().isSolved(1));
    EXPECT_FALSE(saves().isSolved(2));
    EXPECT_FALSE(saves().isSolved(3));
}

TEST_F(SavesTest, MapsAndLookups) {
    Save::create(10, "a", false, true, "", false);
    Save::create(11, "b", false, true, "", false);
    Save::create(12, "c", false, true, "", false);
    Save::create(11, "s1", false, false, "", false);
    Save::create(11, "s2", false, false, "", false);
    // The map holds one save per puzzle, and puzzle 12 is absent because it has only a main save.
    auto slots = saves().get_map({11, 12}, false);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[11]->getData(), "s2");  // the later row wins
    // An id without a save gets no entry, so 99 is simply missing from the result.
    auto mains = saves().get_map({10, 12, 99}, true);
    EXPECT_EQ(mains.size(), 2u);
    const struct {
        // Both ends of a range are included: 11..11 finds puzzle 11, and 0..10 finds puzzle 10.
        int first, last;
        std::vector<int> ids;
    } ranges[] = {{10, 12, {10, 11, 12}}, {11, 11, {11}}, {13, 20, {}}, {0, 10, {10}}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(::testing::Message() << r.first << ".." << r.last);
        std::vector<int> ids;
        for (const auto& kv : saves().get_map(r.first, r.last)) ids.push_back(kv.first);
        EXPECT_EQ(ids, r.ids);
    }
    // Removes the slot rows only; the main save of the same puzzle has to survive.
    saves().remove(11, false);
    EXPECT_TRUE(saves().get(11, false).empty());
    EXPECT_EQ(saves().get(11, true).size(), 1u);
    saves().get(12, true)[0]->remove();
    EXPECT_TRUE(saves().get(12, true).empty());
}

TEST_F(SavesTest, UpdateWritesEveryColumnByRowId) {
    auto s = Save::create(20, "...", false, true, "1", false);
    s->data = "000";
    s->undo = "2";
    s->solved = true;
    s->solved_once = true;
    // Far older than the date create gave the save. It must be read back as 77, so update stores
    // the field as it stands and does not put in the current time.
    s->date = 77;
    s->setSynced(true);
    s->update();
    auto read = saves().get(20, true);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->id, s->id);
    EXPECT_EQ(read[0]->getData(), "000");
    EXPECT_EQ(read[0]->getUndo(), "2");
    EXPECT_TRUE(read[0]->solved && read[0]->solved_once && read[0]->isSynced());
    EXPECT_EQ(read[0]->date, 77);
}

TEST_F(SavesTest, OperationsForTheCloud) {
    // Created without the last argument, which leaves it not synced. Together the three saves
    // cover an unsynced main, a synced main and an unsynced slot.
    auto a = Save::create(30, int64_t{100}, "a", false, true, "");
    auto b = Save::create(31, int64_t{200}, "b", false, true, "", true);
    auto c = Save::create(31, int64_t{300}, "c", false, false, "", false);
    EXPECT_EQ(saves().getAll().size(), 3u);
    EXPECT_EQ(saves().get(std::vector<int>{30, 31}, true).size(), 2u);
    EXPECT_EQ(saves().get(std::vector<int>{31}, false).size(), 1u);
    auto not_synced = saves().getNotSynced();
    // Save c is not synced either but is a slot save, and getNotSynced leaves those out.
    ASSERT_EQ(not_synced.size(), 1u);
    EXPECT_EQ(not_synced[0]->puzzle_id, 30);
    saves().set_synced(Saves::SaveList{b}, false);
    EXPECT_EQ(saves().getNotSynced().size(), 2u);
    // Marks by puzzle id, which reaches main rows only. Puzzle 31 has a slot row too, and the raw
    // query below finds it still at 0.
    saves().set_synced(std::vector<int>{30, 31});
    EXPECT_TRUE(saves().getNotSynced().empty());
    EXPECT_EQ(one("SELECT synced FROM saves WHERE id=" + std::to_string(c->id)),
              "0");  // slots untouched
    // Here slot saves do count: puzzle 31 has a main save dated 200 and a slot save dated 300, and
    // 300 is reported.
    EXPECT_EQ(saves().get_puzzles_ids_and_dates({30, 31}),
              (std::map<int, int64_t>{{30, 100}, {31, 300}}));
    // The id given to the cloud is the row id, not the puzzle id, although the name that goes with
    // it is "PuzzleId".
    EXPECT_EQ(a->get_cloud_id(), a->id);
    EXPECT_EQ(a->get_cloud_id_string(), std::to_string(a->id));
    EXPECT_EQ(Save::get_cloud_id_name(), "PuzzleId");
    EXPECT_EQ(Save::get_cloud_record_name(), "Save");
}

TEST_F(SavesTest, AppTypeTablesAreIsolated) {
    Save::create(40, "bw", false, true, "", false);
    // Points the same Saves object at another table. From here on each call works on
    // "saves_color", so puzzle 40 can have a main save in both tables.
    saves().update_on_app_type_changed(kelo::app::COLOR);
    EXPECT_EQ(saves().get_table(), "saves_color");
    Save::create(40, "color", true, true, "", false);
    EXPECT_EQ(saves().get(40, true)[0]->getData(), "color");
    EXPECT_EQ(saves().getSolvedIds(), std::set<int>{40});
    // Empties the current table only, which the two raw counts confirm.
    saves().removeAll();
    EXPECT_EQ(count("saves_color"), 0);
    EXPECT_EQ(count("saves"), 1);
    saves().update_on_app_type_changed(kelo::app::ORIGINAL);
    EXPECT_EQ(saves().get(40, true)[0]->getData(), "bw");
    // Index names are shared by the whole database: only "saves" has one.
    EXPECT_EQ(column("SELECT tbl_name FROM sqlite_master WHERE name='puzzle_id_index'"),
              std::vector<std::string>{"saves"});
}

TEST_F(SavesTest, TableOfAnOlderVersionGainsTheSyncedColumn) {
    {
        // The old table must be in the file before the first use of saves(), which would otherwise
        // set up a current table. The inner block ends this connection before that.
        kelo::db::Database old(dir.file("rest.db"));
        ASSERT_TRUE(db_test::raw_exec(
            old.getDb(),
            "CREATE TABLE saves(id integer primary key,data string,date integer,main integer,"
            "puzzle_id integer,solved integer,solved_once integer,undo string);"));
        ASSERT_TRUE(
            db_test::raw_exec(old.getDb(),
                              "INSERT INTO saves(data,date,main,puzzle_id,solved,solved_once,undo) "
                              "VALUES('" +
                                  encoded("0/") + "',5,1,50,1,1,'')"));
    }
    auto read = saves().get(50, true);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->getData(), "0/");
    EXPECT_FALSE(read[0]->isSynced());
    // A NULL would come back as "<null>", so this shows that the old row really holds a 0 in the
    // new column.
    EXPECT_EQ(one("SELECT synced FROM saves"), "0");
    Save::create(51, "x", false, true, "", true);
    EXPECT_EQ(one("SELECT synced FROM saves WHERE puzzle_id=51"), "1");
    // Setting up again (a second start) changes nothing.
    t_singleton<Saves>::destroy();
    // This call builds a new Saves on the same file and runs its setup on a table that already has
    // the column. Both rows must still be there.
    EXPECT_EQ(saves().getAll().size(), 2u);
}

// The worker's batch runs while the main thread writes and counts: each single write gets its own
// row id and survives a batch that is undone, and a count sees a batch whole or not at all.
class SavesThreaded : public SavesFixture {};

TEST_F(SavesThreaded, BatchOnTheWorkerWhileTheMainThreadWrites) {
    saves();  // made before the threads share it
    // Gives the test a way to make chosen batches fail midway: only rows dated -1 are refused.
    ASSERT_TRUE(db_test::raw_exec(rest(),
                                  "CREATE TRIGGER refuse BEFORE INSERT ON saves WHEN NEW.date = -1 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    constexpr int ROUNDS = 16;
    constexpr int ROWS = 300;
    std::vector<int> batch_ids;
    for (int i = 0; i < ROWS; ++i) batch_ids.push_back(5000 + i);

    std::atomic<bool> done{false};
    // Written by the worker alone and read only after the join. A vector<bool> packs its elements
    // into shared words, so two threads must not use it at the same time, even for different
    // rounds.
    std::vector<bool> written(ROUNDS);
    std::thread worker([&] {
        for (int round = 0; round < ROUNDS; ++round) {
            Saves::SaveList batch;
            for (int i = 0; i < ROWS; ++i) {
                // Rounds 1, 4, 7, 10 and 13 are refused. Row 250 comes late enough that, with
                // chunks of 200, a first chunk has already been written and has to be undone.
                const bool refused = round % 3 == 1 && i == 250;
                batch.push_back(Save::create_without_save(5000 + i, refused ? -1 : 10 + round,
                                                          "b" + std::to_string(round), true));
            }
            written[static_cast<size_t>(round)] = saves().save(batch);
        }
        done = true;
    });

    std::vector<std::shared_ptr<Save>> singles;
    std::set<int> counts;
    // Runs for as long as the worker is busy, with at least 50 and at most 400 saves. Puzzles from
    // 7000 on stay clear of the batch's 5000 to 5299, and every second save is a main save.
    for (int i = 0; i < 400 && (!done || i < 50); ++i) {
        singles.push_back(
            Save::create(7000 + i, "m" + std::to_string(i), false, i % 2 == 0, "", false));
        // Every batch row is solved, so the count is 0 before the first commit and 300 after it.
        // Anything between would be a batch seen half written; the set keeps each distinct count
        // for the check below.
        counts.insert(saves().getSolvedCount(batch_ids));
    }
    worker.join();

    for (int round = 0; round < ROUNDS; ++round)
        EXPECT_EQ(written[static_cast<size_t>(round)], round % 3 != 1) << round;
    for (int c : counts) EXPECT_TRUE(c == 0 || c == ROWS) << c;
    // Both threads insert into the same table. An id picked up from the other thread's insert
    // would lead to a row of another puzzle, and a save swept away with a refused batch would have
    // no row at all.
    for (size_t i = 0; i < singles.size(); ++i) {
        const auto& s = singles[i];
        SCOPED_TRACE(s->puzzle_id);
        EXPECT_EQ(one("SELECT puzzle_id FROM saves WHERE id=" + std::to_string(s->id)),
                  std::to_string(s->puzzle_id));
        auto read = saves().get(s->puzzle_id, s->main);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0]->getData(), "m" + std::to_string(i));
    }
    // The last round, 15, is not a refused one (15 % 3 is 0), so its "b15" is what must remain.
    // Changing ROUNDS to a count whose last round is refused would break this check.
    auto map = saves().get_map(5000, 5000 + ROWS - 1);
    ASSERT_EQ(map.size(), static_cast<size_t>(ROWS));
    for (const auto& kv : map) EXPECT_EQ(kv.second->getData(), "b" + std::to_string(ROUNDS - 1));
}
