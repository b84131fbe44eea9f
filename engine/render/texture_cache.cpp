/*
 * Hands out one shared copy of each image through a lazily made singleton. addImage resolves a
 * name to its full path, loads the image if that path is new and stores it there. The map holds a
 * reference to each texture, and callers get plain pointers, so one who keeps a texture past its
 * removal must retain it.
 */
#include "engine/render/texture_cache.h"

#include <memory>

#include "engine/base/log.h"
#include "engine/platform/file_utils.h"

namespace engine {

namespace {
std::unique_ptr<TextureCache>& slot() {
    static std::unique_ptr<TextureCache> instance;
    return instance;
}
}  // namespace

TextureCache* TextureCache::getInstance() {
    auto& s = slot();
    if (!s) s.reset(new TextureCache());
    return s.get();
}

void TextureCache::destroyInstance() {
    slot().reset();
}

std::string TextureCache::keyForFile(const std::string& path) const {
    if (path.empty()) return "";
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path, const FailureCallback& on_failure) {
    auto fail = [&](const std::string& detail) -> Texture2D* {
        write_log(Log_level::WARNING, Log_area::RENDER, "texture: %s", detail.c_str());
        if (on_failure) on_failure(detail);
        return nullptr;
    };
    if (path.empty()) return fail("empty file name");
    auto direct = _textures.find(path);
    // A stored key, such as one given to addTexture, matches here without any file lookup.
    if (direct != _textures.end()) return direct->second.get();
    std::string key = keyForFile(path);
    if (key.empty()) return fail("file not found: " + path);
    auto found = _textures.find(key);
    if (found != _textures.end()) return found->second.get();

    RefPtr<Texture2D> texture;
    {
        auto* t = new Texture2D();
        texture = t;
        // The RefPtr now holds its own reference, so the one from `new` is given up; a failed load
        // then frees the texture on return.
        t->release();
    }
    std::string error;
    if (!texture->initWithImageFile(key, &error)) return fail(error);
    // Only a loaded texture is stored, so a failed name is tried afresh next time.
    _textures[key] = texture;
    return texture.get();
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    if (texture == nullptr || key.empty()) return;
    _textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = _textures.find(key);
    if (it != _textures.end()) return it->second.get();
    std::string full = keyForFile(key);
    if (full.empty()) return nullptr;
    it = _textures.find(full);
    return it == _textures.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (_textures.erase(key) > 0) return;
    std::string full = keyForFile(key);
    if (!full.empty()) _textures.erase(full);
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.get() == texture) {
            // The scan goes on after a match, as addTexture can store one texture under several
            // keys.
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

}  // namespace engine
