// The set of board components through which each reaches the others. Engine-free: the
// components are only named here. Every component keeps its own copy; the puzzle screen holds the
// master copy and refreshes all copies whenever a component is stored.
#pragma once

#include <memory>

class GameLayout;
class Controls;
class Field;
class Hud;
class Tutorial;
class Puzzle;

class Game_entity {
public:
    GameLayout* owner = nullptr;
    Controls* controls = nullptr;
    Field* field = nullptr;
    Hud* hud = nullptr;
    Tutorial* tutorial = nullptr;
    std::shared_ptr<Puzzle> puzzle;

    // The master copy (the puzzle screen itself).
    Game_entity() = default;
    // A component's copy, taken from the owner's master copy at once.
    explicit Game_entity(const Game_entity* master) {
        if (master) update_entity(*master);
    }
    // Copying takes the six members only; the list of copies stays with the master.
    Game_entity(const Game_entity& other) { update_entity(other); }
    Game_entity& operator=(const Game_entity& other) {
        update_entity(other);
        return *this;
    }

    // Copies the six members of another set (not its list of copies).
    void update_entity(const Game_entity& master) {
        owner = master.owner;
        controls = master.controls;
        field = master.field;
        hud = master.hud;
        tutorial = master.tutorial;
        puzzle = master.puzzle;
    }

    // Stores a component (or clears it with a null pointer of its type) in this master copy and
    // re-copies the master set into every component present. The component type must be complete
    // where this is called, since its copy is reached through its Game_entity base.
    template <class T>
    void set_entity(T* component) {
        store(component, component);
        update_entities();
    }

    // Re-copies this master set into the copy of each component present.
    void update_entities() {
        for (Game_entity* copy : {_copies.controls, _copies.field, _copies.hud, _copies.tutorial})
            if (copy && copy != this) copy->update_entity(*this);
    }

private:
    void store(Controls* c, Game_entity* copy) { controls = c, _copies.controls = copy; }
    void store(Field* c, Game_entity* copy) { field = c, _copies.field = copy; }
    void store(Hud* c, Game_entity* copy) { hud = c, _copies.hud = copy; }
    void store(Tutorial* c, Game_entity* copy) { tutorial = c, _copies.tutorial = copy; }

    struct Copies {
        Game_entity* controls = nullptr;
        Game_entity* field = nullptr;
        Game_entity* hud = nullptr;
        Game_entity* tutorial = nullptr;
    } _copies;
};
