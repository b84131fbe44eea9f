// The Renderer that draws through SDL2's 2D renderer with SDL_RenderGeometry: quads that share
// a texture, blend mode and sampling are batched into one call. World points map to window
// pixels through the view metrics (viewport and scale of the design resolution).
// The header names SDL types only by forward declaration.
#pragma once

#include <unordered_set>
#include <vector>

#include "engine/base/director.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class SdlRenderer : public Renderer, public TextureBackend {
public:
    // `renderer` stays owned by the caller, who must destroy this object first.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    // Clears the target and takes the mapping from world points to pixels for the frame.
    void beginFrame(const ViewMetrics& metrics, const Color4B& clear_color);
    void drawQuad(const TexturedQuad& quad) override;
    void flush() override;
    void endFrame() { flush(); }

    // World point to window pixel (y down) under the current metrics.
    Vec2 toPixels(const Vec2& world) const;

    size_t getDrawCallCount() const { return _draw_calls; }

    void releaseNative(Texture2D* texture, void* handle) override;

private:
    SDL_Texture* nativeFor(Texture2D* texture);
    bool copyWhole(const TexturedQuad& quad, const SDL_Vertex* v, SDL_Texture* native, int blend);

    SDL_Renderer* _renderer;
    ViewMetrics _metrics;
    std::unordered_set<Texture2D*> _made;  // textures holding a copy made here

    // The batch being built.
    SDL_Texture* _batch_texture = nullptr;
    int _batch_blend = -1;
    bool _batch_open = false;
    std::vector<SDL_Vertex> _vertices;  // complete in the .cpp (C++17 allows this)
    std::vector<int> _indices;
    size_t _draw_calls = 0;
    bool _reported_failure = false;
};

}  // namespace engine
