/*
 * Keeps a JSON object in memory as a cache of one file, loading it lazily and rewriting it in full
 * when a value changes. Public methods lock the store's mutex and go through State, where find()
 * and set() call load() first; a separate global mutex guards the shared instance. A file that
 * load() cannot use is renamed out of the way by keep_aside(), and write() refuses to touch the
 * path until that rename has succeeded. The dirty flag records that memory is ahead of the file,
 * so a later set or flush() writes again.
 */
#include "engine/platform/settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/platform/file_utils.h"

namespace engine {

namespace {

std::mutex g_instance_mutex;
SettingsStore* g_instance = nullptr;
std::string g_default_path;  // set when the instance is made

using json = nlohmann::json;

// Deeper stores are refused: their values would be copied and written out recursively.
constexpr int MAX_DEPTH = 64;

// Returns a discarded value for both bad syntax and excess depth; too_deep tells the two apart.
json parse_bounded(const std::string& text, bool& too_deep) {
    too_deep = false;
    const json::parser_callback_t bound = [&too_deep](int depth, json::parse_event_t event, json&) {
        // `depth` counts the containers around this one: the outermost starts at 0.
        if ((event == json::parse_event_t::object_start ||
             event == json::parse_event_t::array_start) &&
            depth >= MAX_DEPTH) {
            // With a limit of 64, containers at depths 0 to 63 pass and the 65th nested one trips
            // the flag. From then on the callback rejects every event, so no deep tree is built.
            too_deep = true;
        }
        return !too_deep;
    };
    // The last argument turns parse exceptions off; a syntax error yields a discarded value
    // instead.
    json parsed = json::parse(text, bound, false);
    return too_deep ? json(json::value_t::discarded) : parsed;
}

// The whole of a regular file; false (errno set) when it cannot be opened or read.
bool read_whole(const std::string& path, std::string& out) {
    // O_NONBLOCK keeps the open from hanging if the path has become a FIFO since load() examined
    // it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    // close() may overwrite errno, and load() puts the read error into its message.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// Moves `path` to "<path>.damaged", replacing an earlier file there; when that name is taken
// by something that cannot be replaced, to the first free "<path>.damaged.<n>".
bool move_aside(const std::string& path) {
    const std::string target = path + ".damaged";
    // ENOENT counts as success because nothing is left at the path to protect.
    if (::rename(path.c_str(), target.c_str()) == 0 || errno == ENOENT) return true;
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) {
        // Reached when rename could not replace the target, such as a directory standing where a
        // file should go. rmdir() removes only an empty directory, so one with contents stays and
        // the numbered names are tried.
        if (S_ISDIR(st.st_mode) ? ::rmdir(target.c_str()) == 0 : ::unlink(target.c_str()) == 0) {
            if (::rename(path.c_str(), target.c_str()) == 0) return true;
        }
    }
    for (int n = 1; n < 100; ++n) {
        const std::string other = target + "." + std::to_string(n);
        // lstat() sees a dangling symbolic link as taken, where stat() would report the name as
        // free. Only the first free number from 1 to 99 is tried.
        if (::lstat(other.c_str(), &st) == 0) continue;
        return ::rename(path.c_str(), other.c_str()) == 0 || errno == ENOENT;
    }
    return false;
}

// Removes the temporary files that a write killed before its rename left next to `path`
// ("<name>.XXXXXX", as FileUtils' atomic writes make them).
void remove_stale_temporaries(const std::string& path) {
    // For "saves/settings.json" the folder is "saves/" and the prefix "settings.json.". A path
    // without a slash is searched for in the current folder.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    DIR* folder = ::opendir(dir.c_str());
    if (folder == nullptr) return;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // The exact length matters: "settings.json.a1B2c3" has 14 + 6 characters and matches,
        // while "settings.json.damaged" has 14 + 7 and is left alone.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const bool random_tail =
            std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                        [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        const std::string full = (slash == std::string::npos ? "" : dir) + name;
        struct stat st {};
        if (random_tail && ::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            ::unlink(full.c_str());
        }
    }
    ::closedir(folder);
}

// Converting a double outside the int range is undefined in C++, so the limits and NaN are handled
// before the cast. 2.9 gives 2, -2.9 gives -2 and 1e12 gives INT_MAX.
int clamp_to_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

// Has no lock of its own: its members are used with SettingsStore::_mutex held.
struct SettingsStore::State {
    std::string path;
    json values = json::object();
    bool loaded = false;
    bool dirty = false;
    bool found_damaged = false;
    bool aside_pending = false;  // an unreadable store is still in the way of writes
    std::string problem;         // why the last load kept the file aside, until taken

    void load() {
        if (loaded) return;
        // Set before the work starts, so a failed load is not repeated on each access;
        // setFilePath() clears it to force a new one.
        loaded = true;
        dirty = false;
        found_damaged = false;
        aside_pending = false;
        problem.clear();
        values = json::object();
        if (path.empty()) return;
        remove_stale_temporaries(path);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            if (errno == ENOENT) return;  // no store yet
            keep_aside(std::string("cannot be examined: ") + std::strerror(errno));
            return;
        }
        // Checked before opening, so a folder or device at the path is moved aside without being
        // read.
        if (!S_ISREG(st.st_mode)) {
            keep_aside("not a regular file");
            return;
        }
        std::string text;
        if (!read_whole(path, text)) {
            keep_aside(std::string("unreadable: ") + std::strerror(errno));
            return;
        }
        bool too_deep = false;
        json parsed = parse_bounded(text, too_deep);
        if (too_deep) {
            keep_aside("nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
        } else if (parsed.is_discarded() || !parsed.is_object()) {
            // Valid JSON such as [1, 2] is refused too, because find() and set() look values up by
            // key. An empty file fails to parse and also ends here.
            keep_aside("not a JSON object");
        } else {
            values = std::move(parsed);
        }
    }

    // The store starts empty; the file goes to "<file>.damaged" (replacing an earlier one).
    void keep_aside(const std::string& why) {
        found_damaged = true;
        problem = "settings store " + why + ", kept aside";
        // A failed move leaves the file in place and the flag set; write() then tries the move
        // again.
        aside_pending = !move_aside(path);
    }

    // The returned pointer refers into values, so it is good only while the mutex is held and
    // before the next set or load. Null means the key is absent.
    const json* find(const std::string& key) {
        load();
        auto it = values.find(key);
        return it == values.end() ? nullptr : &*it;
    }

    bool write() {
        if (path.empty()) return false;
        // Never write over a store that could not be read nor moved away.
        if (aside_pending) aside_pending = !move_aside(path);
        if (aside_pending) {
            dirty = true;
            return false;
        }
        // The replace handler substitutes invalid UTF-8 in strings; the default one would throw
        // from inside a setter.
        std::string text = values.dump(1, ' ', false, json::error_handler_t::replace);
        dirty = !FileUtils::getInstance()->writeStringToFile(text, path);
        return !dirty;
    }

    bool set(const std::string& key, json value) {
        load();
        auto it = values.find(key);
        // The JSON library treats 1 and 1.0 as equal, so the type is compared as well and
        // setDouble(1.0) over a stored integer 1 is written. A dirty store skips this shortcut, so
        // repeating the same set retries the write.
        if (it != values.end() && *it == value && it->type() == value.type() && !dirty) {
            return true;
        }
        values[key] = std::move(value);
        return write();
    }
};

SettingsStore* SettingsStore::getInstance() {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    if (g_instance == nullptr) {
        if (g_default_path.empty()) {
            g_default_path = FileUtils::getInstance()->getWritablePath() + "settings.json";
        }
        g_instance = new SettingsStore(g_default_path);
    }
    return g_instance;
}

void SettingsStore::destroyInstance() {
    std::lock_guard<std::mutex> lock(g_instance_mutex);
    delete g_instance;
    g_instance = nullptr;
    // Clearing the path makes the next getInstance() ask FileUtils for the writable folder again.
    g_default_path.clear();
}

SettingsStore::SettingsStore(std::string path) : _state(std::make_unique<State>()) {
    _state->path = std::move(path);
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::setFilePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->path = path;
    // The next access resets values and the dirty flag in load(), so values held only in memory do
    // not carry over to the new file.
    _state->loaded = false;
}

std::string SettingsStore::getFilePath() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->path;
}

bool SettingsStore::getBool(const std::string& key, bool default_value) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const json* v = _state->find(key);
    return v != nullptr && v->is_boolean() ? v->get<bool>() : default_value;
}

int SettingsStore::getInt(const std::string& key, int default_value) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const json* v = _state->find(key);
    if (v == nullptr || !v->is_number()) return default_value;
    // Integers are kept out of this branch because the parser stores non-negative ones as unsigned
    // and setInt() stores signed ones, each with its own range check below.
    if (v->is_number_float()) return clamp_to_int(v->get<double>());
    if (v->is_number_unsigned()) {
        auto u = v->get<unsigned long long>();
        // Compared as unsigned before narrowing: 3000000000 gives 2147483647 rather than a wrapped
        // negative number.
        return u > static_cast<unsigned long long>(INT_MAX) ? INT_MAX : static_cast<int>(u);
    }
    auto i = v->get<long long>();
    if (i > INT_MAX) return INT_MAX;
    if (i < INT_MIN) return INT_MIN;
    return static_cast<int>(i);
}

float SettingsStore::getFloat(const std::string& key, float default_value) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const json* v = _state->find(key);
    return v != nullptr && v->is_number() ? static_cast<float>(v->get<double>()) : default_value;
}

double SettingsStore::getDouble(const std::string& key, double default_value) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const json* v = _state->find(key);
    return v != nullptr && v->is_number() ? v->get<double>() : default_value;
}

std::string SettingsStore::getString(const std::string& key,
                                     const std::string& default_value) const {
    std::lock_guard<std::mutex> lock(_mutex);
    const json* v = _state->find(key);
    return v != nullptr && v->is_string() ? v->get<std::string>() : default_value;
}

bool SettingsStore::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->find(key) != nullptr;
}

bool SettingsStore::setBool(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->set(key, json(value));
}

bool SettingsStore::setInt(const std::string& key, int value) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->set(key, json(static_cast<long long>(value)));
}

bool SettingsStore::setFloat(const std::string& key, float value) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Widening to double is exact, so getFloat() returns the same float, though 0.1f appears in
    // the file as about 0.10000000149.
    return _state->set(key, json(static_cast<double>(value)));
}

bool SettingsStore::setDouble(const std::string& key, double value) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->set(key, json(value));
}

bool SettingsStore::setString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state->set(key, json(value));
}

bool SettingsStore::flush() {
    std::lock_guard<std::mutex> lock(_mutex);
    // Loading first resets dirty for a store not read yet, so flushing an untouched store writes
    // nothing.
    _state->load();
    return _state->dirty ? _state->write() : true;
}

bool SettingsStore::loadFoundDamagedFile() const {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->load();
    return _state->found_damaged;
}

std::string SettingsStore::takeLoadProblem() {
    std::lock_guard<std::mutex> lock(_mutex);
    _state->load();
    // Empties the stored text as it returns it; loadFoundDamagedFile() keeps its answer until the
    // next load.
    return std::exchange(_state->problem, std::string());
}

}  // namespace engine
