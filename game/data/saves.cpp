/*
 * Turns saved games into table rows and back, compressing the texts on the way in (the board is
 * also encrypted) and decoding them on demand on the way out. Save methods that touch the database
 * go through the Saves singleton, which builds the column values and runs them on a wrapper from
 * database(). That wrapper takes the table name at the moment of the call, so a switch of app type
 * redirects later calls. A Save remembers its row id but not its table, so its id has meaning only
 * in the table it was read from or written to.
 */
#include "game/data/saves.h"

#include <algorithm>
#include <mutex>

#include "game/data/logic/puzzle_data.h"
#include "game/data/puzzles.h"
#include "kelo/core/base/codecs/crypto.h"
#include "kelo/core/base/codecs/zip.h"
#include "kelo/core/base/db/query.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/utils.h"
#include "kelo/core/rest_db.h"

using kelo::db::Term;
using kelo::db::Terms;
using kelo::db::Values;

const kelo::db::Field Save::ID("id");
const kelo::db::Field Save::PUZZLE_ID("puzzle_id", "integer");
const kelo::db::Field Save::DATE("date", "integer");
const kelo::db::Field Save::DATA("data", "string");
const kelo::db::Field Save::SOLVED("solved", "integer");
const kelo::db::Field Save::SOLVED_ONCE("solved_once", "integer");
const kelo::db::Field Save::MAIN("main", "integer");
const kelo::db::Field Save::UNDO("undo", "string");
const kelo::db::Field Save::SYNCED("synced", "integer");
const size_t Save::BOARD_TEXT_LIMIT = static_cast<size_t>(MAX_PUZZLE_COLUMNS) * MAX_PUZZLE_ROWS;
// A new column has to be added here and also in save_columns(), write_values(), the record
// constructor and the row built by the batch save.
const kelo::db::FieldList Save::ALL = {"id",          "puzzle_id", "date", "data",  "solved",
                                       "solved_once", "main",      "undo", "synced"};

namespace {

// "puzzle_id IN (?,?,...)" over the ids.
Term in_list(const kelo::db::Field& field, const std::vector<int>& ids) {
    // For the ids {4, 9} the loop gives "puzzle_id IN (?,?)" with the values 4 and 9, one
    // placeholder per value in the same order. An empty list would give "IN ()", so the callers
    // return before they get here with one.
    std::string sql = field.name + " IN (";
    std::vector<kelo::db::Value> values;
    values.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        sql += i ? ",?" : "?";
        values.emplace_back(ids[i]);
    }
    Term t(sql + ")", std::move(values));
    // A column name cannot be bound like a value and goes into the SQL text itself, so the term
    // counts as valid only when the name is a plain identifier.
    t.valid = kelo::db::is_identifier(field.name);
    return t;
}

Term at_most(const kelo::db::Field& field, int value) {
    return Term(field.name + "<=?", {value});
}

// The columns a write sets, besides id (in column-name order).
Values write_values(Save* s) {
    Values v;
    // Building the values also changes the save: data_for_write() and undo_for_write() refresh its
    // stored forms, even if the statement then fails.
    v[Save::DATA.name] = s->data_for_write();
    v[Save::DATE.name] = s->date;
    v[Save::MAIN.name] = s->main;
    v[Save::PUZZLE_ID.name] = s->puzzle_id;
    v[Save::SOLVED.name] = s->solved;
    v[Save::SOLVED_ONCE.name] = s->solved_once;
    v[Save::SYNCED.name] = s->synced;
    v[Save::UNDO.name] = s->undo_for_write();
    return v;
}

// The row values, unless the board text cannot be stored so that it reads back (no usable
// cipher key gives an empty stored text): such a row would lose the board.
bool storable_values(Save* s, Values& out) {
    // Only the board is tested. An empty stored undo is normal, because the empty undo text
    // encodes to "".
    out = write_values(s);
    return !out.at(Save::DATA.name).text().empty();
}

const char* const NOT_STORABLE = "not written: the board text cannot be stored";

// The id is left out here, and write_values() never sets it either.
kelo::db::Columns save_columns() {
    kelo::db::Columns columns;
    for (const auto* f : {&Save::PUZZLE_ID, &Save::DATE, &Save::DATA, &Save::SOLVED,
                          &Save::SOLVED_ONCE, &Save::MAIN, &Save::UNDO, &Save::SYNCED}) {
        columns[f->name] = f->type;
    }
    return columns;
}

Saves* saves() {
    return t_singleton<Saves>::i();
}

}  // namespace

// --- Save ---

Save::Save(kelo::db::Record* r)
    : id(r->getInt(ID.name)),
      puzzle_id(r->getInt(PUZZLE_ID.name)),
      date(r->getLong(DATE.name)),
      stored_data(r->getString(DATA.name)),
      solved(r->getBool(SOLVED.name)),
      solved_once(r->getBool(SOLVED_ONCE.name)),
      main(r->getBool(MAIN.name)),
      stored_undo(r->getString(UNDO.name)),
      synced(r->getBool(SYNCED.name)) {}

std::shared_ptr<Save> Save::create(int puzzle_id, const std::string& data, bool solved, bool main,
                                   const std::string& undo, bool synced) {
    return create(puzzle_id, utils::getCurrentTimeInMilliseconds(), data, solved, main, undo,
                  synced);
}

// The save starts as not synced, so getNotSynced() returns it if it is a main save.
std::shared_ptr<Save> Save::create(int puzzle_id, int64_t date, const std::string& data,
                                   bool solved, bool main, const std::string& undo) {
    return create(puzzle_id, date, data, solved, main, undo, false);
}

std::shared_ptr<Save> Save::create(int puzzle_id, int64_t date, const std::string& data,
                                   bool solved, bool main, const std::string& undo, bool synced) {
    auto s = std::make_shared<Save>();
    s->puzzle_id = puzzle_id;
    s->date = date;
    s->data = data;
    s->solved = solved;
    // clear() leaves this column alone, so a puzzle that was solved when saved keeps the mark
    // after its board is reset.
    s->solved_once = solved;
    s->main = main;
    s->undo = undo;
    s->synced = synced;
    // The object is returned even when the write fails, so a caller has to look at the id for -1
    // and not at the pointer.
    s->id = saves()->save(s.get());
    return s;
}

// The id stays 0, even after the batch save, which does not hand row ids back. Read the row again
// before using update(), remove() or clear(), which find their row by id.
std::shared_ptr<Save> Save::create_without_save(int puzzle_id, int64_t date,
                                                const std::string& data, bool solved) {
    auto s = std::make_shared<Save>();
    s->puzzle_id = puzzle_id;
    s->date = date;
    s->data = data;
    s->solved = solved;
    s->solved_once = solved;
    s->main = true;
    return s;
}

// Compression comes first because encrypted bytes hardly compress; decode_data() undoes the two
// steps in reverse order.
std::string Save::encode_data(const std::string& plain) {
    return kelo::crypto::encrypt(kelo::zip::compress_string(plain));
}

std::string Save::decode_data(const std::string& stored) {
    // The flag tells an oversized text from other failures to decode, which return without a log
    // entry here.
    bool over = false;
    std::string plain =
        kelo::zip::decompress_string(kelo::crypto::decrypt(stored), BOARD_TEXT_LIMIT, &over);
    if (over) logger::addEvent(__PRETTY_FUNCTION__, "board text over its cap, refused as damaged");
    return plain;
}

std::string Save::encode_undo(const std::string& plain) {
    return kelo::zip::compressBase64(plain);
}

std::string Save::decode_undo(const std::string& stored) {
    bool over = false;
    std::string plain = kelo::zip::decompressBase64(stored, UNDO_TEXT_LIMIT, &over);
    if (over) logger::addEvent(__PRETTY_FUNCTION__, "undo text over its cap, refused as damaged");
    return plain;
}

const std::string& Save::getData() {
    // An empty plain text stands for "not decoded yet", so a text that decodes to "" is decoded
    // again on each call. For the same reason, emptying data alone does not empty the board: the
    // next call brings it back from stored_data.
    if (data.empty()) data = decode_data(stored_data);
    return data;
}

const std::string& Save::getUndo() {
    if (undo.empty()) undo = decode_undo(stored_undo);
    return undo;
}

namespace {

// The stored form a write puts in the row: made from the plain text when there is one, kept
// when only the stored form is known, and the encoded empty text when neither is.
const std::string& stored_for_write(const std::string& plain, std::string& stored,
                                    std::string (*encode)(const std::string&)) {
    // Plain text is encoded on every write, so a changed board or undo needs no extra step before
    // saving. A save that was read and never decoded goes back with its stored text as it was.
    if (!plain.empty()) {
        stored = encode(plain);
    } else if (stored.empty()) {
        stored = encode("");
    }
    return stored;
}

}  // namespace

std::string Save::data_for_write() {
    return stored_for_write(data, stored_data, &encode_data);
}

std::string Save::undo_for_write() {
    return stored_for_write(undo, stored_undo, &encode_undo);
}

bool Save::update() {
    return saves()->update(this);
}
void Save::remove() {
    saves()->remove(this);
}
void Save::clear() {
    saves()->clear(this);
}

// --- Saves ---

Saves::Saves() : _connection(t_singleton<kelo::RestDb>::i()->getDb()) {
    set_up("saves");
    // Tables of older versions lack the synced column; this fails harmlessly when it exists.
    kelo::db::Database db(_connection);
    db.setTable("saves");
    // With "0" as the default, rows from before the column existed count as not synced, and
    // getNotSynced() picks up the main ones among them.
    db.addColumn(Save::SYNCED.name, Save::SYNCED.type, "0");
    // The catalogue gets a function and not a finished set, so each call reads the table that is
    // current at that time.
    Puzzles::set_solved_ids_source([] { return t_singleton<Saves>::i()->getSolvedIds(); });
}

Saves::~Saves() = default;

// This only prepares the table; it does not make it the current one.
void Saves::set_up(const std::string& table) {
    kelo::db::Database db(_connection);
    db.setTable(table, save_columns());
    // Index names belong to the whole database: only the first table set up gets one.
    db.add_index(Save::PUZZLE_ID.name);
}

void Saves::update_on_app_type_changed(kelo::app::Type type) {
    const std::string table = type == kelo::app::COLOR ? "saves_color" : "saves";
    // The table is set up before its name is published, so a worker that calls database()
    // meanwhile cannot pick up a name whose table is not ready. The lock covers just the
    // assignment.
    set_up(table);
    std::lock_guard<std::mutex> lock(Puzzles::tables_mutex());
    _table = table;
}

// Returns a copy, since a reference would be read after the lock is gone. The mutex is not
// recursive, so do not call this, or anything that goes through database(), while holding it.
std::string Saves::get_table() const {
    std::lock_guard<std::mutex> lock(Puzzles::tables_mutex());
    return _table;
}

std::shared_ptr<kelo::db::Database> Saves::database() const {
    auto db = std::make_shared<kelo::db::Database>(_connection);
    db->setTable(get_table());
    return db;
}

int Saves::save(Save* s) {
    if (s == nullptr) return -1;
    Values values;
    // Checked before the database is touched, so a main save that cannot be stored leaves the
    // puzzle's earlier row as it was.
    if (!storable_values(s, values)) {
        logger::addEvent(__PRETTY_FUNCTION__, NOT_STORABLE);
        return -1;
    }
    auto db = database();
    // The terms name the row to replace. For puzzle 12 that is the row with puzzle_id 12 and main
    // set, so repeated main saves share one row, which is why isSolved() can look at the first one
    // alone.
    if (s->main)
        return db->insertOrReplace(values,
                                   Terms{Save::PUZZLE_ID == s->puzzle_id, Save::MAIN == true});
    return db->insert(values);
}

bool Saves::save(const SaveList& list) {
    // Nothing to write counts as success: a cloud merge without local changes must still go on to
    // its upload.
    if (list.empty()) return true;
    // One wrapper serves the whole batch, so a switch of table halfway cannot split the rows
    // between two tables.
    auto db = database();
    const bool written = db->transaction([&] {
        for (size_t start = 0; start < list.size(); start += BATCH_CHUNK) {
            // With 450 saves the chunks are 0 to 199, 200 to 399 and 400 to 449; the minimum cuts
            // the last one short.
            const size_t end = std::min(list.size(), start + BATCH_CHUNK);
            kelo::db::Query<Save> query(db);
            query.fields = Save::ALL;
            for (size_t i = start; i < end; ++i) {
                Save* s = list[i].get();
                if (s == nullptr) continue;
                Values v;
                if (!storable_values(s, v)) return false;
                // The values follow the order of Save::ALL without id; keep the two in step.
                query.rows.push_back({v.at(Save::PUZZLE_ID.name), v.at(Save::DATE.name),
                                      v.at(Save::DATA.name), v.at(Save::SOLVED.name),
                                      v.at(Save::SOLVED_ONCE.name), v.at(Save::MAIN.name),
                                      v.at(Save::UNDO.name), v.at(Save::SYNCED.name)});
                // Each condition belongs to the row pushed just before it, so the two lists must
                // grow together; a null entry adds to neither. The condition looks for a main row
                // whatever s->main says, so the list must hold main saves only.
                query.row_conditions.push_back(
                    {Save::PUZZLE_ID == s->puzzle_id, Save::MAIN == true});
            }
            // A chunk of nothing but null entries has no rows to send.
            if (query.rows.empty()) continue;
            if (query.insertOrReplace() < 0) return false;
        }
        return true;
    });
    if (!written) logger::addEvent(__PRETTY_FUNCTION__, "batch not written");
    return written;
}

bool Saves::update(Save* s) {
    if (s == nullptr) return false;
    Values values;
    // Stopping here keeps the board already in the row instead of replacing it with an empty text.
    if (!storable_values(s, values)) {
        logger::addEvent(__PRETTY_FUNCTION__, NOT_STORABLE);
        return false;
    }
    if (database()->update(values, Terms{Save::ID == s->id})) return true;
    logger::addEvent(__PRETTY_FUNCTION__, "not written");
    return false;
}

void Saves::remove(Save* s) {
    if (s == nullptr) return;
    database()->remove(Terms{Save::ID == s->id});
}

// Changes the row and not the object: s keeps its old board and flags, and a later update() on it
// would write them back.
void Saves::clear(Save* s) {
    if (s == nullptr) return;
    Values v;
    v[Save::PUZZLE_ID.name] = s->puzzle_id;
    v[Save::DATE.name] = utils::getCurrentTimeInMilliseconds();
    // The empty text goes in directly, past storable_values(), because here an empty board is what
    // is wanted.
    v[Save::DATA.name] = std::string();
    v[Save::SOLVED.name] = false;
    v[Save::UNDO.name] = std::string();
    v[Save::SYNCED.name] = false;
    database()->update(v, Terms{Save::ID == s->id});
}

Saves::SaveList Saves::get(int puzzle_id, bool main) {
    kelo::db::Query<Save> query(database());
    query.fields = Save::ALL;
    query.conditions = {Save::PUZZLE_ID == puzzle_id, Save::MAIN == main};
    return query.select();
}

void Saves::clear(int puzzle_id, bool main) {
    // Each row gets its own statement, with no transaction around them, so a failure can leave
    // some rows cleared and others not.
    for (const auto& s : get(puzzle_id, main)) clear(s.get());
}

void Saves::remove(int puzzle_id, bool main) {
    for (const auto& s : get(puzzle_id, main)) remove(s.get());
}

bool Saves::isSolved(int puzzle_id) {
    const auto list = get(puzzle_id, true);
    // A puzzle without a main save gives an empty list and counts as unsolved.
    return !list.empty() && list.front()->solved;
}

std::map<int, Saves::SavePtr> Saves::get_map(const std::vector<int>& ids, bool main) {
    if (ids.empty()) return {};
    kelo::db::Query<Save> query(database());
    query.fields = Save::ALL;
    query.conditions = {Save::MAIN == main, in_list(Save::PUZZLE_ID, ids)};
    return query.selectIntObject(Save::PUZZLE_ID.name);
}

std::map<int, Saves::SavePtr> Saves::get_map(int first, int last) {
    kelo::db::Query<Save> query(database());
    query.fields = Save::ALL;
    // Both ends are included, so neighbouring blocks must not share a bound: 1 to 100 is followed
    // by 101 to 200.
    query.conditions = {Save::MAIN == true, Save::PUZZLE_ID >= first,
                        at_most(Save::PUZZLE_ID, last)};
    return query.selectIntObject(Save::PUZZLE_ID.name);
}

int Saves::getSolvedCount(const std::vector<int>& ids) {
    if (ids.empty()) return 0;
    kelo::db::Query<Save> query(database());
    // This counts rows, which equals the number of puzzles as long as each has one main row.
    query.conditions = {Save::SOLVED == true, Save::MAIN == true, in_list(Save::PUZZLE_ID, ids)};
    return query.count();
}

int Saves::getOnPageSolvedCount(int level, int page) {
    return getSolvedCount(t_singleton<Puzzles>::i()->getIds(level, page));
}

int Saves::getOnLevelSolvedCount(int level) {
    return getSolvedCount(t_singleton<Puzzles>::i()->getIds(level));
}

// Puzzles without a main save are in neither result. With 1 solved, 2 unsolved and 3 never saved,
// true gives {1} and false gives {2}, so the false list is not simply the rest of the ids.
std::vector<int> Saves::get_solved_ids(const std::vector<int>& ids, bool solved) {
    if (ids.empty()) return {};
    kelo::db::Query<Save> query(database());
    query.conditions = {Save::MAIN == true, Save::SOLVED == solved, in_list(Save::PUZZLE_ID, ids)};
    return query.selectInt(Save::PUZZLE_ID.name);
}

std::set<int> Saves::getSolvedIds() {
    kelo::db::Query<Save> query(database());
    query.conditions = {Save::SOLVED == true};
    const std::vector<int> ids = query.selectInt(Save::PUZZLE_ID.name);
    // A puzzle solved in both its main save and a slot save comes back twice from the query; the
    // set keeps it once.
    return std::set<int>(ids.begin(), ids.end());
}

// Empties the current table only; the table of the other app type keeps its rows.
void Saves::removeAll() {
    database()->remove_all();
}

Saves::SaveList Saves::getAll() {
    kelo::db::Query<Save> query(database());
    query.fields = Save::ALL;
    return query.select();
}

Saves::SaveList Saves::get(const std::vector<int>& ids, bool main) {
    if (ids.empty()) return {};
    kelo::db::Query<Save> query(database());
    query.fields = Save::ALL;
    query.conditions = {Save::MAIN == main, in_list(Save::PUZZLE_ID, ids)};
    return query.select();
}

Saves::SaveList Saves::getNotSynced() {
    kelo::db::Query<Save> query(database());
    query.fields = Save::ALL;
    query.conditions = {Save::MAIN == true, Save::SYNCED == false};
    return query.select();
}

// Sets the flag in the rows only. The objects in the list keep their own synced value, and a later
// update() on one writes that value back.
void Saves::set_synced(const SaveList& list, bool flag) {
    std::vector<int> ids;
    for (const auto& s : list) {
        if (s) ids.push_back(s->id);
    }
    if (ids.empty()) return;
    kelo::db::Query<Save> query(database());
    query.values[Save::SYNCED.name] = flag;
    query.conditions = {in_list(Save::ID, ids)};
    query.update();
}

void Saves::set_synced(const std::vector<int>& puzzle_ids) {
    if (puzzle_ids.empty()) return;
    kelo::db::Query<Save> query(database());
    query.values[Save::SYNCED.name] = true;
    query.conditions = {Save::MAIN == true, in_list(Save::PUZZLE_ID, puzzle_ids)};
    query.update();
}

std::map<int, int64_t> Saves::get_puzzles_ids_and_dates(const std::vector<int>& ids) {
    if (ids.empty()) return {};
    kelo::db::Query<Save> query(database());
    // There is no filter on main, so the date may come from a slot save. The texts are not
    // fetched, which keeps this cheap for long lists.
    query.conditions = {in_list(Save::PUZZLE_ID, ids)};
    return query.selectMapIntLong(Save::PUZZLE_ID.name, Save::DATE.name);
}
