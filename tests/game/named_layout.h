// A stand-in screen with a fixed name, for the screen tests' roots and puzzle screens.
#pragma once

#include <string>

#include "game/screens/base_layout.h"
#include "kelo/core/t_create.h"

namespace screen_test {

// A screen with a fixed name: the root ("main") or the puzzle screen ("game").
class Named_layout : public BaseLayout {
public:
    static Named_layout* make(const std::string& name) {
        auto* layout = t_create<Named_layout>::create();
        layout->_name = name;
        return layout;
    }
    const std::string& get_layout_name() const override { return _name; }

private:
    std::string _name;
};

}  // namespace screen_test
