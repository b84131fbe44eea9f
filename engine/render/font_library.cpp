/*
 * Builds ordered lists of font faces, called chains, and opens faces from them at requested sizes.
 * chainForFamily() gets its list from fontconfig, and chainForFile() puts one font file ahead of
 * the sans-serif list; both return an index into _chains, or -1. Callers pass that index to
 * faceFor() to find a face that covers a character, then to open() for an SDL_ttf font. Lookups
 * and opened fonts are cached, failures included, and the library owns them until
 * destroyInstance().
 */
#include "engine/render/font_library.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "engine/base/log.h"

namespace engine {

namespace {

std::unique_ptr<FontLibrary>& slot() {
    static std::unique_ptr<FontLibrary> instance;
    return instance;
}

// Lives as long as the program, so face() can return a reference even for an invalid chain or
// index.
const FontFace kNoFace{};
// A comma separates family names in a fontconfig pattern, so this parses as one pattern with
// several families in order of preference.
const char* const kSystemFontPattern =
    "Helvetica,Noto Sans,Noto Sans Arabic,Noto Sans Hebrew,Noto Sans CJK SC";

// Sizes are held to 1..1000: 0 becomes 1 and 5000 becomes 1000.
int clampSize(int size) {
    return std::min(std::max(size, 1), 1000);
}

bool ensureTtf() {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        write_log(Log_level::ERROR, Log_area::RENDER, "TTF_Init: %s", TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

FontLibrary* FontLibrary::getInstance() {
    auto& s = slot();
    if (!s) s.reset(new FontLibrary());
    return s.get();
}

void FontLibrary::destroyInstance() {
    slot().reset();
}

FontLibrary::~FontLibrary() {
    // Fonts are closed before TTF_Quit() and charsets released before FcFini(), since each library
    // must still be running to free its objects. Null entries are opens that failed.
    for (auto& entry : _open) {
        if (entry.second) TTF_CloseFont(static_cast<TTF_Font*>(entry.second));
    }
    for (auto& chain : _chains) {
        for (auto& face : chain.faces) {
            if (face.charset) FcCharSetDestroy(static_cast<FcCharSet*>(face.charset));
        }
    }
    if (TTF_WasInit() > 0) TTF_Quit();
    if (_used_fontconfig) FcFini();
}

int FontLibrary::chainForFamily(const std::string& family) {
    auto known = _family_chains.find(family);
    if (known != _family_chains.end()) return known->second;

    Chain chain;
    if (FcInit()) {
        _used_fontconfig = true;
        std::string name = family;
        // The system font: Noto faces first, so Arabic, Hebrew and CJK text finds a Noto face.
        if (SDL_strcasecmp(family.c_str(), "Helvetica") == 0) name = kSystemFontPattern;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name.c_str()));
        if (pattern != nullptr) {
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            // FcTrue trims the sorted list, dropping fonts that add no characters beyond those of
            // the fonts ahead of them.
            FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
            if (set != nullptr) {
                for (int i = 0; i < set->nfont; ++i) {
                    FcPattern* font = set->fonts[i];
                    FcChar8* file = nullptr;
                    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
                        continue;
                    // Starts as true so that a font without this property is accepted; only one
                    // marked as not scalable is skipped.
                    FcBool scalable = FcTrue;
                    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch &&
                        !scalable) {
                        continue;
                    }
                    int index = 0;
                    FcPatternGetInteger(font, FC_INDEX, 0, &index);
                    FcCharSet* charset = nullptr;
                    Face face;
                    // The path is copied into a string because fontconfig's pointer belongs to the
                    // set destroyed after the loop.
                    face.face.file = reinterpret_cast<const char*>(file);
                    face.face.index = index;
                    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch &&
                        charset) {
                        // Takes a reference of its own, which keeps the charset alive past the set
                        // and is given back in the destructor.
                        face.charset = FcCharSetCopy(charset);
                    }
                    chain.faces.push_back(std::move(face));
                }
                FcFontSetDestroy(set);
            }
            FcPatternDestroy(pattern);
        }
    }
    if (chain.faces.empty()) {
        write_log(Log_level::WARNING, Log_area::RENDER, "font: no system font for \"%s\"",
                  family.c_str());
        // The failure is remembered, so the search and its warning happen once per family.
        _family_chains[family] = -1;
        return -1;
    }
    _chains.push_back(std::move(chain));
    int id = static_cast<int>(_chains.size()) - 1;
    _family_chains[family] = id;
    return id;
}

int FontLibrary::chainForFile(const std::string& path) {
    auto known = _file_chains.find(path);
    if (known != _file_chains.end()) return known->second;
    FontFace file_face{path, 0};
    // A trial open at size 16 proves the file is a usable font. It stays in the open-font cache.
    if (path.empty() || openFace(file_face, 16) == nullptr) {
        _file_chains[path] = -1;
        return -1;
    }
    Chain chain;
    // A null charset marks a face whose coverage must be asked from the font itself; see
    // faceHas().
    chain.faces.push_back(Face{file_face, nullptr});
    int fallback = chainForFamily("sans-serif");
    if (fallback >= 0) {
        for (const Face& f : _chains[fallback].faces) {
            // Each copied face needs its own charset reference, because the destructor releases
            // one per face in every chain.
            Face copy{f.face,
                      f.charset ? FcCharSetCopy(static_cast<FcCharSet*>(f.charset)) : nullptr};
            chain.faces.push_back(copy);
        }
    }
    _chains.push_back(std::move(chain));
    int id = static_cast<int>(_chains.size()) - 1;
    _file_chains[path] = id;
    return id;
}

size_t FontLibrary::faceCount(int chain) const {
    // The -1 of a failed lookup yields 0 here, so the index checks in face(), faceHas() and open()
    // reject bad chains as well.
    if (chain < 0 || chain >= static_cast<int>(_chains.size())) return 0;
    return _chains[chain].faces.size();
}

const FontFace& FontLibrary::face(int chain, size_t index) const {
    if (index >= faceCount(chain)) return kNoFace;
    return _chains[chain].faces[index].face;
}

bool FontLibrary::faceHas(int chain, size_t index, char32_t codepoint, int size) {
    if (index >= faceCount(chain)) return false;
    const Face& f = _chains[chain].faces[index];
    // With a charset, coverage is answered without opening the font, and size plays no part.
    if (f.charset != nullptr)
        return FcCharSetHasChar(static_cast<FcCharSet*>(f.charset), codepoint);
    auto* font = static_cast<TTF_Font*>(open(chain, index, size));
    return font != nullptr && TTF_GlyphIsProvided32(font, codepoint) != 0;
}

size_t FontLibrary::faceFor(int chain, char32_t codepoint, int size) {
    size_t n = faceCount(chain);
    for (size_t i = 0; i < n; ++i) {
        if (faceHas(chain, i, codepoint, size)) return i;
    }
    // Face 0 is also the answer when no face covers the character or the chain is empty; in the
    // empty case open() then returns null.
    return 0;
}

void* FontLibrary::open(int chain, size_t index, int size) {
    if (index >= faceCount(chain)) return nullptr;
    return openFace(_chains[chain].faces[index].face, size);
}

void* FontLibrary::openFace(const FontFace& face, int size) {
    size = clampSize(size);
    // The key uses the clamped size, as in "a.ttf#0@16", so requests for sizes 0 and 1 share one
    // font.
    std::string key = face.file + "#" + std::to_string(face.index) + "@" + std::to_string(size);
    auto it = _open.find(key);
    if (it != _open.end()) return it->second;
    // This failure is not cached, so a later call tries to start SDL_ttf again.
    if (!ensureTtf()) return nullptr;
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), size, face.index);
    if (font == nullptr) {
        write_log(Log_level::WARNING, Log_area::RENDER, "TTF_OpenFontIndex %s: %s",
                  face.file.c_str(), TTF_GetError());
    }
    // A null result is stored too, so a broken file is tried and logged once per size.
    _open[key] = font;
    return font;
}

std::vector<FontFace> systemFontFaces(const std::string& family) {
    FontLibrary* library = FontLibrary::getInstance();
    int chain = library->chainForFamily(family);
    std::vector<FontFace> out;
    // An unknown family has chain -1 and a face count of 0, which gives an empty list.
    for (size_t i = 0; i < library->faceCount(chain); ++i) out.push_back(library->face(chain, i));
    return out;
}

}  // namespace engine
