// The sprite-frame cache: frames by name, read from atlas descriptions. Main thread only.
//
// An atlas description is an XML property list beside its image:
//   <plist version="1.0"><dict>
//     <key>image</key><string>menu.png</string>      the image, beside the description
//     <key>width</key><integer>1024</integer><key>height</key><integer>512</integer>
//     <key>frames</key><dict>
//       <key>button.png</key><dict>
//         <key>x</key><integer>0</integer><key>y</key><integer>0</integer>  top-left, pixels
//         <key>w</key><integer>64</integer><key>h</key><integer>32</integer>  unrotated size
//         <key>rotated</key><false/>           stored turned 90 degrees clockwise when true
//         <key>offset_x</key><real>0</real><key>offset_y</key><real>0</real>  trimmed centre
//                                              from the untrimmed centre, y up
//         <key>source_w</key><integer>64</integer><key>source_h</key><integer>32</integer>
//       </dict> ...
//     </dict>
//   </dict></plist>
// Depends on engine/render and engine/platform/file_utils.h.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/sprite_frame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Reads a description (found through the search paths) and its image (through the texture
    // store) and adds its frames; a name already present is replaced. A description already
    // read is not read again. False (with the reason in *error) when the description or its
    // image cannot be read; frames that are malformed or lie outside the image are skipped.
    bool addSpriteFramesWithFile(const std::string& plist, std::string* error = nullptr);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // The shared frame, or null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    // Removes the frames that this description added (and still owns).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return _frames.size(); }

private:
    SpriteFrameCache() = default;
    std::string keyFor(const std::string& plist) const;

    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string file;  // the description's key, or "" when added by hand
    };
    std::map<std::string, Entry> _frames;
    std::map<std::string, std::vector<std::string>> _files;  // description -> names it added
};

}  // namespace engine
