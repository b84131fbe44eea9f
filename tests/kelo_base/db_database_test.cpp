// The database layer against real SQLite files: statement texts, bound values, failures.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kelo/core/base/db/database.h"
#include "tests/support/db.h"

using kelo::db::Database;
using kelo::db::Field;
using kelo::db::Record;
using kelo::db::Row;
using kelo::db::Rows;
using kelo::db::Term;
using kelo::db::Terms;
using kelo::db::Values;

namespace {

// Comparing one of these with a value builds a condition that can be counted, selected or removed
// by; the value travels as a bound parameter.
const Field NAME("name", "text");
const Field SCORE("score", "integer");

class DbTest : public ::testing::Test {
protected:
    // Every test starts with a new file and an empty table t. The id column is not listed because
    // setTable adds it as the integer primary key.
    void SetUp() override {
        db = std::make_unique<Database>(dir.file("test.db"));
        db->setTable("t", {{"name", "text"}, {"score", "integer"}});
    }
    // name and score of every row, in id order
    std::vector<std::pair<std::string, int>> rows() {
        // Columns that are NULL come back as "" and 0, so a row inserted with just a name "a"
        // appears here as {"a", 0}.
        std::vector<std::pair<std::string, int>> out;
        db->select({"name", "score"}, Terms{}, {"id"}, Database::ASC,
                   [&](Record* r) { out.emplace_back(r->getString("name"), r->getInt("score")); });
        return out;
    }
    std::vector<int> ids() {
        std::vector<int> out;
        db->select({"id"}, Terms{}, {"id"}, Database::ASC,
                   [&](Record* r) { out.push_back(r->getInt("id")); });
        return out;
    }
    bool table_exists(const std::string& name) {
        // This second object borrows the open connection, which leaves the table name of db
        // untouched. sqlite_master is SQLite's own schema table, and setTable without columns
        // merely points at it. The match is on the name alone, so an index of that name would
        // count too.
        Database master(db->getDb());
        master.setTable("sqlite_master");
        return master.count(Field("name") == name) > 0;
    }

    // Declared before db and therefore destroyed after it: the connection is closed before the
    // folder with its file is removed.
    test_support::Temp_dir dir;
    std::unique_ptr<Database> db;
};

using Pairs = std::vector<std::pair<std::string, int>>;

}  // namespace

// Each operation produces exactly the statement text of the layer's format.
TEST_F(DbTest, StatementTexts) {
    struct Case {
        const char* name;
        std::function<void(Database&)> run;
        std::string sql;
    };
    const auto none = [](Record*) {};
    // The cases run in order on one database, so their effects add up; the column c from the
    // second case stays until the table is dropped. Column and value maps are written in name
    // order whatever order they were given in: {score, name} becomes (name,score). Field lists
    // keep the order of the caller.
    const Case cases[] = {
        {"create",
         [](Database& d) {
             d.setTable("u", {{"b", "text"}, {"a", "integer"}});
         },
         "CREATE TABLE IF NOT EXISTS u(id integer primary key,a integer,b text);"},
        {"add column", [](Database& d) { d.addColumn("c", "integer", "0"); },
         "ALTER TABLE t ADD COLUMN c integer DEFAULT 0;"},
        {"index", [](Database& d) { d.add_index("score"); },
         "CREATE INDEX IF NOT EXISTS score_index ON t (score);"},
        {"count all", [](Database& d) { d.count(); }, "SELECT COUNT(*) from t;"},
        {"count two terms",
         [](Database& d) {
             d.count(Terms{NAME == "x", SCORE == 1});
         },
         "SELECT COUNT(*) from t WHERE name=? and score=?;"},
        {"distinct", [](Database& d) { d.distinctCount("name"); },
         "SELECT COUNT(DISTINCT name) from t;"},
        {"delete", [](Database& d) { d.remove(Terms{SCORE > 3}); }, "DELETE from t WHERE score>?;"},
        {"delete all", [](Database& d) { d.remove_all(); }, "DELETE from t;"},
        {"insert",
         [](Database& d) {
             d.insert(Values{{"score", 1}, {"name", "a"}});
         },
         "INSERT INTO t(name,score) VALUES(?,?);"},
        {"bulk insert",
         [](Database& d) {
             d.insert({"name", "score"}, Rows{{"a", 1}, {"b", 2}});
         },
         "INSERT INTO t(name,score) VALUES(?,?),(?,?);"},
        {"insert or replace",
         [](Database& d) {
             // The placeholder of the id lookup stands first in the text, so the condition's value
             // has to be bound before the row's own values: here "a", then "a" and 1.
             d.insertOrReplace(Values{{"name", "a"}, {"score", 1}}, Terms{NAME == "a"});
         },
         "INSERT OR REPLACE INTO t (id,name,score) values((SELECT id FROM t WHERE name=?),?,?);"},
        {"bulk insert or replace",
         [](Database& d) {
             // Each row is one value shorter than the field list, because its id comes from the
             // condition at the same index. The first row binds "a" and 1, the second "b" and 2.
             d.insert_or_replace({"id", "score"}, Rows{{1}, {2}}, {{NAME == "a"}, {NAME == "b"}});
         },
         "INSERT OR REPLACE INTO t (id,score) VALUES((SELECT id FROM t WHERE name=?),?),((SELECT "
         "id FROM t WHERE name=?),?);"},
        {"update",
         [](Database& d) {
             d.update(Values{{"score", 2}, {"name", "b"}}, Terms{SCORE >= 1});
         },
         "UPDATE t SET name=?,score=? WHERE score>=?;"},
        {"update all",
         [](Database& d) {
             d.update(Values{{"score", 0}}, Terms{});
         },
         "UPDATE t SET score=?;"},
        {"bulk update",
         [](Database& d) {
             // The first field is the key that finds a row and the remaining fields are set. Six
             // values are bound for these two rows: the pairs a,5 and b,6 for the CASE, then a and
             // b again for the IN list.
             d.update({"name", "score"}, Rows{{"a", 5}, {"b", 6}});
         },
         "UPDATE t SET score = CASE name WHEN ? THEN ? WHEN ? THEN ? END WHERE name IN (?,?);"},
        {"select",
         [&](Database& d) {
             d.select({"name", "score"}, Terms{SCORE < 9}, {"score", "name"}, "DESC", 3, none);
         },
         "SELECT name,score FROM t WHERE score<? ORDER BY score, name DESC LIMIT 3;"},
        {"select limit 0",
         [&](Database& d) { d.select({"name"}, Terms{}, {"name"}, "ASC", 0, none); },
         "SELECT name FROM t ORDER BY name ASC;"},
        {"select order 2",
         [&](Database& d) { d.select({"name"}, Term(), {"score"}, Database::Order(2), none); },
         "SELECT name FROM t ORDER BY score ;"},
        {"select base form",
         [&](Database& d) { d.select({"name"}, NAME == "a", "score, name ASC", 1, none); },
         "SELECT name FROM t WHERE name=? ORDER BY score, name ASC LIMIT 1;"},
        {"select by map",
         [&](Database& d) {
             d.select({"name"}, Values{{"score", 1}, {"name", "a"}}, none);
         },
         "SELECT name FROM t WHERE name=? and score=?;"},
        {"rename", [](Database& d) { d.renameTable("t2"); }, "ALTER TABLE t RENAME TO t2"},
        {"drop", [](Database& d) { d.removeTable(); }, "DROP TABLE IF EXISTS t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The create case leaves the object pointing at u, so the name is set again for each case.
        // This comes before the trace starts, which keeps the recorded list down to the statement
        // of the case itself.
        db->setTable("t");
        db_test::SqlTrace trace(db->getDb());
        c.run(*db);
        auto texts = trace.take();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], c.sql);
        // These two cases take t away from the cases after them, so the table is put back. The
        // texts have already been taken by then, and the extra statement cannot disturb the
        // comparison.
        if (std::string(c.name) == "rename") db->renameTable("t");
        if (std::string(c.name) == "drop")
            db->setTable("t", {{"name", "text"}, {"score", "integer"}});
    }
}

// Quotes and SQL text arrive verbatim, as bound values.
TEST_F(DbTest, ValuesAreBoundVerbatim) {
    // The last text carries a NUL in the middle and needs its length of 8 spelled out, since a
    // plain literal would end after "nul". It comes back whole only if lengths are passed both
    // when binding and when reading.
    const std::vector<std::string> texts = {
        "O'Brien", "'); DROP TABLE t; --", "a \"quoted\" ? text",
        "",        "ünïcødé ✓ 😀",          std::string("nul\0byte", 8),
    };
    for (const auto& text : texts) ASSERT_GT(db->insert(Values{{"name", text}, {"score", 1}}), 0);
    ASSERT_TRUE(table_exists("t"));
    std::vector<std::string> back;
    for (const auto& r : rows()) back.push_back(r.first);
    EXPECT_EQ(back, texts);
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        // The same text is now bound in a WHERE clause. All six texts differ, so exactly one row
        // may match, and the empty string must not be taken for a missing condition.
        EXPECT_EQ(db->count(NAME == text), 1);
    }
}

TEST_F(DbTest, FailedInsertReturnsMinusOneNotThePreviousId) {
    EXPECT_EQ(db->insert(Values{{"id", 7}, {"name", "a"}}), 7);
    // SQLite keeps the last row id of a connection when an insert fails, so reading it without
    // checking the result would answer 7 here.
    EXPECT_EQ(db->insert(Values{{"id", 7}, {"name", "b"}}), -1);  // primary key taken
    EXPECT_EQ(db->insert(Values{{"no_such_column", 1}}), -1);
    // One bad row refuses the whole statement: the valid row {"a"} in front of it is not stored
    // either, as the final row list shows.
    EXPECT_EQ(db->insert({"name"}, Rows{{"a"}, {"b", 2}}), -1);  // row of the wrong length
    EXPECT_EQ(db->insert({"name"}, Rows{}), -1);
    EXPECT_EQ(db->insertOrReplace(Values{{"nope", 1}}, Terms{NAME == "a"}), -1);
    EXPECT_EQ(rows(), (Pairs{{"a", 0}}));
}

TEST_F(DbTest, InsertOrReplaceKeepsTheIdOfTheMatchingRow) {
    int a = db->insert(Values{{"name", "a"}, {"score", 1}});
    int b = db->insert(Values{{"name", "b"}, {"score", 2}});
    // The lookup finds the id of the row named a, and the replacement is written under that same
    // id, which is also the return value.
    EXPECT_EQ(db->insertOrReplace(Values{{"name", "a"}, {"score", 10}}, Terms{NAME == "a"}), a);
    // No row matches, so the lookup yields NULL, and SQLite assigns a fresh id to a NULL integer
    // primary key. The condition is given as a value map here, which means equality on each entry.
    int c = db->insertOrReplace(Values{{"name", "c"}, {"score", 3}}, Values{{"name", "c"}});
    EXPECT_GT(c, b);
    EXPECT_EQ(ids(), (std::vector<int>{a, b, c}));
    EXPECT_EQ(rows(), (Pairs{{"a", 10}, {"b", 2}, {"c", 3}}));
}

// 200 rows of 10 values in one statement: inserted, then replaced in place.
TEST_F(DbTest, BulkInsertOrReplaceOf200Rows) {
    kelo::db::Columns columns;
    std::vector<std::string> fields = {"id"};
    for (int c = 0; c < 10; ++c) {
        columns["c" + std::to_string(c)] = "integer";
        fields.push_back("c" + std::to_string(c));
    }
    db->setTable("wide", columns);
    // Builds 200 rows keyed by c0, which holds the row number and does not depend on base. The
    // other columns do: with base 1000, row 3 has c9 = 1000 + 30 + 9 = 1039. Each row takes ten
    // values plus one for its condition, so the statement binds 2200 values.
    auto batch = [&](int base) {
        Rows rows;
        std::vector<Terms> conditions;
        for (int r = 0; r < 200; ++r) {
            Row row;
            for (int c = 0; c < 10; ++c) row.push_back(c == 0 ? r : base + r * 10 + c);
            rows.push_back(row);
            conditions.push_back({Field("c0") == r});
        }
        return db->insert_or_replace(fields, rows, conditions);
    };
    // The result is the id of the last row written. The table starts empty, so the ids run from 1
    // to 200.
    EXPECT_EQ(batch(1000), 200);
    std::vector<int> before;
    db->select({"id"}, Terms{}, {"c0"}, Database::ASC,
               [&](Record* r) { before.push_back(r->getInt("id")); });
    // The second batch meets the same c0 values and must reuse the ids, so the last one is 200
    // again and the row count does not grow.
    EXPECT_EQ(batch(50000), 200);
    EXPECT_EQ(db->count(), 200);
    std::vector<int> after;
    int mismatches = 0;
    db->select({"id", "c0", "c9"}, Terms{}, {"c0"}, Database::ASC, [&](Record* r) {
        after.push_back(r->getInt("id"));
        // Proves that the new values landed in the right rows: for c0 = 3 the expected c9 is 50000
        // + 30 + 9 = 50039.
        if (r->getInt("c9") != 50000 + r->getInt("c0") * 10 + 9) ++mismatches;
    });
    EXPECT_EQ(before, after);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(db->insert_or_replace({"c0", "c1"}, Rows{{1}}, {{Field("c0") == 1}}),
              -1);                                                // must begin with id
    EXPECT_EQ(db->insert_or_replace(fields, Rows{{1}}, {}), -1);  // conditions missing
}

TEST_F(DbTest, CountRemoveAndUpdate) {
    db->insert({"name", "score"}, Rows{{"a", 1}, {"b", 2}, {"b", 3}, {"c", 4}});
    EXPECT_EQ(db->count(), 4);
    EXPECT_EQ(db->count(Terms{}), 4);
    // Terms are joined with "and": two rows are named b, but just the one with score 3 passes the
    // second term.
    EXPECT_EQ(db->count(Terms{NAME == "b", SCORE > 2}), 1);
    EXPECT_EQ(db->distinctCount("name"), 3);

    db->update(Values{{"score", 20}}, Values{{"name", "b"}});
    db->update(Values{{"name", "z"}}, Terms{SCORE < 2});
    EXPECT_EQ(rows(), (Pairs{{"z", 1}, {"b", 20}, {"b", 20}, {"c", 4}}));
    // Rows whose key is not listed stay as they are. The IN list ensures this, because a CASE
    // without a matching WHEN would give NULL and wipe the score of the b rows.
    db->update({"name", "score"}, Rows{{"z", 7}, {"c", 8}});
    EXPECT_EQ(rows(), (Pairs{{"z", 7}, {"b", 20}, {"b", 20}, {"c", 8}}));
    db->update(Values{{"score", 0}}, Terms{});
    EXPECT_EQ(db->count(SCORE == 0), 4);

    db->remove(Values{{"name", "b"}});
    EXPECT_EQ(rows(), (Pairs{{"z", 0}, {"c", 0}}));
    db->remove(Terms{NAME == "z"});
    EXPECT_EQ(rows(), (Pairs{{"c", 0}}));
    db->remove_all();
    EXPECT_EQ(db->count(), 0);
}

TEST_F(DbTest, SelectOrderLimitAndForms) {
    db->insert({"name", "score"}, Rows{{"b", 2}, {"a", 3}, {"c", 1}, {"a", 1}});
    // Passes its arguments on between the field list and the callback, so each call below picks a
    // different overload of select. The result joins name and score of the rows in the order they
    // arrived, so "a3b2" means a with 3, then b with 2.
    auto names = [&](auto&&... args) {
        std::string s;
        db->select({"name", "score"}, args..., [&](Record* r) {
            s += r->getString("name") + std::to_string(r->getInt("score"));
        });
        return s;
    };
    EXPECT_EQ(names(Terms{}), "b2a3c1a1");
    EXPECT_EQ(names(Terms{}, kelo::db::FieldList{"name", "score"}, std::string("ASC")), "a1a3b2c1");
    // the direction word follows the last column only: "score, name DESC"
    EXPECT_EQ(names(Terms{}, kelo::db::FieldList{"score", "name"}, Database::DESC), "c1a1b2a3");
    EXPECT_EQ(names(Terms{}, kelo::db::FieldList{"score"}, std::string("DESC"), 2), "a3b2");
    EXPECT_EQ(names(Terms{SCORE < 3}, kelo::db::FieldList{"name"}, std::string("ASC"), 0),
              "a1b2c1");
    // Without a direction word SQL sorts ascending, so score 1 comes before 3.
    EXPECT_EQ(names(NAME == "a", kelo::db::FieldList{"score"}, Database::Order(2)), "a1a3");
    EXPECT_EQ(names(NAME == "a"), "a3a1");
    // A default Term stands for no condition at all. The order is given as one text here, and each
    // column in it may carry its own direction.
    EXPECT_EQ(names(Term(), std::string("score DESC, name"), 1), "a3");
    EXPECT_EQ(names(Values{{"name", "a"}, {"score", 1}}), "a1");
}

TEST_F(DbTest, RecordGetters) {
    db->addColumn("big", "integer", "0");
    db->addColumn("flag", "integer", "0");
    // 1 << 40 is 1099511627776, too large for 32 bits, so it has to be read with getLong. The flag
    // is 2 on purpose of the boolean check below: just 1 reads as true.
    db->insert(Values{{"score", 2}, {"big", int64_t{1} << 40}, {"flag", 2}});  // name left NULL
    db->insert(Values{{"name", "x"}, {"flag", 1}});
    std::vector<std::string> seen;
    db->select({"name", "big", "flag"}, Terms{}, [&](Record* r) {
        // A column left out of the selection reads as 0 and is no error. The second row never set
        // big, so its 0 is the default given to addColumn.
        seen.push_back(r->getString("name") + "|" + std::to_string(r->getLong("big")) + "|" +
                       (r->getBool("flag") ? "true" : "false") + "|" +
                       std::to_string(r->getInt("not_selected")));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"|1099511627776|false|0", "x|0|true|0"}));
}

TEST_F(DbTest, TableOperations) {
    db->add_index("score");
    Database master(db->getDb());
    master.setTable("sqlite_master");
    EXPECT_EQ(master.count(Field("name") == "score_index"), 1);

    // The default is inserted as SQL text, not bound, so a string has to bring its own quotes; the
    // doubled quote inside stands for a single one.
    db->addColumn("extra", "text", "'it''s'");
    db->insert(Values{{"name", "a"}});
    std::string extra;
    db->select({"extra"}, Terms{}, [&](Record* r) { extra = r->getString("extra"); });
    EXPECT_EQ(extra, "it's");

    db->renameTable("renamed");
    // The object follows the rename, so the count below works without another setTable. After
    // removeTable the name is empty.
    EXPECT_EQ(db->get_table(), "renamed");
    EXPECT_TRUE(table_exists("renamed"));
    EXPECT_FALSE(table_exists("t"));
    EXPECT_EQ(db->count(), 1);
    db->removeTable();
    EXPECT_EQ(db->get_table(), "");
    EXPECT_FALSE(table_exists("renamed"));
}

// Names, types, defaults and directions are checked before anything reaches SQLite.
TEST_F(DbTest, NamesThatAreNotIdentifiersAreRefused) {
    db->insert(Values{{"name", "a"}, {"score", 1}});
    db_test::SqlTrace trace(db->getDb());
    int calls = 0;
    auto count_rows = [&calls](Record*) { ++calls; };

    db->select({"name FROM t; --"}, Terms{}, count_rows);
    db->select({"name"}, Terms{}, {"score; DROP TABLE t"}, "ASC", 0, count_rows);
    db->select({"name"}, Terms{}, {"score"}, "ASC; DROP TABLE t", 0, count_rows);
    db->select({"name"}, Term(), "score) --", 0, count_rows);
    db->select({}, Terms{}, count_rows);
    // Leaving out the bad term would count all rows and answer 1. The same holds for the removals
    // that follow, where a dropped term would empty the table.
    EXPECT_EQ(db->count(Field("1=1 or name") == "x"), 0);  // an invalid term is not dropped
    db->remove(Terms{Field("x OR 1") == 1});
    db->remove(Values{{"1=1 --", 1}});
    db->update(Values{{"score=0 --", 1}}, Terms{});
    db->addColumn("c", "integer", "0); DROP TABLE t; --");
    db->addColumn("c", "integer; DROP TABLE t", "0");
    db->add_index("score ON t (score); DROP TABLE t; --");
    EXPECT_EQ(db->insert(Values{{"name) VALUES(1); --", 1}}), -1);
    db->setTable("x; DROP TABLE t", {{"a", "text"}});
    db->count();
    db->renameTable("y; --");

    EXPECT_EQ(calls, 0);
    // The trace sees each statement that starts to run, so an empty list shows that the calls were
    // refused before execution and did not merely fail in SQLite.
    EXPECT_TRUE(trace.take().empty());
    db->setTable("t");
    EXPECT_EQ(db->count(), 1);
    EXPECT_EQ(rows(), (Pairs{{"a", 1}}));
}

TEST_F(DbTest, StatementsThatCannotBePreparedYieldNothing) {
    // No columns are passed, so no table is created and the statements below fail while being
    // prepared. A select then never calls back, a count gives 0 and an insert gives -1.
    db->setTable("missing");
    int calls = 0;
    db->select({"a"}, Terms{}, [&](Record*) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(db->count(), 0);
    EXPECT_EQ(db->insert(Values{{"a", 1}}), -1);
}

TEST(DbFile, OwnedConnectionsCloseAndBorrowedOnesStayOpen) {
    test_support::Temp_dir dir;
    sqlite3* raw = nullptr;
    {
        Database owner(dir.file("a.db"));
        owner.setTable("t", {{"v", "text"}});
        EXPECT_EQ(owner.insert(Values{{"v", "kept"}}), 1);
        // A plain pointer without ownership. It is usable until the end of this block, where owner
        // closes the connection.
        raw = owner.getDb();
        {
            Database borrowed(raw);
            borrowed.setTable("t");
            EXPECT_EQ(borrowed.count(), 1);
        }
        EXPECT_EQ(owner.count(), 1);  // still open after the borrower ended
    }
    // Opens the same file anew, which shows that the row was stored in the file and not just
    // visible through the first connection.
    Database again(dir.file("a.db"));
    again.setTable("t");
    EXPECT_EQ(again.count(), 1);
}

// Two threads insert through one shared connection; each returned id must be its own row's.
TEST(DbInsertThreaded, RowIdsBelongToTheirOwnInsert) {
    test_support::Temp_dir dir;
    Database db(dir.file("shared.db"));
    db.setTable("t", {{"tag", "text"}});
    // With these two settings SQLite does not wait for the disk and keeps the rollback journal in
    // memory, so 800 separate commits stay cheap.
    db_test::raw_exec(db.getDb(), "PRAGMA synchronous=OFF");
    db_test::raw_exec(db.getDb(), "PRAGMA journal_mode=MEMORY");
    constexpr int per_thread = 400;
    // Sized before the threads start. Each thread appends to its own element, so no lock is needed
    // and the outer vector never moves.
    std::vector<std::vector<std::pair<int, std::string>>> got(2);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own object, but both use the same connection, whose last row id
            // is shared. If an insert and the reading of its id were not one step, the other
            // thread's insert could slip between them and its id would be returned.
            Database mine(db.getDb());
            mine.setTable("t");
            for (int i = 0; i < per_thread; ++i) {
                std::string tag = std::to_string(t) + ":" + std::to_string(i);
                got[t].emplace_back(mine.insert(Values{{"tag", tag}}), tag);
            }
        });
    }
    for (auto& th : threads) th.join();
    int wrong = 0;
    for (const auto& list : got) {
        for (const auto& [id, tag] : list) {
            std::string stored;
            // Looks the returned id up and compares the stored tag. A mixed-up id would find the
            // other thread's row, such as "1:17" in place of "0:17".
            db.select({"tag"}, Field("id") == id, [&](Record* r) { stored = r->getString("tag"); });
            if (stored != tag) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(db.count(), 2 * per_thread);
}
