// The texture store: images loaded once by file name and shared. Main thread only.
// Depends on engine/render/texture2d.h and engine/platform/file_utils.h.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/base/ref.h"
#include "engine/render/texture2d.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();
    // Drops every stored texture (sprites keep theirs alive). For tests and shutdown.
    static void destroyInstance();

    using FailureCallback = std::function<void(const std::string& detail)>;

    // Loads the image (a name found through the search paths, or a full path) and keeps it
    // under its full path. A stored texture is returned without loading again.
    // On failure returns null and calls `on_failure` with what went wrong (file not found,
    // cannot decode).
    Texture2D* addImage(const std::string& path, const FailureCallback& on_failure = {});
    // Stores a texture made elsewhere under `key` (replacing what was there).
    void addTexture(Texture2D* texture, const std::string& key);

    // Keys are the names given to addImage; they resolve the same way.
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

    // The key a file name is stored under ("" when the file does not exist).
    std::string keyForFile(const std::string& path) const;

private:
    TextureCache() = default;
    std::map<std::string, RefPtr<Texture2D>> _textures;
};

}  // namespace engine
