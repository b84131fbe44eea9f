// Saved games in the user database rest.db: the record Save and the singleton Saves
// (t_singleton<Saves>) over the connection of kelo::RestDb, table "saves" (or "saves_color" after
// the app-type switch selects app type 1).
//
// A save holds its board and undo texts in two forms: the plain text and the stored column text.
// The board is stored as crypto::encrypt(zip::compress_string(plain)), the undo as
// zip::compressBase64(plain) ("" stays ""). Stored texts inflate within a cap fitted to what they
// hold (BOARD_TEXT_LIMIT, UNDO_TEXT_LIMIT); beyond it they are damaged and read as "" (with a
// breadcrumb). A read fills only the stored forms; a plain form is
// decoded the first time it is asked for while empty. A write uses a plain form when it is not
// empty, otherwise the stored form (computed from the empty text when that is empty too).
//
// Everything runs on the main thread except the batch save and getSolvedCount, which the worker
// calls; each statement takes its copy of the table name under Puzzles::tables_mutex().
// Failed statements are not reported: reads give nothing, counts 0, isSolved false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kelo/core/base/db/database.h"
#include "kelo/core/base/db/field.h"
#include "kelo/core/base/db/record.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/common_distribution.h"

struct sqlite3;

class Save {
public:
    static const kelo::db::Field ID;
    static const kelo::db::Field PUZZLE_ID;
    static const kelo::db::Field DATE;
    static const kelo::db::Field DATA;
    static const kelo::db::Field SOLVED;
    static const kelo::db::Field SOLVED_ONCE;
    static const kelo::db::Field MAIN;
    static const kelo::db::Field UNDO;
    static const kelo::db::Field SYNCED;
    static const kelo::db::FieldList ALL;  // the nine names, in the order above

    // A board text holds one character per cell: at most the cells of the largest board.
    static const size_t BOARD_TEXT_LIMIT;
    // An undo text holds 3 bytes per change and one per step: 1 MiB is about 350,000 changes,
    // over 20 for every cell of the largest board, far beyond what a game leaves.
    static constexpr size_t UNDO_TEXT_LIMIT = size_t{1} << 20;

    Save() = default;
    // All nine columns; data and undo go into the stored forms.
    explicit Save(kelo::db::Record* record);
    virtual ~Save() = default;

    // A save stamped with the current time (or the given date, in milliseconds), solved_once =
    // solved, inserted at once; its id is the new row id (-1 when the insert failed).
    static std::shared_ptr<Save> create(int puzzle_id, const std::string& data, bool solved,
                                        bool main, const std::string& undo, bool synced);
    static std::shared_ptr<Save> create(int puzzle_id, int64_t date, const std::string& data,
                                        bool solved, bool main, const std::string& undo);
    static std::shared_ptr<Save> create(int puzzle_id, int64_t date, const std::string& data,
                                        bool solved, bool main, const std::string& undo,
                                        bool synced);
    // A main save (undo empty, not synced) that is not written; for the batch save.
    static std::shared_ptr<Save> create_without_save(int puzzle_id, int64_t date,
                                                     const std::string& data, bool solved);

    // The plain texts, decoded from the stored forms while empty; "" when they do not decode or
    // go past their cap.
    const std::string& getData();
    const std::string& getUndo();

    // The column texts a write stores; each also becomes the stored form.
    std::string data_for_write();
    std::string undo_for_write();

    bool isSynced() const { return synced; }
    void setSynced(bool value) { synced = value; }

    // Saves::update, remove and clear on this save; update tells whether the row was written.
    bool update();
    void remove();
    void clear();

    int get_cloud_id() const { return id; }
    std::string get_cloud_id_string() const { return std::to_string(id); }
    static std::string get_cloud_id_name() { return "PuzzleId"; }
    static std::string get_cloud_record_name() { return "Save"; }

    static std::string encode_data(const std::string& plain);
    static std::string decode_data(const std::string& stored);
    static std::string encode_undo(const std::string& plain);
    static std::string decode_undo(const std::string& stored);

    int id = 0;
    int puzzle_id = 0;
    int64_t date = 0;
    std::string data;
    std::string stored_data;
    bool solved = false;
    bool solved_once = false;
    bool main = false;
    std::string undo;
    std::string stored_undo;
    bool synced = false;
};

class Saves {
public:
    using SavePtr = std::shared_ptr<Save>;
    using SaveList = std::vector<SavePtr>;

    static constexpr int BATCH_CHUNK = 200;

    // Wraps the rest.db connection, sets up "saves" (with its puzzle_id index, and the synced
    // column added to tables of older versions) and gives the catalogue its solved-id source.
    Saves();
    virtual ~Saves();
    Saves(const Saves&) = delete;
    Saves& operator=(const Saves&) = delete;

    // "saves_color" for app type 1, "saves" otherwise; set up as above.
    void update_on_app_type_changed(kelo::app::Type type);
    std::string get_table() const;

    // A main save replaces the puzzle's main row (keeping its id) or inserts one; a slot save
    // always inserts. Returns the row id, -1 when nothing was written.
    int save(Save* save);
    // The batch of main saves, in chunks of 200 rows inside one transaction: either every row
    // is written or none. Returns whether it was written.
    bool save(const SaveList& saves);
    // Every column of the save's row (by id) set to its current values; false when the
    // statement failed (a full disk, a read-only folder).
    bool update(Save* save);
    void remove(Save* save);
    // The save's row keeps main and solved_once; date is now; data, undo, solved and synced
    // are emptied.
    void clear(Save* save);

    // The saves of a puzzle with this main flag, in table order.
    SaveList get(int puzzle_id, bool main);
    void clear(int puzzle_id, bool main);
    void remove(int puzzle_id, bool main);
    // The first main save of the puzzle is solved.
    bool isSolved(int puzzle_id);

    // puzzle_id -> save with this main flag, for the listed puzzles; a later row wins.
    std::map<int, SavePtr> get_map(const std::vector<int>& ids, bool main);
    // puzzle_id -> main save, for first <= puzzle_id <= last.
    std::map<int, SavePtr> get_map(int first, int last);
    // Solved main saves of the listed puzzles.
    int getSolvedCount(const std::vector<int>& ids);
    int getOnPageSolvedCount(int level, int page);
    int getOnLevelSolvedCount(int level);
    // The listed puzzles whose main save's solved flag equals `solved`.
    std::vector<int> get_solved_ids(const std::vector<int>& ids, bool solved);
    // Puzzles with a solved row of either kind.
    std::set<int> getSolvedIds();
    void removeAll();

    SaveList getAll();
    SaveList get(const std::vector<int>& ids, bool main);
    // Main saves not synced.
    SaveList getNotSynced();
    // synced = flag on the rows of these saves (by id).
    void set_synced(const SaveList& saves, bool flag);
    // synced = true on the main saves of these puzzles.
    void set_synced(const std::vector<int>& puzzle_ids);
    // puzzle_id -> date over every save of the listed puzzles; a later row wins.
    std::map<int, int64_t> get_puzzles_ids_and_dates(const std::vector<int>& ids);

private:
    void set_up(const std::string& table);
    // A borrowed wrapper on the connection with the current table.
    std::shared_ptr<kelo::db::Database> database() const;

    sqlite3* _connection = nullptr;
    std::string _table = "saves";
};
