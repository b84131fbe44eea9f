/*
 * Turns function signatures into short breadcrumb names and forwards those that add something to
 * the trail. addEvent looks the name up in a cache, calls reduce on a miss, then compares it with
 * the last two accepted names before handing it to native_logger. One mutex covers the cache and
 * the trail, so comparing, updating and forwarding happen as one step and breadcrumbs go out in
 * trail order. reduce touches no shared state and takes no lock.
 */
#include "kelo/core/base/logger.h"

#include <mutex>
#include <unordered_map>

#include "kelo/core/base/native_logger.h"

namespace logger {

namespace {

const char* const TOUCHES = "GameLayout onTouches";
const char* const TOUCHES_ENDED = "GameLayout onTouchesEnded";
const char* const FPS_STOP = "kelo::EventManager fire_event fps_manager_stop_id";
const std::size_t CACHE_LIMIT = 4096;

std::mutex g_mutex;
std::unordered_map<std::string, std::string> g_names;
std::string g_last;
std::string g_previous;

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

std::string reduce(const std::string& signature, const std::string& detail) {
    // Positions are taken outside angle brackets, so neither a "::" of an argument type nor a
    // "(" or blank inside a template argument of the return type misleads the reduction.
    const std::size_t npos = std::string::npos;
    std::size_t paren = npos;
    std::size_t colons = npos;       // the last "::" before paren
    std::size_t blank = npos;        // the last blank before paren
    // Kept apart from blank because a blank can follow the last "::": "kelo::value::operator
    // bool()" must become "kelo::value operator bool", not be cut before "bool".
    std::size_t class_blank = npos;  // the last blank before colons
    int depth = 0;
    for (std::size_t i = 0; i < signature.size() && paren == npos; ++i) {
        const char c = signature[i];
        if (c == '<') ++depth;
        // Depth stays at zero or above, so the ">" of "operator>" cannot hide the parenthesis
        // after it.
        if (c == '>' && depth > 0) --depth;
        if (depth != 0) continue;
        if (c == '(') {
            paren = i;
        } else if (c == ':' && i + 1 < signature.size() && signature[i + 1] == ':') {
            colons = i;
            class_blank = blank;
            ++i;
        } else if (c == ' ') {
            blank = i;
        }
    }
    if (paren == npos) {  // an unbalanced "<" ("operator<"): the first "(" after the name
        paren = signature.find('(', colons == npos ? 0 : colons);
        if (paren == npos) paren = signature.size();
    }

    std::string name;
    if (colons == npos) {
        const std::size_t start = blank == npos ? 0 : blank + 1;
        name = signature.substr(start, paren - start);
    } else {
        const std::size_t start = class_blank == npos ? 0 : class_blank + 1;
        name = signature.substr(start, colons - start) + " " +
               signature.substr(colons + 2, paren - colons - 2);
    }
    if (!detail.empty()) name += " " + detail;
    return name;
}

void addEvent(const std::string& signature, const std::string& detail) {
    std::lock_guard<std::mutex> lock(g_mutex);

    std::string key;
    key.reserve(signature.size() + detail.size() + 1);
    // The NUL marks where the signature ends: "ab" with "c" and "a" with "bc" get different keys.
    key.append(signature).push_back('\0');
    key.append(detail);
    auto found = g_names.find(key);
    if (found == g_names.end()) {
        // Varying details would grow the cache without bound. Dropping it whole costs only time,
        // as names can be computed again.
        if (g_names.size() >= CACHE_LIMIT) g_names.clear();
        found = g_names.emplace(std::move(key), reduce(signature, detail)).first;
    }
    const std::string& name = found->second;

    if (name == g_last) return;
    // A dropped event leaves the trail unchanged, so touch events stay muted until a different
    // event is accepted.
    if (g_last == TOUCHES_ENDED && contains(name, TOUCHES)) return;
    if (g_last == FPS_STOP && contains(g_previous, TOUCHES) && contains(name, TOUCHES)) return;

    g_previous = std::move(g_last);
    g_last = name;
    native_logger::log(name);
}

void addEvent(const std::string& signature) {
    addEvent(signature, std::string());
}

std::string last_event() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_last;
}

std::string previous_event() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_previous;
}

void reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_names.clear();
    g_last.clear();
    g_previous.clear();
}

}  // namespace logger
