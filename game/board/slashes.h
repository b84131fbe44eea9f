// Line checks on the board: a SlashRequest carries one line's cells and clues to the background
// worker, where Slashes decides which clues are satisfied; back on the main thread the request is
// handed to the board's ready function. Each request names the board that queued it (its
// generation), so a board drops answers meant for an earlier one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/board/logic/slash_machine.h"
#include "kelo/core/async_task.h"

class SlashRequest : public kelo::AsyncTaskRequest {
public:
    using ReadyFunction = std::function<void(SlashRequest*)>;

    // x = y = -1, all lists empty; autoreleased.
    static SlashRequest* create();
    void clear();

    void setX(int x) { _check.x = x; }
    int getX() const { return _check.x; }
    void setY(int y) { _check.y = y; }
    int getY() const { return _check.y; }
    std::vector<int>& getCells() { return _check.cells; }
    void setNumbers(const std::vector<int>& numbers) { _check.numbers = numbers; }
    const std::vector<int>& getNumbers() const { return _check.numbers; }
    void setNumbersColor(const std::vector<int>& colors) { _check.numbers_color = colors; }
    const std::vector<int>& getNumbersColor() const { return _check.numbers_color; }
    void setColors(const std::vector<int>& colors) { _check.colors = colors; }
    const std::vector<int>& getColors() const { return _check.colors; }
    std::vector<int>& getResponse() { return _check.response; }
    void setAutocomplete(bool autocomplete) { _check.autocomplete = autocomplete; }
    bool isAutocomplete() const { return _check.autocomplete; }
    void set_generation(std::uint64_t generation) { _check.generation = generation; }
    std::uint64_t get_generation() const { return _check.generation; }
    // False when the puzzle data broke the check (no response).
    bool is_ok() const { return _ok; }
    Line_check& get_check() { return _check; }

    // Receives every handed-back request; set by each new board, cleared when its screen ends.
    static void setReadyFunction(ReadyFunction function);
    static const ReadyFunction& getReadyFunction();

    void process() override;  // worker
    void ready() override;    // main thread

private:
    friend class Slashes;
    SlashRequest() = default;

    Line_check _check;
    bool _ok = true;
};

// The line-check service (t_singleton<Slashes>).
class Slashes {
public:
    // Queues the request on the background worker.
    void addRequest(SlashRequest* request);
    // Fills the request's response; false on bad puzzle data (response empty). Any thread.
    bool checkRequest(SlashRequest* request);
};
