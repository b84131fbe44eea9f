/*
 * Builds the colour table from colors.json and chooses the image folders that suit the device. A
 * colour text is checked in full, turned into local maps and given its derived shades before it
 * replaces the table under _mutex, so a rejected text leaves the old colours in place. Lookups
 * hand out copies and fall back to a default entry. The folder choice reads the screen sizes and
 * the tablet flag, so these must be set before setSearchPaths runs.
 */
#include "kelo/core/resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/app/device.h"
#include "engine/platform/file_utils.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"

using engine::Color3B;
using nlohmann::json;

namespace {

// The mixes can leave the byte range when a weight is negative, and a plain cast would wrap
// around.
uint8_t clamp_byte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

Color3B rgb_of(uint32_t value) {
    return Color3B(Resources::getRed(value), Resources::getGreen(value), Resources::getBlue(value));
}

std::string hex_without_padding(unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", value);
    return buf;
}

const ColorData& default_color() {
    static const ColorData data;
    return data;
}

bool is_hex_text(const json& v) {
    return v.is_string();
}

}  // namespace

// --- ColorData ---

ColorData::ColorData() = default;

// The text carries the opacity in its leading two digits: "80ff0000" has alpha 128, which gives
// 128 * 100 / 255 = 50 percent.
ColorData::ColorData(int index_, const std::string& name_, const std::string& argb, bool inverted_)
    : index(index_), name(name_), hex("0x" + argb), inverted(inverted_) {
    const uint32_t value = Resources::getIntFromHex(argb);
    opacity = Resources::getAlpha(value) * 100 / 255;
    color = rgb_of(value);
}

// Here the opacity comes as a percentage beside a six-digit colour, and the alpha digits are made
// from it: 100 gives 255, "ff", and 50 gives 127, "7f". A negative opacity counts as 0, as it
// would otherwise turn into a huge unsigned number.
ColorData::ColorData(const std::string& name_, const std::string& rgb, int opacity_, int ordinal_,
                     bool inverted_)
    : name(name_), opacity(opacity_), inverted(inverted_), ordinal(ordinal_) {
    hex =
        "0x" + hex_without_padding(static_cast<unsigned>(std::max(0, opacity_ * 255 / 100))) + rgb;
    color = rgb_of(Resources::getIntFromHex(rgb));
}

// --- colour helpers ---

uint32_t Resources::getColorInt(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    // Each byte is widened first; shifted as a plain int, an alpha of 128 or more would run into
    // the sign bit.
    return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}

// Reads up to the first character that is not a hex digit, so an empty or unreadable text gives 0.
// Beyond eight digits the leading ones are shifted out.
uint32_t Resources::getIntFromHex(const std::string& text) {
    size_t i = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        value = (value << 4) | static_cast<uint32_t>(d);
    }
    return value;
}

std::string Resources::getHexFromInt(uint32_t value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", value);
    return buf;
}

Color3B Resources::lightTint(const Color3B& t) {
    // The limit keeps the sum within a byte: 174 becomes 254, and from 175 on the result is 255.
    auto up = [](uint8_t c) { return static_cast<uint8_t>(c < 175 ? c + 80 : 255); };
    return Color3B(up(t.r), up(t.g), up(t.b));
}

// p is the share of b in percent: with t = 200, b = 100 and p = 25 a channel becomes (75 * 200 +
// 25 * 100) / 100 = 175.
Color3B Resources::mixMuted(const Color3B& t, const Color3B& b, int p) {
    auto mix = [p](int tc, int bc) { return clamp_byte(((100 - p) * tc + p * bc) / 100); };
    return Color3B(mix(t.r, b.r), mix(t.g, b.g), mix(t.b, b.b));
}

// Like mixMuted with five points of weight moved from b to t, so even p = 100 keeps 5 percent of
// t. Below p = 5 the weight of b is negative, and the clamp is needed.
Color3B Resources::mixMuted2(const Color3B& t, const Color3B& b, int p) {
    auto mix = [p](int tc, int bc) { return clamp_byte(((105 - p) * tc + (p - 5) * bc) / 100); };
    return Color3B(mix(t.r, b.r), mix(t.g, b.g), mix(t.b, b.b));
}

// s lowers the share of b: p = 100 and s = 20 give 80 percent b and 20 percent l.
Color3B Resources::mixForField(const Color3B& l, const Color3B& b, int p, int s) {
    const int q = p - s;
    auto mix = [q](int lc, int bc) { return clamp_byte(((100 - q) * lc + q * bc) / 100); };
    return Color3B(mix(l.r, b.r), mix(l.g, b.g), mix(l.b, b.b));
}

// --- the colour table ---

bool Resources::readColors() {
    std::string text;
    if (!engine::FileUtils::getInstance()->getStringFromFile("colors.json", text)) {
        logger::addEvent(__PRETTY_FUNCTION__, "colors.json missing");
        return false;
    }
    return readColorsFromText(text);
}

bool Resources::readColorsFromText(const std::string& text) {
    // With exceptions switched off, a syntax error yields a discarded value, which the object test
    // below rejects.
    const json doc = json::parse(text, nullptr, false);
    const char* problem = nullptr;
    // Each test calls contains() before reading a member, because operator[] on a const document
    // requires the key to exist.
    if (!doc.is_object()) {
        problem = "not a JSON object";
    } else if (!doc.contains("subtractor") || !doc["subtractor"].is_number()) {
        problem = "subtractor";
    } else if (!doc.contains("ui_colors") || !doc["ui_colors"].is_array() ||
               doc["ui_colors"].empty()) {
        // An empty list is refused too, since its first entry supplies the tint for the derived
        // shades.
        problem = "ui_colors";
    } else if (!doc.contains("game_colors") || !doc["game_colors"].is_array()) {
        problem = "game_colors";
    } else {
        for (const auto& e : doc["ui_colors"]) {
            if (!e.is_object() || !e.contains("n") || !e["n"].is_string() || !e.contains("c") ||
                !is_hex_text(e["c"])) {
                problem = "ui_colors entry";
            }
        }
        for (const auto& e : doc["game_colors"]) {
            if (!e.is_object() || !e.contains("n") || !e["n"].is_string() || !e.contains("c") ||
                !is_hex_text(e["c"]) || !e.contains("i") || !e["i"].is_boolean()) {
                problem = "game_colors entry";
            }
        }
    }
    if (problem != nullptr) {
        logger::addEvent(__PRETTY_FUNCTION__, problem);
        return false;
    }

    // A float subtractor is truncated; one far out of range is clamped first.
    const double sub = doc["subtractor"].get<double>();
    const int subtractor = static_cast<int>(std::clamp(sub, -1000.0, 1000.0));

    std::map<Color, ColorData> ui;
    std::map<int, ColorData> game;
    std::map<std::string, int> names;
    int k = 0;
    for (const auto& e : doc["ui_colors"]) {
        // Keys start at -1, one below the ordinal: the first entry is the tint at -1, the second
        // gets key 0.
        ui[k - 1] = ColorData(e["n"].get<std::string>(), e["c"].get<std::string>(), 100, k, false);
        ++k;
    }
    k = 0;
    for (const auto& e : doc["game_colors"]) {
        const std::string name = e["n"].get<std::string>();
        game[k] = ColorData(k, name, e["c"].get<std::string>(), e["i"].get<bool>());
        // When a name occurs twice, both colours keep their index but the name leads to the later
        // one.
        names[name] = k;
        ++k;
    }

    // A copy, so deriving shades for the tint's own entry cannot affect the others.
    const Color3B tint = ui[-1].color;
    const Color3B light = lightTint(tint);
    auto derive = [&](ColorData& c) {
        c.setMuted(mixMuted(tint, c.color, c.opacity));
        c.set_for_field(mixForField(light, c.color, c.opacity, subtractor));
        c.setMuted2(mixMuted2(tint, c.color, c.opacity));
    };
    for (auto& kv : game) derive(kv.second);
    for (auto& kv : ui) derive(kv.second);

    std::lock_guard<std::mutex> lock(_mutex);
    _ui_colors = std::move(ui);
    _game_colors = std::move(game);
    _game_color_names = std::move(names);
    // The cached list holds indices into the old table and must be rebuilt.
    _random_ready = false;
    return true;
}

// Returns a copy made under the lock; a reference into the map could dangle after the next reload.
ColorData Resources::getColorData(Color key) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _ui_colors.find(key);
    return it == _ui_colors.end() ? default_color() : it->second;
}

Color3B Resources::getColor(Color key) const {
    return getColorData(key).color;
}

ColorData Resources::get_game_color(int index) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _game_colors.find(index);
    return it == _game_colors.end() ? default_color() : it->second;
}

// An unknown name gives 0, so looking up a colour by that name yields the first game colour, or
// the default when the table is empty.
int Resources::get_game_color_index(const std::string& name) const {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _game_color_names.find(name);
    return it == _game_color_names.end() ? 0 : it->second;
}

ColorData Resources::get_game_color(const std::string& name) const {
    return get_game_color(get_game_color_index(name));
}

std::vector<int> Resources::get_colors_for_random() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_random_ready) return _colors_for_random;
    }
    // The lock is released here because get_game_color_index takes the same non-recursive mutex.
    // It is taken again below, where a list finished meanwhile by another thread is kept.
    std::vector<int> indices;
    for (const char* name :
         {"green", "sky", "blue", "red", "purple", "black", "white", "grey", "brown"}) {
        indices.push_back(get_game_color_index(name));
    }
    std::lock_guard<std::mutex> lock(_mutex);
    if (!_random_ready) {
        _colors_for_random = std::move(indices);
        _random_ready = true;
    }
    return _colors_for_random;
}

// --- sizes and folders ---

int Resources::getFontSize(float size) {
    const int paper = screen::getPaper();
    // Paper 600 doubles the size, so 12 gives 24. Without paper the smaller window side counts:
    // 1080 / 320 * 12 = 40.5, cut to 40.
    if (paper != 0) return static_cast<int>(paper / 300.0 * size);
    return static_cast<int>(screen::getMin() / 320.0 * size);
}

int Resources::get_width() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _width;
}

// Picks the value nearest to target, the lower one on a tie: from 160, 240 and 320 a target of 280
// gives 240, and 300 gives 320. Above all values the largest is returned, and an empty list gives
// 0.
int Resources::getDpi(std::vector<int> values, int target) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    bool have_previous = false;
    int previous = 0;
    for (int b : values) {
        if (b < target) {
            previous = b;
            have_previous = true;
            continue;
        }
        // With nothing below the target the first value is the nearest there is.
        if (!have_previous) return b;
        return std::abs(target - b) < std::abs(target - previous) ? b : previous;
    }
    return values.back();
}

// Picks the largest value not above reference, or the smallest when all are above: from 720 and
// 1080, 1200 gives 1080 and 600 gives 720.
int Resources::chooseWidth(std::vector<int> values, int reference) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    int chosen = values.front();
    for (int v : values) {
        if (v <= reference) chosen = v;
    }
    return chosen;
}

std::vector<int> Resources::folderNumbers(const std::vector<std::string>& names,
                                          const std::string& kind) {
    std::vector<int> numbers;
    for (const auto& name : names) {
        if (name.find(kind) == std::string::npos) continue;
        // The number must follow the first underscore: "width_1080" gives 1080, while
        // "my_width_720" is skipped because "width_720" is not all digits.
        const size_t underscore = name.find('_');
        if (underscore == std::string::npos) continue;
        const std::string digits = name.substr(underscore + 1);
        // Six digits at most keep the value within the range of atoi.
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        numbers.push_back(std::atoi(digits.c_str()));
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

void Resources::setSearchPaths(const std::vector<std::string>& names) {
    const int dpi = engine::Device::getDPI();
    environment::setDpi(dpi);
    screen::setTouchMin(static_cast<int>(dpi * 0.05));

    // The full width does not depend on the window's size or rotation; the smaller window side
    // stands in while it is unset.
    const int reference = screen::getFullWidth() != 0 ? screen::getFullWidth() : screen::getMin();
    const int width = chooseWidth(folderNumbers(names, "width"), reference);

    const bool tablet = environment::is_tablet();
    // On a tablet the raised target favours a denser folder: at 240 dpi it is 295, so between 240
    // and 320 the choice is 320, while a phone stays at 240.
    const int bg_target = dpi + ((tablet && dpi >= 211 && dpi <= 299) ? 55 : 0);
    const int bg = getDpi(folderNumbers(names, "bg"), bg_target);

    const int hud = getDpi(folderNumbers(names, "hud"), dpi + (tablet ? 75 : 0));
    environment::set_hud_dpi(hud);

    {
        // Held just for the assignment, so no engine or logger call runs under the mutex.
        std::lock_guard<std::mutex> lock(_mutex);
        _width = width;
    }
    const std::string prefix = environment::is_ios() ? "" : "imgs/";
    engine::FileUtils::getInstance()->setSearchPaths({
        prefix + "width_" + std::to_string(width),
        prefix + "bg_" + std::to_string(bg),
        prefix + "hud_" + std::to_string(hud),
    });
    logger::addEvent(__PRETTY_FUNCTION__, "width_" + std::to_string(width) + " bg_" +
                                              std::to_string(bg) + " hud_" + std::to_string(hud));
}
