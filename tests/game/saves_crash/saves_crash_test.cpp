// Kills a saving process with SIGKILL at random moments, then checks rest.db: it passes SQLite's
// integrity check, every save the child reported is there (or a later one of the same puzzle),
// and every batch is there whole or not at all.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/saves.h"
#include "kelo/core/base/config.h"
#include "tests/support/db.h"

namespace {

// The child gets this same path as its second argument, so both processes load the same settings
// and the test can decode what the child encoded.
const std::string CONFIG = std::string(KELO_SOURCE_DIR) + "/assets/config.json";

// Runs the child until it has reported its first save, lets it go on for `extra_ms`, kills it
// and returns the complete lines it wrote. Fails the test when the child did not die by the kill.
std::vector<std::string> run_and_kill(const std::string& folder, long first_n, int extra_ms) {
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        const std::string n = std::to_string(first_n);
        ::execl(SAVES_CRASH_CHILD, SAVES_CRASH_CHILD, folder.c_str(), CONFIG.c_str(), n.c_str(),
                nullptr);
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string out;
    // Appends at most one read of 4096 bytes. False means timeout, error or end of pipe; the end
    // is seen only because the parent has closed its own copy of the write end.
    auto drain = [&](int timeout_ms) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, timeout_ms) <= 0) return false;
        char buf[4096];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) return false;
        out.append(buf, static_cast<size_t>(n));
        return true;
    };
    using clock = std::chrono::steady_clock;
    // Caps the wait for the first line, so a child that never reports is still killed and reaped.
    const auto give_up = clock::now() + std::chrono::seconds(20);
    while (out.find('\n') == std::string::npos && clock::now() < give_up) drain(100);
    const auto kill_at = clock::now() + std::chrono::milliseconds(extra_ms);
    while (clock::now() < kill_at) {
        // Each report wakes poll early, so the time left is worked out anew on every pass. The
        // clamp to 0 matters because the clock can pass kill_at after the loop test, and poll
        // takes a negative timeout as "wait forever".
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(kill_at - clock::now()).count();
        drain(static_cast<int>(std::max<long long>(0, left)));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Lines written before the kill may still sit in the pipe. Their saves were reported, so they
    // are read too and have to be found in the database.
    while (drain(0)) {
    }
    ::close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "child ended by itself, status " << status;

    // The kill can cut the last line short, and a cut number would read as a smaller counter. "M 3
    // 3\nM 4" therefore keeps its first 6 characters and yields only "M 3 3"; text without a
    // newline yields nothing.
    std::vector<std::string> lines;
    std::istringstream in(
        out.substr(0, out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The counter of a "<word> <n>" board text; -1 when it is not one.
long counter(const std::string& text, const std::string& word) {
    // rfind from position 0 can match only at the start. "main 43" gives 43, while a text that
    // decoded to nothing gives -1, which is below every counter the child reports.
    if (text.rfind(word + " ", 0) != 0) return -1;
    return std::stol(text.substr(word.size() + 1));
}

std::vector<std::string> first_column(sqlite3* db, const std::string& sql) {
    std::vector<std::string> out;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        return out;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(stmt, 0);
        out.push_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace

// All eight rounds share one folder, so each child starts on the database the previous kill left
// behind, and each round checks the reports of the earlier rounds again.
TEST(SavesCrash, KilledWhileSavingKeepsEveryCommittedSave) {
    ASSERT_TRUE(kelo::config::i().load_file(CONFIG));
    test_support::Temp_dir dir;
    std::mt19937 random(20261226);
    std::map<int, long> mains;  // puzzle -> last reported counter
    std::map<int, long> slots;  // row id -> counter
    long batch = -1;
    size_t reports = 0;

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const int extra_ms = std::uniform_int_distribution<int>(0, 200)(random);
        // Counters start at round * 1000000 and so grow from round to round, which keeps the "at
        // least" checks valid across rounds. The start divides by 40 and by 25, so each child
        // begins with puzzle 0 and comes to a batch in its first pass.
        for (const std::string& line : run_and_kill(dir.path(), round * 1000000L, extra_ms)) {
            std::istringstream fields(line);
            char kind = 0;
            long a = 0, b = 0;
            fields >> kind >> a;
            if (kind == 'M' && fields >> b) mains[static_cast<int>(a)] = b;
            if (kind == 'S' && fields >> b) slots[static_cast<int>(a)] = b;
            if (kind == 'B') batch = a;
            ++reports;
        }
        ASSERT_FALSE(std::filesystem::exists(dir.file("rest.db.corrupt")));

        sqlite3* db = nullptr;
        // Opened without the create flag, so a missing file fails instead of becoming an empty
        // database. Write access lets SQLite roll back a transaction the kill interrupted.
        ASSERT_EQ(sqlite3_open_v2(dir.file("rest.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(first_column(db, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        for (const auto& [puzzle, n] : mains) {
            const auto rows = first_column(
                db, "SELECT data FROM saves WHERE main=1 AND puzzle_id=" + std::to_string(puzzle));
            ASSERT_EQ(rows.size(), 1u) << "puzzle " << puzzle;
            const long stored = counter(Save::decode_data(rows[0]), "main");
            // The kill can land after a commit but before its report, so the row may be newer than
            // the last line. Puzzle 3 reported with 3 may hold 43, and 43 % 40 is still 3.
            EXPECT_GE(stored, n) << "puzzle " << puzzle;
            EXPECT_EQ(stored % 40, puzzle);
        }
        // Each slot save adds its own row and the child never writes it again, so here the counter
        // has to match exactly.
        for (const auto& [id, n] : slots) {
            const auto rows = first_column(
                db, "SELECT data FROM saves WHERE main=0 AND id=" + std::to_string(id));
            ASSERT_EQ(rows.size(), 1u) << "slot row " << id;
            EXPECT_EQ(counter(Save::decode_data(rows[0]), "slot"), n);
        }
        const auto batch_rows = first_column(
            db, "SELECT data FROM saves WHERE main=1 AND puzzle_id BETWEEN 1000 AND 1249");
        // Later batches replace the same 250 puzzles, so the count stays at 250 however many have
        // run. Zero is allowed only until a batch has been reported.
        EXPECT_TRUE(batch_rows.empty() || batch_rows.size() == 250u) << batch_rows.size();
        if (batch >= 0) {
            EXPECT_EQ(batch_rows.size(), 250u);
        }
        for (const auto& data : batch_rows) {
            EXPECT_EQ(data, batch_rows[0]);  // one batch, never a part of the next
            EXPECT_GE(counter(Save::decode_data(data), "batch"), batch);
        }
        sqlite3_close(db);
    }
    // Keeps the test from passing on next to no data: without reports the loops above would check
    // nothing.
    EXPECT_GT(reports, 8u);
    EXPECT_FALSE(mains.empty());
    EXPECT_FALSE(slots.empty());
    kelo::config::i().clear();
}
