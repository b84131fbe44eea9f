// The menu: the container of the title page, the levels list and the puzzle pages, with the
// tiled paper that runs behind all of them. Its launch parameters choose the first page. It
// installs itself as the registry's menu maker, so the root shows it after loading.
// Main thread only.
#pragma once

#include <string>

#include "game/screens/base_layout.h"
#include "kelo/core/base/value.h"
#include "kelo/ui/image.h"

class MenuLayout : public BaseLayout, public Menu_paper {
public:
    // What the launch parameters ask for.
    struct Launch {
        std::string layout;  // "puzzles", "levels" or anything else (the title page)
        int level = 0;
        int page = 0;
        int current_puzzle_id = -1;
    };
    // Reads {"layout", "level", "page", "current_puzzle_id"}; an empty value is the title page.
    // A wrong kind throws std::invalid_argument (the value's own conversion error).
    static Launch parse_launch(const kelo::value& parameters);

    // The stack's set-up, the paper, the three pages (each initialised and registered at once),
    // then the first page shown at once.
    bool init() override;
    const std::string& get_layout_name() const override;

    // Stored as a copy; read once, when the menu is initialised.
    void set_launch_parameters(const kelo::value& parameters) { _launch_parameters = parameters; }
    const kelo::value& get_launch_parameters() const { return _launch_parameters; }

    kelo::Image* getPaper() const override { return _paper; }
    void set_paper_visible(bool visible) override;

private:
    kelo::Image* _paper = nullptr;
    kelo::value _launch_parameters;
};
