/*
 * Turns atlas descriptions into shared sprite frames and looks them up by name. Two maps work
 * together: one holds each frame with the key of the description that added it, the other lists
 * the names each description added. Loading resolves the path, parses the property list, fetches
 * the image, then checks each record against the image size before storing it. The file helpers
 * return an empty optional for a missing or wrongly typed node, so readFrame alone decides what is
 * required and what has a default. The maps have no lock.
 */
#include "engine/render/sprite_frame_cache.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {

// The instance lives in a function static, so it is built on first use. After destroyInstance
// empties it, the next getInstance starts a new, empty cache, and pointers to the old one are
// dangling.
std::unique_ptr<SpriteFrameCache>& slot() {
    static std::unique_ptr<SpriteFrameCache> instance;
    return instance;
}

struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// Coordinates end up as floats, which hold every whole number up to 16777216 (1 << 24) exactly.
constexpr double kMaxCoordinate = 1 << 24;

std::optional<double> numberOf(plist_t node) {
    if (node == nullptr) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_UINT: {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // Negative integers arrive as their two's complement.
            auto s = static_cast<int64_t>(v);
            // A stored 2^64 - 1 becomes -1 here: valid as an offset, but refused by readFrame as a
            // position or size.
            return static_cast<double>(s);
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            // NaN has to be stopped here, because every ordered comparison with it is false and it
            // would pass the range checks in readFrame.
            if (!std::isfinite(v)) return std::nullopt;
            return v;
        }
        default:
            return std::nullopt;
    }
}

std::optional<std::string> stringOf(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    // The library hands back an allocated copy, which is freed once its text is in the
    // std::string.
    char* value = nullptr;
    plist_get_string_val(node, &value);
    if (value == nullptr) return std::nullopt;
    std::string out(value);
    std::free(value);
    return out;
}

std::optional<bool> boolOf(plist_t node) {
    if (node == nullptr || plist_get_node_type(node) != PLIST_BOOLEAN) return std::nullopt;
    uint8_t v = 0;
    plist_get_bool_val(node, &v);
    return v != 0;
}

// Keeps the trailing slash so that a file name can be appended directly: "ui/menu.plist" gives
// "ui/", and a bare name gives an empty string.
std::string directoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string replaceExtension(const std::string& path, const std::string& ext) {
    auto dot = path.find_last_of('.');
    auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a directory, so "a.b/menu" becomes "a.b/menu.png"
    // rather than "a.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

// One frame's record, checked against the image size. nullopt when malformed.
std::optional<std::string> readFrame(plist_t dict, int image_w, int image_h, Rect& rect,
                                     bool& rotated, Vec2& offset, Size& original) {
    // A returned text says what is wrong with the record; an empty optional means it was accepted.
    // The output arguments may be partly written when a text is returned, so the caller must use
    // them only on success.
    if (dict == nullptr || plist_get_node_type(dict) != PLIST_DICT) return "not a dictionary";
    auto x = numberOf(plist_dict_get_item(dict, "x"));
    auto y = numberOf(plist_dict_get_item(dict, "y"));
    auto w = numberOf(plist_dict_get_item(dict, "w"));
    auto h = numberOf(plist_dict_get_item(dict, "h"));
    if (!x || !y || !w || !h) return "x, y, w or h missing";
    if (*x < 0 || *y < 0 || *w <= 0 || *h <= 0 || *x > kMaxCoordinate || *y > kMaxCoordinate ||
        *w > kMaxCoordinate || *h > kMaxCoordinate) {
        return "rectangle out of range";
    }
    rotated = boolOf(plist_dict_get_item(dict, "rotated")).value_or(false);
    // w and h describe the upright frame, while the image holds it turned, so the sides swap for
    // the bounds test. A rotated 64 x 32 frame at 0, 0 covers 32 x 64 pixels and fits a 40 x 70
    // image; unrotated it would not.
    double stored_w = rotated ? *h : *w;
    double stored_h = rotated ? *w : *h;
    if (*x + stored_w > image_w || *y + stored_h > image_h) return "rectangle outside the image";
    rect = Rect(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*w),
                static_cast<float>(*h));
    auto ox = numberOf(plist_dict_get_item(dict, "offset_x"));
    auto oy = numberOf(plist_dict_get_item(dict, "offset_y"));
    offset = Vec2(static_cast<float>(ox.value_or(0.0)), static_cast<float>(oy.value_or(0.0)));
    auto sw = numberOf(plist_dict_get_item(dict, "source_w"));
    auto sh = numberOf(plist_dict_get_item(dict, "source_h"));
    // Without a source size the frame counts as untrimmed and takes its own width and height. Each
    // side falls back separately.
    original = Size(static_cast<float>(sw.value_or(*w)), static_cast<float>(sh.value_or(*h)));
    if (original.width <= 0 || original.height <= 0 || original.width > kMaxCoordinate ||
        original.height > kMaxCoordinate) {
        return "untrimmed size out of range";
    }
    return std::nullopt;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    auto& s = slot();
    if (!s) s.reset(new SpriteFrameCache());
    return s.get();
}

void SpriteFrameCache::destroyInstance() {
    slot().reset();
}

// Gives the same key that loading stores, the full path, so different spellings that resolve to
// one file match. An unresolved name is used as it stands.
std::string SpriteFrameCache::keyFor(const std::string& plist) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _files.count(keyFor(plist)) > 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, std::string* error) {
    auto fail = [&](const std::string& why) {
        write_log(Log_level::WARNING, Log_area::RENDER, "atlas %s: %s", plist.c_str(), why.c_str());
        if (error) *error = why;
        return false;
    };
    FileUtils* files = FileUtils::getInstance();
    std::string full = files->fullPathForFilename(plist);
    if (full.empty()) return fail("file not found: " + plist);
    if (_files.count(full) > 0) return true;

    std::string text;
    if (!files->getStringFromFile(full, text) || text.empty()) return fail("cannot read " + full);
    // The parser takes a 32-bit length, so a larger text would be cut short by the cast below.
    if (text.size() > std::numeric_limits<uint32_t>::max()) return fail("too large");
    plist_t raw = nullptr;
    plist_from_memory(text.data(), static_cast<uint32_t>(text.size()), &raw);
    // Owns the whole tree and frees it on every return; the nodes fetched from it below are
    // borrowed and must not be freed separately.
    PlistPtr root(raw);
    if (!root || plist_get_node_type(raw) != PLIST_DICT) return fail("not a property list");

    // Without an image entry the description's own name is used: "/ui/menu.plist" leads to
    // "menu.png", which is then looked for in "/ui/".
    std::string image =
        stringOf(plist_dict_get_item(raw, "image"))
            .value_or(replaceExtension(full.substr(directoryOf(full).size()), ".png"));
    if (image.empty()) return fail("no image named");
    std::string image_path = FileUtils::isAbsolutePath(image) ? image : directoryOf(full) + image;
    std::string texture_error;
    Texture2D* texture = TextureCache::getInstance()->addImage(
        image_path, [&](const std::string& detail) { texture_error = detail; });
    if (texture == nullptr) return fail("image: " + texture_error);

    plist_t frames = plist_dict_get_item(raw, "frames");
    if (frames == nullptr || plist_get_node_type(frames) != PLIST_DICT) return fail("no frames");

    std::vector<std::string> names;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(frames, &it);
    while (it != nullptr) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(frames, it, &key, &value);
        // A null key marks the end of the dictionary; the iterator pointer itself does not change,
        // so this is the loop's exit.
        if (key == nullptr) break;
        std::string name(key);
        std::free(key);
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        auto problem = readFrame(value, texture->getPixelsWide(), texture->getPixelsHigh(), rect,
                                 rotated, offset, original);
        if (problem) {
            write_log(Log_level::WARNING, Log_area::RENDER, "atlas %s: frame %s skipped: %s",
                      plist.c_str(), name.c_str(), problem->c_str());
            continue;
        }
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        // Replacing a name also moves its ownership to this description, even if another one added
        // it earlier.
        _frames[name] = Entry{frame, full};
        names.push_back(name);
    }
    std::free(it);
    // Recorded only after the frames are read, so a failed load can be tried again, while skipped
    // frames do not stop the description from counting as loaded.
    _files[full] = std::move(names);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame == nullptr || name.empty()) return;
    // An empty file key matches no loaded description, so removeSpriteFramesFromFile leaves frames
    // added by hand alone.
    _frames[name] = Entry{frame, ""};
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    // The cache keeps the reference; a caller that needs the frame beyond its removal must retain
    // it.
    return it == _frames.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto file = _files.find(keyFor(plist));
    if (file == _files.end()) return;
    for (const auto& name : file->second) {
        auto it = _frames.find(name);
        // The name may since have been removed, or replaced by hand or by another description;
        // only an entry still owned by this file goes.
        if (it != _frames.end() && it->second.file == file->first) _frames.erase(it);
    }
    // Comes last because the loop reads both the name list and the key from this entry.
    _files.erase(file);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    _frames.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Both maps are cleared together; a description left in the second would count as loaded and
    // not be read again.
    _frames.clear();
    _files.clear();
}

}  // namespace engine
