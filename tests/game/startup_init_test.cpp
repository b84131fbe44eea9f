// initialization::init on the fixture catalogue: a fresh install in both app types, a second
// start, the migrations of older versions, the two error texts (nothing after the failure is
// applied, and the error screen's event is still recorded), and the analytics objects.
#include "tests/game/startup_fixture.h"

#include <fstream>
#include <functional>
#include <map>

#include "kelo/core/native/native.h"

namespace {

using namespace startup_test;

// The tail of each start-up error text. Tests put a heading, a detail and a blank line before it.
// It holds the support contact in force before support_email is overridden, so ErrorTextOfADetail
// spells out its own ending once it has changed that setting.
const std::string CLOSING = "Please notify us about it by\nsupport@nonogram.invalid";

// Adds nothing to the fixture and only gives the suite its name. What the tests use without
// declaring it, such as copies, running, dir and store(), comes from the fixture header.
class StartupInit : public StartupFixture {};

TEST_F(StartupInit, FreshInstallInBothAppTypes) {
    struct Case {
        kelo::app::Type type;
        // The Dots setting expected after a first start: off for ORIGINAL, on for COLOR.
        bool dots_after;
    };
    for (const Case& c : {Case{kelo::app::ORIGINAL, false}, Case{kelo::app::COLOR, true}}) {
        SCOPED_TRACE(c.type);
        // GoogleTest runs SetUp once per test, not per loop pass, so each pass tears down the
        // state before it and builds a new one. TearDown comes first because SetUp has already run
        // when the loop begins, and the last SetUp is paired with the framework's own TearDown.
        TearDown();
        SetUp();
        // The type has to be in place before init(), since the Dots value of a first start depends
        // on it.
        distribution::set_app_type(c.type);
        install_catalogue();
        // Read before init(), which shortens the frame. The width check makes sure that a texture
        // was really loaded, as the later comparisons would mean nothing with an empty size.
        const engine::Size paper = textures::PAPER.get_original_size();
        ASSERT_GT(paper.width, 0);

        EXPECT_EQ(initialization::init(), "");
        EXPECT_EQ(copies, std::vector<bool>{true});  // no stored version: copied afresh
        // The shared paper frame lost 6 rows, and its width is the paper column.
        EXPECT_EQ(textures::PAPER.get_original_size().height, paper.height - 6);
        EXPECT_EQ(screen::getPaper(), static_cast<int>(paper.width));
        EXPECT_TRUE(t_singleton<configuration>::exists());
        EXPECT_EQ(store()->getString("AppVersion"), "2.4.0");
        // The fallback is the opposite of the expected value, so a key that was never written
        // fails the check.
        EXPECT_FALSE(store()->getBool("isFirstLaunch2.0", true));
        // With the fallback false, COLOR passes only if the setting was stored as on, while
        // ORIGINAL passes with a stored off as well as with no stored value.
        EXPECT_EQ(store()->getBool("Dots", false), c.dots_after);
        EXPECT_EQ(event_names(), (std::vector<std::string>{"first_launch", "launch"}));
        // True means that the key was taken. BACK gives false after a failed start, so this also
        // shows that init() got as far as the key handling. The volume key must stay unclaimed.
        EXPECT_TRUE(native::onKeyDown(kelo::OnKeyDownHandler::BACK));
        EXPECT_TRUE(native::onKeyDown(kelo::OnKeyDownHandler::MENU));
        EXPECT_FALSE(native::onKeyDown(kelo::OnKeyDownHandler::VOLUME_UP));
        // The random level's page is generated through the installed generator.
        EXPECT_EQ(t_singleton<RandomPuzzles>::i()->getOnPage(0).empty(), false);
        EXPECT_TRUE(t_singleton<Saves>::exists());
    }
}

TEST_F(StartupInit, SecondStartWithTheSameVersionCopiesNothingAndLogsOnlyTheLaunch) {
    install_catalogue();
    ASSERT_EQ(initialization::init(), "");
    // Stands for a player's own choice. It is read back below with the fallback true, so the check
    // passes only if the key is still stored as false, neither removed nor set again by the second
    // start.
    store()->setBool("Dots", false);
    restart();

    EXPECT_EQ(initialization::init(), "");
    // The lists run on across restart(): true is from the first start and false from the second,
    // which still asks for the catalogue but not for a fresh copy. In the same way the events
    // below hold two entries of the first start and one of the second.
    EXPECT_EQ(copies, (std::vector<bool>{true, false}));
    EXPECT_EQ(event_names(), (std::vector<std::string>{"first_launch", "launch", "launch"}));
    EXPECT_FALSE(store()->getBool("Dots", true));

    // A new version is copied afresh once.
    restart();
    running = "2.4.1";
    EXPECT_EQ(initialization::init(), "");
    EXPECT_EQ(copies.back(), true);
    EXPECT_EQ(store()->getString("AppVersion"), "2.4.1");
}

TEST_F(StartupInit, MigrationsOfOlderVersions) {
    struct Case {
        const char* stored;
        bool copy_afresh;
        // Each is named after its milestone, 2.3.29, 2.3.27 and 2.3.23, and runs when the stored
        // version is lower than that. For example 2.3.26 is below .29 and .27 but not below .23,
        // so the first two run and the third does not.
        bool m29, m27, m23;  // which migrations run
    };
    // The rows take versions at a milestone and just below it, such as 2.3.26 and 2.3.27, to catch
    // a wrong comparison at the edge. An empty version copies afresh but migrates nothing, and
    // 2.4.0 equals the running version, so it does neither.
    const Case cases[] = {
        {"", true, false, false, false},       {"2.3.20", true, true, true, true},
        {"2.3.23", true, true, true, false},   {"2.3.26", true, true, true, false},
        {"2.3.27", true, true, false, false},  {"2.3.28", true, true, false, false},
        {"2.3.29", true, false, false, false}, {"2.4.0", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("stored '") + c.stored + "'");
        TearDown();
        SetUp();
        install_catalogue();
        store()->setString("AppVersion", c.stored);
        store()->setBool("isFirstLaunch2.0", false);
        // The old keys get values whose migrated form differs from the fallbacks used in the
        // checks below, so a step that runs can be told from one that does not.
        store()->setInt("LastPuzzle", 17);
        store()->setInt("UIVersion", 1);
        store()->setBool("PowerEconomy", false);
        store()->setBool("NewFillingModeEnabled", true);
        store()->setBool("HintUsed", true);
        store()->setString("sync_id", "OLDSYNCID0000000");

        ASSERT_EQ(initialization::init(), "");
        EXPECT_EQ(copies, std::vector<bool>{c.copy_afresh});
        // No case stores -2, so reading it back means that last_puzzle0 was never written.
        EXPECT_EQ(store()->getInt("last_puzzle0", -2), c.m29 ? 17 : -2);
        EXPECT_EQ(store()->getInt("ui_version0", 0), c.m29 ? 1 : 0);
        // The old switch was off, which migrates to 0. The fallback is 1 here so that the written
        // 0 can be seen.
        EXPECT_EQ(store()->getInt("power_economy_version", 1), c.m29 ? 0 : 1);
        // This step makes a new id instead of converting the old one. Its value can't be foretold,
        // so only the change and the length are checked.
        const std::string sync_id = store()->getString("sync_id");
        EXPECT_EQ(sync_id != "OLDSYNCID0000000", c.m27) << sync_id;
        if (c.m27) {
            EXPECT_EQ(sync_id.size(), 16u);
        }
        // NewFillingModeEnabled was on, which becomes controls version 2.
        // OldSwitchesOffMigrateToOff covers the off value, which becomes 0.
        EXPECT_EQ(store()->getInt("controls_version", 0), c.m23 ? 2 : 0);
        EXPECT_EQ(store()->getBool("hint_showed_hints", false), c.m23);
        EXPECT_EQ(store()->getString("AppVersion"), "2.4.0");
        EXPECT_EQ(event_names(), std::vector<std::string>{"launch"});  // not a first launch
    }
}

// Starts of several versions one after the other: each migration runs once, when a start
// crosses its milestone upward. Before every start the old keys are seeded again and the new
// ones reset, so a step that runs again shows.
TEST_F(StartupInit, EachMigrationRunsOnceAcrossStarts) {
    struct Start {
        const char* running;
        bool m29, m27, m23;
    };
    struct Case {
        const char* name;
        const char* stored;
        std::vector<Start> starts;
    };
    // A step runs when stored < milestone <= running. From 2.3.26 to 2.3.27 only the middle one
    // fits: .23 already lies behind and .29 is not reached yet. A downgrade fits none, and neither
    // does an empty stored version, whatever version is running.
    const Case cases[] = {
        {"fresh install", "", {{"2.4.0", false, false, false}, {"2.4.0", false, false, false}}},
        {"same old version twice",
         "",
         {{"1.0.0", false, false, false}, {"1.0.0", false, false, false}}},
        {"same version below a milestone", "2.3.28", {{"2.3.28", false, false, false}}},
        {"upgrade across one milestone",
         "2.3.28",
         {{"2.3.29", true, false, false}, {"2.3.29", false, false, false}}},
        {"upgrade across the middle one", "2.3.26", {{"2.3.27", false, true, false}}},
        {"upgrade across all",
         "2.3.20",
         {{"2.4.0", true, true, true}, {"2.4.0", false, false, false}}},
        {"upgrade in steps",
         "1.0.0",
         {{"2.3.23", false, false, true},
          {"2.3.27", false, true, false},
          {"2.3.29", true, false, false}}},
        {"downgrade", "2.4.0", {{"2.3.20", false, false, false}, {"1.0.0", false, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        install_catalogue();
        store()->setString("AppVersion", c.stored);
        // Cleared for the rows with an empty version too, so there the missing version alone has
        // to keep the migrations from running.
        store()->setBool("isFirstLaunch2.0", false);
        for (size_t i = 0; i < c.starts.size(); ++i) {
            const Start& s = c.starts[i];
            SCOPED_TRACE(std::string("start ") + std::to_string(i) + " of " + s.running);
            // AppVersion is deliberately not among the keys seeded again: each start must find the
            // version that the start before it stored.
            store()->setInt("LastPuzzle", 17);
            store()->setInt("last_puzzle0", -2);
            store()->setBool("NewFillingModeEnabled", true);
            // The step would write 2 for the switch seeded above, so a 1 after the start shows
            // that it did not run.
            store()->setInt("controls_version", 1);
            store()->setString("sync_id", "OLDSYNCID0000000");
            running = s.running;
            restart();
            ASSERT_EQ(initialization::init(), "");
            EXPECT_EQ(store()->getInt("last_puzzle0", -2), s.m29 ? 17 : -2);
            EXPECT_EQ(store()->getString("sync_id") != "OLDSYNCID0000000", s.m27);
            EXPECT_EQ(store()->getInt("controls_version", 0), s.m23 ? 2 : 1);
            // Checked on each start because the next one measures its milestones from this value.
            // It follows a downgrade as well: after 2.4.0 a start of 2.3.20 stores 2.3.20.
            EXPECT_EQ(store()->getString("AppVersion"), s.running);
        }
    }
}

// Version 2.3.0 lies below all the milestones, so each step runs, here with the other value of
// each old switch: PowerEconomy on gives 1 where off gave 0, and NewFillingModeEnabled off gives 0
// where on gave 2.
TEST_F(StartupInit, OldSwitchesOffMigrateToOff) {
    install_catalogue();
    store()->setString("AppVersion", "2.3.0");
    store()->setBool("PowerEconomy", true);
    store()->setBool("NewFillingModeEnabled", false);
    store()->setBool("HintUsed", false);
    // Neither the expected 0 nor the fallback -1, so the result can only come from the migration.
    store()->setInt("controls_version", 1);
    ASSERT_EQ(initialization::init(), "");
    EXPECT_EQ(store()->getInt("power_economy_version", -1), 1);
    EXPECT_EQ(store()->getInt("controls_version", -1), 0);
    EXPECT_FALSE(store()->getBool("hint_showed_hints", false));
}

TEST_F(StartupInit, AFailedCatalogueStopsTheStartWithItsText) {
    enum File { NONE, GARBAGE, NO_LEVELS };
    struct Case {
        const char* name;
        File file;
        std::string detail;  // between the heading and the closing
    };
    // The first two details are SQLite's own messages passed on unchanged. The third is the
    // program's text for a readable catalogue that has no level.
    const Case cases[] = {
        {"no catalogue file", NONE, "unable to open database file"},
        {"not a database", GARBAGE, "file is not a database"},
        {"empty levels table", NO_LEVELS, "Levels not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // A file of plain x bytes lacks the SQLite header, so it is refused as no database at all.
        // NONE needs no step, since nothing is installed unless a case asks for it.
        if (c.file == GARBAGE) std::ofstream(dir / "puzzles.db") << std::string(4096, 'x');
        if (c.file == NO_LEVELS) install_catalogue("DELETE FROM levels");
        // This version is below all the milestones, so the migrations would be due. That
        // last_puzzle0 stays unset shows that init() returned before them.
        store()->setString("AppVersion", "2.3.20");
        store()->setInt("LastPuzzle", 17);

        EXPECT_EQ(initialization::init(), "Puzzles not found.\n" + c.detail + "\n\n" + CLOSING);
        EXPECT_EQ(store()->getString("AppVersion"), "2.3.20");
        // The key was never written, so the next start still counts as the first launch.
        EXPECT_TRUE(store()->getBool("isFirstLaunch2.0", true));
        EXPECT_EQ(store()->getInt("last_puzzle0", -2), -2);  // no migration
        EXPECT_TRUE(event_names().empty());
        EXPECT_FALSE(native::onKeyDown(kelo::OnKeyDownHandler::BACK));
        EXPECT_FALSE(t_singleton<RandomPuzzles>::exists());

        // The error screen's event is recorded: the providers came before the check.
        t_singleton<kelo::Analytics>::i()->log_event(kelo::Analytics::PUZZLES_NOT_FOUND);
        EXPECT_EQ(event_names(), std::vector<std::string>{"puzzles_not_found"});
    }
}

// The copy kept in the writable folder is checked as the shipped file is (schema, quick
// check, a level); one that fails is copied again from the shipped catalogue.
TEST_F(StartupInit, ACatalogueCopyThatFailsItsCheckIsCopiedAgain) {
    // Overwrites one whole page in place, taking pages of 4096 bytes numbered from 1: page 3
    // starts at byte 8192. The stream is opened for reading and writing because plain output mode
    // would cut the file to nothing first.
    auto damage_page = [](const fs::path& file, int page) {
        std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(static_cast<std::streamoff>(page - 1) * 4096);
        f << std::string(4096, '\xA5');
    };
    enum Shipped { WHOLE, DAMAGED, NO_LEVELS };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;  // of the copy
        Shipped shipped;
        std::vector<bool> copies;  // copy-afresh flag of each copy asked for
        std::string error;         // the start-up's detail; "" for a start
    };
    // {false} is the ordinary request, after which the kept copy passes its check. A copy that
    // fails adds one request with true. There is no third one: if the shipped file fails too, its
    // own error becomes the detail. The truncated copy keeps 8192 bytes, the first two pages.
    const Case cases[] = {
        {"whole copy", [](const fs::path&) {}, WHOLE, {false}, ""},
        {"truncated",
         [](const fs::path& f) { fs::resize_file(f, 8192); },
         WHOLE,
         {false, true},
         ""},
        {"empty", [](const fs::path& f) { fs::resize_file(f, 0); }, WHOLE, {false, true}, ""},
        {"no levels",
         [](const fs::path& f) {
             // The rows are deleted through SQLite, so the file stays a well-formed database and
             // only the check for a level can reject it.
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "DELETE FROM levels", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         WHOLE,
         {false, true},
         ""},
        {"damaged puzzles page",
         [&](const fs::path& f) { damage_page(f, 3); },
         WHOLE,
         {false, true},
         ""},
        {"garbage",
         [](const fs::path& f) { std::ofstream(f) << std::string(4096, 'x'); },
         WHOLE,
         {false, true},
         ""},
        {"shipped file damaged too",
         [&](const fs::path& f) { damage_page(f, 3); },
         DAMAGED,
         {false, true},
         "database disk image is malformed"},
        {"shipped file without levels",
         [](const fs::path& f) { fs::resize_file(f, 0); },
         NO_LEVELS,
         {false, true},
         "Levels not found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The shipped file is made first: installed, damaged if the case wants it, and set aside
        // as shipped.db. The second install then puts a whole catalogue in its place for c.damage
        // to spoil. This order lets the copy and the shipped file be damaged independently.
        install_catalogue(c.shipped == NO_LEVELS ? "DELETE FROM levels" : "");
        if (c.shipped == DAMAGED) damage_page(dir / "puzzles.db", 3);
        const fs::path shipped = dir / "shipped.db";
        fs::copy_file(dir / "puzzles.db", shipped);
        install_catalogue();
        c.damage(dir / "puzzles.db");
        store()->setString("AppVersion", running);  // same version: the copy is kept
        store()->setBool("isFirstLaunch2.0", false);
        std::vector<bool> asked;
        // Leaves the file alone unless a fresh copy is asked for, so the first request meets the
        // damaged one. Overwriting must be allowed, because that file is still there at the second
        // request.
        kelo::Puzzles_db::set_copy_function([&](const std::string& name, bool afresh) {
            asked.push_back(afresh);
            if (afresh) fs::copy_file(shipped, dir / name, fs::copy_options::overwrite_existing);
            return std::string();
        });

        const std::string error = initialization::init();
        // The function holds references to asked and shipped, which end with this loop pass, so it
        // has to be removed before they do.
        kelo::Puzzles_db::set_copy_function({});
        EXPECT_EQ(asked, c.copies);
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            // The fixture catalogue has 3 levels and 7 puzzles, so a start on a damaged or partly
            // read copy would show here.
            EXPECT_EQ(t_singleton<Levels>::i()->getCount(), 3);
            EXPECT_EQ(t_singleton<Puzzles>::i()->getIds().size(), 7u);
        } else {
            EXPECT_EQ(error, "Puzzles not found.\n" + c.error + "\n\n" + CLOSING);
        }
    }
}

TEST_F(StartupInit, ErrorTextOfADetail) {
    EXPECT_EQ(initialization::get_no_puzzles_error_description("Levels not found."),
              "Puzzles not found.\nLevels not found.\n\n" + CLOSING);
    // The closing text must follow the setting at the time of the call, not a value kept from the
    // call above.
    kelo::config::i().set("support_email", "other@example.invalid");
    EXPECT_EQ(initialization::get_closing_text(),
              "Please notify us about it by\nother@example.invalid");
}

// Member names and kinds of the objects every analytics record carries.
TEST_F(StartupInit, AnalyticsObjectsHaveTheirMembersAndKinds) {
    // Whole numbers get a name of their own because type_name() says "number" for integers and
    // fractions alike, and a member that turned into a fraction would go unnoticed.
    auto kinds = [](const json& object) {
        std::map<std::string, std::string> out;
        for (const auto& item : object.items()) {
            out[item.key()] = item.value().is_boolean()          ? "bool"
                              : item.value().is_number_integer() ? "int"
                                                                 : item.value().type_name();
        }
        return out;
    };
    // Whole maps are compared, so an added member fails the test just as a missing or retyped one
    // does. A new analytics member has to be entered here too.
    const std::map<std::string, std::string> ab = {
        {"tutorial", "int"}, {"controls", "int"}, {"autocomplete", "bool"}};
    const std::map<std::string, std::string> settings = {
        {"music", "bool"},        {"hints", "bool"},    {"switcher", "bool"},
        {"zoom_vol", "bool"},     {"doubling", "bool"}, {"vibrate", "bool"},
        {"tutorial", "int"},      {"controls", "int"},  {"ui", "int"},
        {"power_economy", "int"}, {"check", "int"},     {"back_button", "bool"},
        {"irregulars", "bool"}};
    EXPECT_EQ(kinds(initialization::get_ab_parameters()), ab);
    EXPECT_EQ(kinds(initialization::get_settings_parameters()), settings);

    // Built fresh on each call: a changed setting shows at once.
    t_singleton<Preferences>::i()->set_controls_version(2);
    t_singleton<kelo::common_preferences>::i()->setMusicEnabled(false);
    EXPECT_EQ(initialization::get_ab_parameters()["controls"], 2);
    EXPECT_EQ(initialization::get_settings_parameters()["music"], false);

    // The records of a start carry them.
    install_catalogue();
    ASSERT_EQ(initialization::init(), "");
    // The controls version was set to 2 before init(), so finding 2 in the newest record shows
    // that the start reported the stored setting.
    const auto events = kelo::AnalyticsEvent::get(0);
    ASSERT_FALSE(events.empty());
    const json record = json::parse(events.back()->getData());
    EXPECT_EQ(record["ab"]["controls"], 2);
    EXPECT_EQ(record["store"], distribution::get_store());
}

}  // namespace
