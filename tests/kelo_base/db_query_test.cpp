// Query<T> over a small record class, against a real SQLite file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kelo/core/base/db/query.h"
#include "tests/support/db.h"

using kelo::db::Database;
using kelo::db::Field;
using kelo::db::Query;
using kelo::db::Record;
using kelo::db::Rows;
using kelo::db::Terms;
using kelo::db::Values;

namespace {

struct Item {
    static const Field ID, LEVEL, NUMBER, NAME, SIZE;
    // Reads its columns by name from the current row. A column that was not selected does not fail
    // but leaves 0 or an empty string in the member.
    explicit Item(Record* r)
        : id(r->getInt("id")),
          level(r->getInt("level")),
          number(r->getInt("number")),
          name(r->getString("name")) {}
    int id, level, number;
    std::string name;
};
const Field Item::ID("id");
const Field Item::LEVEL("level", "integer");
const Field Item::NUMBER("number", "integer");
const Field Item::NAME("name", "text");
const Field Item::SIZE("size", "integer");

class DbQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        db = std::make_shared<Database>(dir.file("items.db"));
        db->setTable(
            "items",
            {{"level", "integer"}, {"number", "integer"}, {"name", "text"}, {"size", "integer"}});
        // The rows get ids 1 to 4 in an order that is sorted neither by level nor by number, so a
        // missing ORDER BY shows up. The last size, 2^33, does not fit in 32 bits.
        db->insert({"level", "number", "name", "size"}, Rows{{2, 1, "b1", 100},
                                                             {1, 2, "a2", 200},
                                                             {1, 1, "a1", 300},
                                                             {2, 2, "b2", int64_t{1} << 33}});
    }
    Query<Item> query() {
        Query<Item> q(db);
        // The second call adds to the list and does not replace it, which gives four fields.
        q.setFields({"id", "level"});
        q.setFields({"number", "name"});
        return q;
    }
    static std::string names(const std::vector<std::shared_ptr<Item>>& items) {
        std::string s;
        for (const auto& i : items) s += i->name + " ";
        return s;
    }

    test_support::Temp_dir dir;
    std::shared_ptr<Database> db;
};

}  // namespace

TEST_F(DbQueryTest, SelectWithConditionsOrderAndLimit) {
    auto q = query();
    EXPECT_EQ(q.fields, (kelo::db::FieldList{"id", "level", "number", "name"}));
    EXPECT_EQ(q.order, "ASC");
    EXPECT_EQ(q.limit, 0);
    EXPECT_EQ(names(q.select()), "b1 a2 a1 b2 ");
    q.order_by = {"level", "number"};
    EXPECT_EQ(names(q.select()), "a1 a2 b1 b2 ");
    q.order = "DESC";
    q.limit = 3;
    // Descending order would put b2 before b1 within level 2, so the limit of 3 cuts off b1.
    EXPECT_EQ(names(q.select()), "a2 a1 b2 ");  // level ASC, number DESC
    q.conditions = {Item::LEVEL == 1};
    q.limit = 0;
    EXPECT_EQ(names(q.select()), "a2 a1 ");
    EXPECT_EQ(q.count(), 2);
}

TEST_F(DbQueryTest, TypedSelections) {
    auto q = query();
    q.order_by = {"id"};
    EXPECT_EQ(q.selectInt("number"), (std::vector<int>{1, 2, 1, 2}));
    // The inner lists follow the order of the requested fields: the first row has number 1 and
    // level 2.
    EXPECT_EQ(q.selectInts({"number", "level"}),
              (std::vector<std::vector<int>>{{1, 2}, {2, 1}, {1, 1}, {2, 2}}));
    // The outcome depends on the order by id set above: level 1 is met as a2, then a1, and level 2
    // as b1, then b2.
    auto by_level = q.selectIntObject("level");  // two rows per key: the later one stays
    ASSERT_EQ(by_level.size(), 2u);
    EXPECT_EQ(by_level[1]->name, "a1");
    EXPECT_EQ(by_level[2]->name, "b2");
    // Reads size although it is not among the query's fields; the values are 64 bits wide.
    auto sizes = q.selectMapIntLong("id", "size");
    EXPECT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[4], int64_t{1} << 33);
    EXPECT_EQ(sizes[1], 100);
}

TEST_F(DbQueryTest, InsertOrReplaceByValuesAndByRows) {
    Query<Item> one(db);
    one.values = {{"level", 1}, {"number", 1}, {"name", "a1 renamed"}};
    one.conditions = {Item::LEVEL == 1, Item::NUMBER == 1};
    EXPECT_EQ(one.insertOrReplace(), 3);  // the matching row keeps its id

    Query<Item> bulk(db);
    // The id must lead the field list but has no value in the rows: it is looked up through the
    // condition at the same index.
    bulk.fields = {"id", "level", "number", "name"};
    bulk.rows = {{2, 2, "b2 renamed"}, {3, 1, "c1"}};
    bulk.row_conditions = {{Item::LEVEL == 2, Item::NUMBER == 2},
                           {Item::LEVEL == 3, Item::NUMBER == 1}};
    // Returns the id of the last row. Level 2, number 2 exists and keeps id 4, while level 3 is
    // new and gets 5.
    EXPECT_EQ(bulk.insertOrReplace(), 5);

    auto all = query();
    all.order_by = {"id"};
    auto items = all.select();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[2]->name, "a1 renamed");
    EXPECT_EQ(items[3]->name, "b2 renamed");
    EXPECT_EQ(items[3]->id, 4);
    EXPECT_EQ(items[4]->name, "c1");
}

TEST_F(DbQueryTest, UpdateByValuesAndByRowsThenRemove) {
    Query<Item> set(db);
    set.values = {{"name", "level one"}};
    set.conditions = {Item::LEVEL == 1};
    set.update();

    Query<Item> bulk(db);
    // For a bulk update the first field is the key, so unlike in the bulk replace the rows do
    // contain the id: row 1 gets number 10 and row 4 gets 40.
    bulk.fields = {"id", "number"};
    bulk.rows = {{1, 10}, {4, 40}};
    bulk.update();

    auto all = query();
    all.order_by = {"id"};
    EXPECT_EQ(names(all.select()), "b1 level one level one b2 ");
    EXPECT_EQ(all.selectInt("number"), (std::vector<int>{10, 2, 1, 40}));

    Query<Item> gone(db);
    gone.conditions = {Item::NUMBER >= 10};
    gone.remove();
    // The numbers were 10, 2, 1 and 40, so the rows with ids 2 and 3 are left.
    EXPECT_EQ(all.count(), 2);
    Query<Item> everything(db);
    // Without conditions a remove clears the whole table.
    everything.remove();
    EXPECT_EQ(all.count(), 0);
}

TEST(DbQuery, WithoutDatabaseNothingRuns) {
    // A query without a database answers with the same values as a failed one, and the calls
    // without a result simply return.
    Query<Item> q(nullptr);
    q.fields = {"id"};
    EXPECT_TRUE(q.select().empty());
    EXPECT_EQ(q.count(), 0);
    EXPECT_EQ(q.insertOrReplace(), -1);
    q.update();
    q.remove();
}
