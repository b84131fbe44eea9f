// The app's look: interface and game colours from "colors.json" with their derived shades, the
// image folders chosen for the screen, the font and music names and the font-size rule.
//
// Filled on the main thread at launch (readColors, then setSearchPaths). Look-ups never insert:
// a missing key answers a default record (black, index 0), so the worker may read the tables
// while the main thread does too. All members are thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/math/geometry.h"
#include "kelo/core/base/singleton.h"

class ColorData {
public:
    // Empty strings, every colour black.
    ColorData();
    // A game colour from eight hexadecimal digits alpha, red, green, blue ("ff2f3a45"):
    // opacity = alpha * 100 / 255, hex = "0x" + text.
    ColorData(int index, const std::string& name, const std::string& argb, bool inverted);
    // An interface colour from six digits red, green, blue: hex = "0x" + hex(opacity * 255 / 100)
    // + text.
    ColorData(const std::string& name, const std::string& rgb, int opacity, int ordinal,
              bool inverted);

    int get_index() const { return index; }
    const engine::Color3B& get_for_field() const { return for_field; }
    void set_for_field(const engine::Color3B& c) { for_field = c; }
    void setMuted(const engine::Color3B& c) { muted = c; }
    void setMuted2(const engine::Color3B& c) { muted2 = c; }

    int index = 0;
    std::string name;
    std::string hex;
    int opacity = 0;  // percent
    bool inverted = false;
    int ordinal = 0;
    engine::Color3B color{0, 0, 0};
    engine::Color3B muted{0, 0, 0};
    engine::Color3B muted2{0, 0, 0};
    engine::Color3B for_field{0, 0, 0};
};

class Resources {
public:
    // An interface colour's key: its position in "ui_colors" minus 1 (-1 is the base tint).
    using Color = int;

    Resources() = default;
    virtual ~Resources() = default;
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    // Reads "colors.json" through the engine's file utilities. False (tables unchanged, with a
    // breadcrumb) when the file is missing or any member is missing or of another kind.
    bool readColors();
    // The same from the text of such a file.
    bool readColorsFromText(const std::string& text);

    // Chooses the width, background and heads-up-display folders from the device's folder
    // names and installs them as the engine's search paths (the asset root stays searched
    // after them). Also stores the dpi, the hud dpi and the touch minimum.
    void setSearchPaths(const std::vector<std::string>& names);

    ColorData getColorData(Color key) const;
    engine::Color3B getColor(Color key) const;
    ColorData get_game_color(int index) const;
    ColorData get_game_color(const std::string& name) const;
    // Index of a game colour's name; 0 when the table has no such name.
    int get_game_color_index(const std::string& name) const;
    // The indices of "green", "sky", "blue", "red", "purple", "black", "white", "grey", "brown",
    // in that order, looked up on the first call and kept.
    std::vector<int> get_colors_for_random();

    static std::string getFontName() { return "f.ttf"; }
    static std::string getMusicFileName() { return "m.mp3"; }
    // int(paper / 300 * size) when the paper size is known, else int(min / 320 * size).
    static int getFontSize(float size);
    int get_width() const;

    // The value nearest to the target (a tie goes to the lower); the largest when all are below
    // it, the smallest when none is, 0 for an empty list.
    static int getDpi(std::vector<int> values, int target);
    // The width folder for a reference width: an equal value, else the largest below it, else the
    // smallest; 0 for an empty list.
    static int chooseWidth(std::vector<int> values, int reference);
    // The numbers after the first "_" of the names holding `kind`, ascending, without repeats.
    static std::vector<int> folderNumbers(const std::vector<std::string>& names,
                                          const std::string& kind);

    static uint32_t getColorInt(uint8_t a, uint8_t r, uint8_t g, uint8_t b);
    static uint8_t getAlpha(uint32_t argb) { return static_cast<uint8_t>(argb >> 24); }
    static uint8_t getRed(uint32_t argb) { return static_cast<uint8_t>(argb >> 16); }
    static uint8_t getGreen(uint32_t argb) { return static_cast<uint8_t>(argb >> 8); }
    static uint8_t getBlue(uint32_t argb) { return static_cast<uint8_t>(argb); }
    // Hexadecimal text (an optional "0x") as an unsigned 32-bit value; reading stops at the first
    // other character.
    static uint32_t getIntFromHex(const std::string& text);
    // "0x" and eight zero-padded lower-case digits.
    static std::string getHexFromInt(uint32_t value);

    // Derived shades (each channel clamped to 0..255) of a colour of opacity p over tint T,
    // light tint L and subtractor s.
    static engine::Color3B mixMuted(const engine::Color3B& tint, const engine::Color3B& base,
                                    int p);
    static engine::Color3B mixMuted2(const engine::Color3B& tint, const engine::Color3B& base,
                                     int p);
    static engine::Color3B mixForField(const engine::Color3B& light, const engine::Color3B& base,
                                       int p, int s);
    static engine::Color3B lightTint(const engine::Color3B& tint);

private:
    mutable std::mutex _mutex;
    std::map<Color, ColorData> _ui_colors;
    std::map<int, ColorData> _game_colors;
    std::map<std::string, int> _game_color_names;
    int _width = 0;
    bool _random_ready = false;
    std::vector<int> _colors_for_random;
};
