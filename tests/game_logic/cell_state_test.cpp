#include <gtest/gtest.h>

#include <optional>

#include "game/board/logic/cell_state.h"
#include "game/board/logic/game_entity.h"
#include "game/data/logic/puzzle_data.h"

// Stand-ins for the board components, enough to see the set propagate.
class GameLayout : public Game_entity {
public:
    GameLayout() { owner = this; }
};
class Controls : public Game_entity {
public:
    explicit Controls(GameLayout* o) : Game_entity(o) {}
};
class Field : public Game_entity {
public:
    explicit Field(GameLayout* o) : Game_entity(o) {}
};
class Hud : public Game_entity {
public:
    explicit Hud(GameLayout* o) : Game_entity(o) {}
};
class Tutorial : public Game_entity {
public:
    explicit Tutorial(GameLayout* o) : Game_entity(o) {}
};

namespace {

TEST(CellText, WritesAndReads) {
    struct Case {
        const char* name;
        std::vector<int> colors;
        std::vector<int> states;
        std::string text;
    };
    const Case cases[] = {
        {"black and white 2 x 2", {0}, {-2, -1, 0, -2}, "./0."},
        {"colour list 4 7", {4, 7}, {7, 4, -1}, "10/"},
        {"four positions", {3, 1, 8}, {-2, -1, 3, 8}, "./02"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Cell_text t(c.colors);
        EXPECT_EQ(t.write(c.states), c.text);
        EXPECT_EQ(t.read(c.text, c.states.size()), c.states);
    }
    Cell_text t({4, 7});
    EXPECT_EQ(t.to_values().at(7), 1);
    EXPECT_EQ(t.from_values().at(1), 7);
}

TEST(CellText, DamagedTexts) {
    Cell_text t({4, 7});
    // Unknown characters read as the first colour of the list; a state the puzzle lacks writes as
    // it.
    EXPECT_EQ(t.read("?9\xff"
                     "1",
                     4),
              (std::vector<int>{4, 4, 4, 7}));
    EXPECT_EQ(t.write({5}), "0");
    // Only the first cells are read; a short text leaves the rest empty.
    EXPECT_EQ(t.read("1111111", 3), (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(t.read("1", 3), (std::vector<int>{7, -2, -2}));
    // A save is loaded only when its length matches the board.
    EXPECT_FALSE(t.load("111", 4).has_value());
    EXPECT_FALSE(t.load("", 4).has_value());
    EXPECT_EQ(t.load("./10", 4), (std::vector<int>{-2, -1, 7, 4}));
    // An empty colour list behaves as black and white.
    EXPECT_EQ(Cell_text({}).read("0x", 2), (std::vector<int>{0, 0}));
}

// A save's text holding a byte outside printable ASCII is damaged, like one of the wrong
// length; a printable character the alphabet lacks still reads as position 0. A thumbnail
// draws the text as the board reads it.
TEST(CellText, BytesOutsidePrintableAsciiAreDamaged) {
    Cell_text t({4, 7});
    const struct {
        const char* name;
        std::string text;
        std::optional<std::vector<int>> board;
        std::string thumbnail;
    } cases[] = {
        {"alphabet", "./10", std::vector<int>{-2, -1, 7, 4}, "./10"},
        {"printable the alphabet lacks", "?9 ~", std::vector<int>{4, 4, 4, 4}, "0000"},
        {"NUL", std::string("./1\0", 4), std::nullopt, ""},
        {"control character", "./1\n", std::nullopt, ""},
        {"DEL", "./1\x7f", std::nullopt, ""},
        {"byte 0x80", "./1\x80", std::nullopt, ""},
        {"byte 0xff", "\xff./1", std::nullopt, ""},
        {"UTF-8 text", "\xc3\xa9./", std::nullopt, ""},
        {"wrong length", "./1", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.load(c.text, 4), c.board);
        EXPECT_EQ(t.as_loaded(c.text, 4), c.thumbnail);
    }
}

TEST(GameEntity, EveryComponentSeesTheOthers) {
    GameLayout screen;
    Controls controls(&screen);
    EXPECT_EQ(controls.owner, &screen);
    screen.set_entity(&controls);
    Field field(&screen);
    screen.set_entity(&field);
    Hud hud(&screen);
    screen.set_entity(&hud);
    for (Game_entity* e : std::initializer_list<Game_entity*>{&screen, &controls, &field, &hud}) {
        EXPECT_EQ(e->owner, &screen);
        EXPECT_EQ(e->controls, &controls);
        EXPECT_EQ(e->field, &field);
        EXPECT_EQ(e->hud, &hud);
        EXPECT_EQ(e->tutorial, nullptr);
    }
    // Clearing a component reaches every copy.
    Tutorial tutorial(&screen);
    screen.set_entity(&tutorial);
    EXPECT_EQ(field.tutorial, &tutorial);
    screen.set_entity(static_cast<Tutorial*>(nullptr));
    EXPECT_EQ(field.tutorial, nullptr);
    EXPECT_EQ(hud.tutorial, nullptr);
    EXPECT_EQ(tutorial.tutorial, &tutorial);  // a dropped component is no longer updated
}

TEST(PuzzleData, Validation) {
    Puzzle_data good = puzzle_from_solution(3, 2, {0, -1, 1, -1, 1, 1}, {4, 7});
    ASSERT_FALSE(validate_puzzle(good).has_value());
    EXPECT_EQ(good.top, (std::vector<std::vector<int>>{{1}, {1}, {2}}));
    EXPECT_EQ(good.left_color,
              (std::vector<std::vector<int>>{{1, 0}, {1}}));  // stored from the right
    EXPECT_EQ(good.solution, (std::vector<int>{4, -1, 7, -1, 7, 7}));

    struct Case {
        const char* name;
        void (*damage)(Puzzle_data&);
    };
    const Case cases[] = {
        {"missing column", [](Puzzle_data& p) { p.top.pop_back(); }},
        {"colour line missing", [](Puzzle_data& p) { p.top_color[0].clear(); }},
        {"colour position outside", [](Puzzle_data& p) { p.left_color[1][0] = 2; }},
        {"negative clue", [](Puzzle_data& p) { p.top[1][0] = -1; }},
        {"colours on one side", [](Puzzle_data& p) { p.top_color.clear(); }},
        {"too wide", [](Puzzle_data& p) { p.width = 127; }},
        {"solution size", [](Puzzle_data& p) { p.solution.pop_back(); }},
        {"solution colour", [](Puzzle_data& p) { p.solution[0] = 5; }},
        {"no colours", [](Puzzle_data& p) { p.colors.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Puzzle_data p = good;
        c.damage(p);
        EXPECT_TRUE(validate_puzzle(p).has_value());
    }
}

}  // namespace
