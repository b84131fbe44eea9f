#include "engine/render/sdl_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {

bool isOne(BlendFactor f) {
    return f == BlendFactor::ONE;
}

SDL_BlendMode blendModeFor(const BlendFunc& f) {
    if (isOne(f.src) && f.dst == BlendFactor::ZERO) return SDL_BLENDMODE_NONE;
    if ((f.src == BlendFactor::SRC_ALPHA || isOne(f.src)) && isOne(f.dst)) return SDL_BLENDMODE_ADD;
    if ((f.src == BlendFactor::DST_COLOR && f.dst == BlendFactor::ZERO) ||
        (f.src == BlendFactor::ZERO && f.dst == BlendFactor::SRC_COLOR)) {
        return SDL_BLENDMODE_MOD;
    }
    // Straight alpha everywhere: both the straight and the premultiplied pair draw as blending.
    return SDL_BLENDMODE_BLEND;
}

float unit(float v) {
    return std::min(std::max(v, 0.0f), 1.0f);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : _renderer(renderer) {}

SdlRenderer::~SdlRenderer() {
    for (Texture2D* t : _made) {
        auto* native = static_cast<SDL_Texture*>(t->getNativeHandle(this));
        t->dropNativeHandle();
        if (native) SDL_DestroyTexture(native);
    }
}

void SdlRenderer::releaseNative(Texture2D* texture, void* handle) {
    _made.erase(texture);
    if (handle) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
}

SDL_Texture* SdlRenderer::nativeFor(Texture2D* texture) {
    if (auto* native = static_cast<SDL_Texture*>(texture->getNativeHandle(this))) return native;
    const ImageRGBA& image = texture->getImage();
    if (image.empty()) return nullptr;
    SDL_Texture* native = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32,
                                            SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (native == nullptr) {
        write_log(Log_level::ERROR, Log_area::RENDER, "SDL_CreateTexture %dx%d: %s", image.width,
                  image.height, SDL_GetError());
        return nullptr;
    }
    if (SDL_UpdateTexture(native, nullptr, image.pixels.data(), image.width * 4) != 0) {
        write_log(Log_level::ERROR, Log_area::RENDER, "SDL_UpdateTexture: %s", SDL_GetError());
        SDL_DestroyTexture(native);
        return nullptr;
    }
    texture->setNativeHandle(this, native);
    _made.insert(texture);
    return native;
}

void SdlRenderer::beginFrame(const ViewMetrics& metrics, const Color4B& clear_color) {
    _metrics = metrics;
    setVisibleRect(Rect(metrics.visible_origin, metrics.visible_size));
    _draw_calls = 0;
    resetCounters();
    if (SDL_SetRenderDrawColor(_renderer, clear_color.r, clear_color.g, clear_color.b,
                               clear_color.a) != 0 ||
        SDL_RenderSetClipRect(_renderer, nullptr) != 0 || SDL_RenderClear(_renderer) != 0) {
        write_log(Log_level::ERROR, Log_area::RENDER, "SDL_RenderClear: %s", SDL_GetError());
    }
    // Like a GL viewport: nothing is drawn in the bars around the design area.
    const Rect& vp = metrics.viewport;
    if (vp.size.width > 0 && vp.size.height > 0 &&
        (vp.size.width < metrics.frame_size.width || vp.size.height < metrics.frame_size.height)) {
        SDL_Rect clip{static_cast<int>(std::lround(vp.origin.x)),
                      static_cast<int>(std::lround(metrics.frame_size.height - vp.getMaxY())),
                      static_cast<int>(std::lround(vp.size.width)),
                      static_cast<int>(std::lround(vp.size.height))};
        SDL_RenderSetClipRect(_renderer, &clip);
    }
}

Vec2 SdlRenderer::toPixels(const Vec2& world) const {
    float x = _metrics.viewport.origin.x + (world.x - _metrics.visible_origin.x) * _metrics.scale_x;
    float y_up =
        _metrics.viewport.origin.y + (world.y - _metrics.visible_origin.y) * _metrics.scale_y;
    return {x, _metrics.frame_size.height - y_up};
}

void SdlRenderer::drawQuad(const TexturedQuad& quad) {
    Renderer::drawQuad(quad);
    SDL_Texture* native = nullptr;
    float tex_w = 1.0f, tex_h = 1.0f;
    if (quad.texture != nullptr) {
        Texture2D* source = quad.greyscale ? quad.texture->getGreyscaleTexture() : quad.texture;
        native = nativeFor(source);
        if (native == nullptr) return;
        tex_w = static_cast<float>(source->getPixelsWide());
        tex_h = static_cast<float>(source->getPixelsHigh());
        SDL_ScaleMode mode =
            source->isSmoothSampling() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
        SDL_ScaleMode current = SDL_ScaleModeLinear;
        if (SDL_GetTextureScaleMode(native, &current) == 0 && current != mode) {
            flush();
            SDL_SetTextureScaleMode(native, mode);
        }
    }
    int blend = static_cast<int>(blendModeFor(quad.blend));
    if (_batch_open && (native != _batch_texture || blend != _batch_blend)) flush();
    _batch_open = true;
    _batch_texture = native;
    _batch_blend = blend;

    SDL_Color color{quad.color.r, quad.color.g, quad.color.b, quad.color.a};
    SDL_Vertex v[5];
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toPixels(quad.corners[i]);
        v[i].position = SDL_FPoint{p.x, p.y};
        v[i].color = color;
        v[i].tex_coord =
            SDL_FPoint{unit(quad.tex_coords[i].x / tex_w), unit(quad.tex_coords[i].y / tex_h)};
    }
    int base = static_cast<int>(_vertices.size());
    // Corners are bottom-left, bottom-right, top-left, top-right.
    // SDL's software renderer copies two triangles that form an upright rectangle as a
    // rectangle, which loses a texture turned 90 degrees against the screen (rotated frames,
    // nodes turned by a right angle). Such quads go as four triangles around their centre.
    const SDL_FPoint &p0 = v[0].position, &p1 = v[1].position, &p2 = v[2].position,
                     &p3 = v[3].position;
    bool rows_level = p0.y == p1.y && p2.y == p3.y && p0.x == p2.x && p1.x == p3.x;
    bool columns_level = p0.x == p1.x && p2.x == p3.x && p0.y == p2.y && p1.y == p3.y;
    bool uv_swapped = rows_level ? v[0].tex_coord.y != v[1].tex_coord.y
                                 : (columns_level && v[0].tex_coord.x != v[1].tex_coord.x);
    if (rows_level || columns_level) {
        // Upright quads stand on whole pixels: the software renderer cuts a rectangle's origin
        // and size down separately, so two quads that meet between pixels would leave a gap.
        // Corners shared by neighbours round alike, so they still meet.
        for (int i = 0; i < 4; ++i) {
            v[i].position.x = std::round(v[i].position.x);
            v[i].position.y = std::round(v[i].position.y);
        }
        if (v[0].position.x == v[3].position.x || v[0].position.y == v[3].position.y) return;
        if (native != nullptr && !uv_swapped && copyWhole(quad, v, native, blend)) return;
    }
    if ((rows_level || columns_level) && uv_swapped) {
        v[4] = v[0];
        v[4].position = SDL_FPoint{(p0.x + p3.x) * 0.5f, (p0.y + p3.y) * 0.5f};
        v[4].tex_coord = SDL_FPoint{(v[0].tex_coord.x + v[3].tex_coord.x) * 0.5f,
                                    (v[0].tex_coord.y + v[3].tex_coord.y) * 0.5f};
        for (const SDL_Vertex& vertex : v) _vertices.push_back(vertex);
        const int fan[12] = {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0};
        for (int k : fan) _indices.push_back(base + k);
        return;
    }
    for (int i = 0; i < 4; ++i) _vertices.push_back(v[i]);
    const int order[6] = {0, 1, 2, 2, 1, 3};
    for (int k : order) _indices.push_back(base + k);
}

// An upright quad whose texture part lies on whole texels is copied as a rectangle with its
// exact texel rectangle. Left to SDL_RenderGeometry, the software renderer recovers that
// rectangle from the normalised texture points and may cut it a texel short (11.9999 becomes
// 11), which shows a neighbouring slice's texel column along a seam.
bool SdlRenderer::copyWhole(const TexturedQuad& quad, const SDL_Vertex* v, SDL_Texture* native,
                            int blend) {
    float texel[4][2];
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 2; ++k) {
            const float t = k == 0 ? quad.tex_coords[i].x : quad.tex_coords[i].y;
            const float whole = std::round(t);
            if (std::fabs(t - whole) > 1e-3f) return false;
            texel[i][k] = whole;
        }
    }
    // Which picture edge runs along the screen's x axis: bottom-left to bottom-right when the
    // quad stands upright, bottom-left to top-left when it is turned by a right angle.
    const int across = v[0].position.y == v[1].position.y ? 1 : 2;
    const int down = across == 1 ? 2 : 1;
    const float px = v[across].position.x - v[0].position.x;
    const float py = v[down].position.y - v[0].position.y;
    const float tu = texel[across][0] - texel[0][0];
    const float tv = texel[down][1] - texel[0][1];
    if (texel[across][1] != texel[0][1] || texel[down][0] != texel[0][0] || tu == 0 || tv == 0) {
        return false;
    }
    const SDL_Rect src{static_cast<int>(std::min(texel[0][0], texel[across][0])),
                       static_cast<int>(std::min(texel[0][1], texel[down][1])),
                       static_cast<int>(std::fabs(tu)), static_cast<int>(std::fabs(tv))};
    const SDL_FRect dst{std::min(v[0].position.x, v[0].position.x + px),
                        std::min(v[0].position.y, v[0].position.y + py), std::fabs(px),
                        std::fabs(py)};
    int flip = SDL_FLIP_NONE;
    if ((px < 0) != (tu < 0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((py < 0) != (tv < 0)) flip |= SDL_FLIP_VERTICAL;

    flush();
    SDL_SetTextureBlendMode(native, static_cast<SDL_BlendMode>(blend));
    SDL_SetTextureColorMod(native, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(native, quad.color.a);
    if (SDL_RenderCopyExF(_renderer, native, &src, &dst, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip)) != 0 &&
        !_reported_failure) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "SDL_RenderCopyExF: %s", SDL_GetError());
        _reported_failure = true;
    }
    SDL_SetTextureColorMod(native, 255, 255, 255);
    SDL_SetTextureAlphaMod(native, 255);
    ++_draw_calls;
    return true;
}

void SdlRenderer::flush() {
    if (!_batch_open || _vertices.empty()) {
        _batch_open = false;
        return;
    }
    auto mode = static_cast<SDL_BlendMode>(_batch_blend);
    if (_batch_texture != nullptr) {
        SDL_SetTextureBlendMode(_batch_texture, mode);
    } else {
        SDL_SetRenderDrawBlendMode(_renderer, mode);
    }
    if (SDL_RenderGeometry(_renderer, _batch_texture, _vertices.data(),
                           static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size())) != 0) {
        if (!_reported_failure) {
            write_log(Log_level::ERROR, Log_area::RENDER, "SDL_RenderGeometry: %s", SDL_GetError());
            _reported_failure = true;
        }
    }
    ++_draw_calls;
    _vertices.clear();
    _indices.clear();
    _batch_open = false;
}

}  // namespace engine
