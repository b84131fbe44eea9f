// Fonts for labels: TTF files and system families found through fontconfig, opened per size
// and kept until destroyInstance(). A family resolves to a chain of faces, best first; a
// character missing from one face is drawn with the first later face that has it.
// Main thread only. No SDL or fontconfig types in this header.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct FontFace {
    std::string file;
    int index = 0;  // face inside a collection (.ttc)
};

class FontLibrary {
public:
    static FontLibrary* getInstance();
    // Closes every font (and the TTF library).
    static void destroyInstance();
    ~FontLibrary();

    // The chain of a system family (for example "Helvetica", "sans-serif", "Noto Sans CJK
    // SC"): fontconfig's sort for it, keeping the scalable faces that add coverage. Empty when
    // fontconfig finds nothing. Returns a chain id (>= 0), or -1.
    int chainForFamily(const std::string& family);
    // The chain of a TTF file (full path): the file, then the "sans-serif" chain as fallback
    // for characters the file lacks. -1 when the file cannot be opened.
    int chainForFile(const std::string& path);

    size_t faceCount(int chain) const;
    const FontFace& face(int chain, size_t index) const;
    // The first face of the chain that has `codepoint` (0 when none has it).
    size_t faceFor(int chain, char32_t codepoint, int size);
    bool faceHas(int chain, size_t index, char32_t codepoint, int size);

    // The opened font (a TTF_Font*), or null when it cannot be opened. Sizes are clamped to
    // 1..1000 pixels.
    void* open(int chain, size_t index, int size);

private:
    FontLibrary() = default;
    struct Face {
        FontFace face;
        void* charset = nullptr;  // fontconfig coverage, or null (ask the opened font)
    };
    struct Chain {
        std::vector<Face> faces;
    };
    void* openFace(const FontFace& face, int size);

    std::vector<Chain> _chains;
    std::map<std::string, int> _family_chains;
    std::map<std::string, int> _file_chains;
    std::map<std::string, void*> _open;  // "file#index@size" -> TTF_Font*
    bool _used_fontconfig = false;
};

// The faces of a system family, best first (see FontLibrary::chainForFamily).
std::vector<FontFace> systemFontFaces(const std::string& family);

}  // namespace engine
