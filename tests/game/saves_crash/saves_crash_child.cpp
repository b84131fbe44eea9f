// Saves in a loop until killed: main saves of 40 puzzles, slot saves, and batches of 250 main
// saves. Each save is reported on stdout once it has returned, as one line:
//   M <puzzle> <n>    main save of <puzzle> holds "main <n>"
//   S <row id> <n>    slot save row holds "slot <n>"
//   B <n>             puzzles 1000..1249 hold "batch <n>"
// Usage: saves_crash_child <writable folder> <config file> <first n>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/data/saves.h"
#include "kelo/core/base/config.h"
#include "kelo/core/native/environment.h"

namespace {

void report(const std::string& line) {
    const std::string text = line + "\n";
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) std::_Exit(3);
        done += static_cast<size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    environment::setWritablePath(argv[1]);
    if (!kelo::config::i().load_file(argv[2])) return 2;
    Saves* saves = t_singleton<Saves>::i();
    for (long n = std::atol(argv[3]);; ++n) {
        const std::string count = std::to_string(n);
        const int puzzle = static_cast<int>(n % 40);
        auto main = Save::create(puzzle, "main " + count, n % 5 == 0, true, "undo " + count, false);
        if (main->id > 0) report("M " + std::to_string(puzzle) + " " + count);
        if (n % 7 == 0) {
            auto slot = Save::create(puzzle, "slot " + count, false, false, "", false);
            if (slot->id > 0) report("S " + std::to_string(slot->id) + " " + count);
        }
        if (n % 25 == 0) {
            Saves::SaveList batch;
            for (int p = 1000; p < 1250; ++p)
                batch.push_back(Save::create_without_save(p, n, "batch " + count, true));
            if (saves->save(batch)) report("B " + count);
        }
    }
}
