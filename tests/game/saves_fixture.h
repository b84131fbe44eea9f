// A temporary writable folder with a fresh rest.db for the saves and the random puzzles, the
// shipped cipher settings, and raw SQL helpers to look at what was written.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "game/data/distribution.h"
#include "game/data/puzzles.h"
#include "game/data/random_puzzles.h"
#include "game/data/saves.h"
#include "kelo/core/base/config.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/rest_db.h"
#include "tests/support/db.h"

class SavesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            kelo::config::i().load_file(std::string(KELO_SOURCE_DIR) + "/assets/config.json"));
        environment::setWritablePath(dir.path());
        distribution::set_app_type(kelo::app::ORIGINAL);
    }
    void TearDown() override {
        t_singletons::destroy_all();
        Puzzles::set_solved_ids_source({});
        Puzzles::set_random_source(nullptr);
        distribution::set_app_type(kelo::app::ORIGINAL);
        environment::reset();
        kelo::config::i().clear();
    }

    static Saves& saves() { return *t_singleton<Saves>::i(); }
    static sqlite3* rest() { return t_singleton<kelo::RestDb>::i()->getDb(); }

    // The first column of every row of a raw query, as text (NULL as "<null>").
    static std::vector<std::string> column(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(rest(), sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot prepare " << sql << ": " << sqlite3_errmsg(rest());
            return out;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            out.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        sqlite3_finalize(stmt);
        return out;
    }
    static std::string one(const std::string& sql) {
        auto values = column(sql);
        return values.empty() ? "<none>" : values.front();
    }
    static int count(const std::string& table, const std::string& where = "1") {
        return std::stoi(one("SELECT COUNT(*) FROM " + table + " WHERE " + where));
    }

    test_support::Temp_dir dir;
};
