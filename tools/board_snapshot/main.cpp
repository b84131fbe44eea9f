// board_snapshot: draws a catalogue puzzle's board offscreen into a PNG, for looking at boards.
//   board_snapshot --db FILE --id N [--board TEXT] [--size WxH] [--zoom Z] [--at X,Y]
//                  [--app-type 0|1] [--assets DIR] --out FILE.png
// --board takes the saved-board characters ('.' empty, '/' crossed, '0' + i colour i of the
// puzzle); its length must be the puzzle's cell count. Without --zoom the whole board is
// shown; --at puts that point of the board (points from its lower-left corner) at the middle of
// the picture, to look closely at a corner or an edge.
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/board/logic/cell_state.h"
#include "kelo/core/puzzles_db.h"
#include "tools/board_snapshot/board_stage.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: board_snapshot --db FILE --id N [--board TEXT] [--size WxH] [--zoom Z] "
                 "[--at X,Y] [--app-type 0|1] [--assets DIR] --out FILE.png\n");
    return 2;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "board_snapshot: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string db_path, out, board;
    bool has_board = false;
    int id = -1;
    float zoom = 0;
    bool has_at = false;
    float at_x = 0, at_y = 0;
    board_stage::Options options;
    options.assets = BOARD_ASSETS_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        const std::string value = argv[++i];
        if (arg == "--db") {
            db_path = value;
        } else if (arg == "--id") {
            id = std::atoi(value.c_str());
        } else if (arg == "--board") {
            board = value;
            has_board = true;
        } else if (arg == "--size") {
            float w = 0, h = 0;
            if (std::sscanf(value.c_str(), "%fx%f", &w, &h) != 2 || w < 16 || h < 16 || w > 8192 ||
                h > 8192)
                return usage();
            options.width = w;
            options.height = h;
        } else if (arg == "--zoom") {
            zoom = static_cast<float>(std::atof(value.c_str()));
            if (!(zoom > 0 && zoom <= 8)) return usage();
        } else if (arg == "--at") {
            if (std::sscanf(value.c_str(), "%f,%f", &at_x, &at_y) != 2) return usage();
            has_at = true;
        } else if (arg == "--app-type") {
            options.app_type = value == "1" ? kelo::app::COLOR : kelo::app::ORIGINAL;
        } else if (arg == "--assets") {
            options.assets = value;
        } else if (arg == "--out") {
            out = value;
        } else {
            return usage();
        }
    }
    if (db_path.empty() || out.empty() || id < 0) return usage();

    board_stage::Stage stage;
    std::string error;
    if (!stage.start(options, &error)) return fail(error);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return fail("cannot open " + db_path);
    }
    t_singleton<kelo::Puzzles_db>::i()->set_db(db);
    std::shared_ptr<Puzzle> puzzle;
    {
        Puzzles puzzles;
        puzzle = puzzles.get(id);
    }
    if (!puzzle) return fail("no puzzle " + std::to_string(id) + " in " + db_path);
    if (auto fault = puzzle->validate())
        return fail("puzzle " + std::to_string(id) + ": " + *fault);

    FieldOriginal* field = stage.open(puzzle);
    if (field == nullptr) return fail("the board could not be built");
    if (has_board) {
        const Cell_text text(puzzle->getColors());
        const auto states = text.load(board, static_cast<std::size_t>(field->get_sizes().cells));
        if (!states)
            return fail("--board has " + std::to_string(board.size()) +
                        " characters; the puzzle has " + std::to_string(field->get_sizes().cells) +
                        " cells");
        field->setStates(*states);
    }
    field->checkAllCells(true);
    field->set_to_default_position_and_scale();
    // The whole board unless a zoom is asked for.
    engine::Node* container = field->get_container();
    const float scale = zoom > 0 ? zoom : field->get_min_possible_scale();
    container->setScale(scale);
    if (has_at) {
        const engine::Vec2 anchor = container->getAnchorPointInPoints();
        const engine::Vec2 middle(options.width / 2, options.height / 2);
        field->set_container_position(middle - (engine::Vec2(at_x, at_y) - anchor) * scale);
    }
    stage.frames(2, 0);
    engine::ImageRGBA image;
    if (!stage.capture(image, &error)) return fail(error);
    if (!engine::writePNG(out, image, &error)) return fail(error);
    const FieldSizes& sizes = field->get_sizes();
    std::printf("%s: puzzle %d, %dx%d, %s, board %dx%d points (frame %d, palette band %d)\n",
                out.c_str(), id, puzzle->width, puzzle->height,
                has_board ? "with a board" : "empty", sizes.outer_width,
                sizes.outer_height + 2 * sizes.palette_band, sizes.frame, sizes.palette_band);
    t_singleton<kelo::Puzzles_db>::destroy();
    return 0;
}
