// Puzzle thumbnails drawn on the background worker. PuzzlePreview describes one thumbnail (a
// saved-board text with the puzzle's colours) and renders it into an RGBA8888 buffer with plain
// integer arithmetic; PreviewRequest carries a copy through the worker and wraps the buffer into
// an engine texture on the main thread; AsyncSprite asks for its thumbnail when made and shows it
// when it arrives; AsyncImage wraps the sprite as a layout node.
//
// Only PuzzlePreview::make runs on the worker; it reads its own copy, whose colours were copied
// from the colour table on the main thread, and the screen metrics, which are thread-safe.
// Everything else is main-thread only. Depends on engine/ render and scene, the
// worker, Resources and screen metrics.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "kelo/core/async_task.h"
#include "kelo/ui/node.h"

namespace kelo {

class PuzzlePreview {
public:
    PuzzlePreview() = default;
    // `cells`: one character per cell in row order; from '0' on a cell is filled with the colour
    // at (character - '0') of `colors`; anything else leaves it blank. `colors` are game colour
    // indexes; `line_ratio` is the grid-line width as a share of a cell's width.
    PuzzlePreview(std::string cells, int width, int height, std::vector<int> colors,
                  int preview_size, float line_ratio);
    virtual ~PuzzlePreview() = default;
    PuzzlePreview(const PuzzlePreview&) = default;
    PuzzlePreview& operator=(const PuzzlePreview&) = default;

    // Copies the picture's colours from the colour table (background, lines, the puzzle's
    // colours with their opacity). PreviewRequest does it on the main thread, so the worker
    // reads only its own copy.
    void resolve_colors();
    // Renders into the texture data (resolving the colours first when that was not done). Only
    // the first width x height cells of the text are read; a colour index outside the list
    // leaves its cell blank. Nothing is rendered for a board without cells.
    void make();

    int get_preview_size() const { return _preview_size; }
    // Null until rendered.
    const uint8_t* get_texture_data() const {
        return _texture_data.empty() ? nullptr : _texture_data.data();
    }
    size_t get_texture_data_size() const { return _texture_data.size(); }
    int get_preview_width() const { return _preview_width; }
    int get_preview_height() const { return _preview_height; }

    // The geometry for a board: cell size g, whole line width l, pitch g + l and the picture's
    // size; `screen_min` is the shorter side of the screen.
    struct Geometry {
        int cell = 0;
        float line = 0.0f;  // the line width, with its fraction
        int whole_line = 0;
        int pitch = 0;
        int width = 0;
        int height = 0;
    };
    static Geometry geometry(int width, int height, int preview_size, float line_ratio,
                             int screen_min);

    // a x 2^24 + r x 2^16 + g x 2^8 + b.
    static uint32_t to_color(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Blends `color` (by its alpha) over the rectangle, clipped to the buffer; the result is
    // opaque.
    static void draw_rect(uint32_t* buffer, int buffer_width, int buffer_height, int x, int y,
                          int w, int h, uint32_t color);
    // One grid line of width `line_width` at `position`: its whole part in `color`, and its
    // fraction as a 1-pixel line of that alpha after it (`after`) or before it.
    static void draw_border(uint32_t* buffer, int buffer_width, int buffer_height, int position,
                            float line_width, bool vertical, bool after, uint32_t color);

private:
    std::string _cells;
    int _width = 0;
    int _height = 0;
    std::vector<int> _colors;
    int _preview_size = 0;
    float _line_ratio = 0.0f;
    bool _colors_resolved = false;
    uint32_t _background = 0;
    uint32_t _line = 0;
    std::vector<uint32_t> _palette;  // one per entry of _colors
    std::vector<uint8_t> _texture_data;
    int _preview_width = 0;
    int _preview_height = 0;
};

// Carries a thumbnail through the worker. The texture handed to the callback holds one reference
// that belongs to the receiver.
class PreviewRequest : public AsyncTaskRequest {
public:
    using Callback = std::function<void(engine::Texture2D*)>;

    // A new autoreleased request with copies of both.
    static PreviewRequest* create(const PuzzlePreview& description, const Callback& callback);

    // Worker: renders the copy.
    void process() override;
    // Main thread: with a callback set, wraps the pixels into a texture and hands it over (null
    // when there are no pixels).
    void ready() override;
    // An empty function disarms the request.
    virtual void setCallback(const Callback& callback) { _callback = callback; }

    const PuzzlePreview& get_description() const { return _description; }

private:
    PreviewRequest(const PuzzlePreview& description, const Callback& callback);

    PuzzlePreview _description;
    Callback _callback;
};

// A sprite that shows its thumbnail once the worker has drawn it. It stays invisible: the
// listener scales it and fades it in.
class AsyncSprite : public engine::Sprite {
public:
    using Listener = std::function<void(AsyncSprite*)>;

    // Queues the thumbnail's request at once; autoreleased; null on failure.
    static AsyncSprite* create(const PuzzlePreview& description);
    using engine::Sprite::init;
    bool init(const PuzzlePreview& description);
    ~AsyncSprite() override;

    // Takes the arriving texture (and its reference). Off the scene, or for a null texture,
    // the texture is released and nothing else happens; otherwise it becomes the sprite's
    // texture and the listener is called.
    void changeTexture(engine::Texture2D* texture);
    void setOnTextureChangedListener(const Listener& listener) { _listener = listener; }
    // Release the thumbnail's texture when the sprite leaves the scene.
    void setRemoveTextureOnExit(bool remove) { _remove_texture_on_exit = remove; }
    bool is_pending() const { return static_cast<bool>(_request); }

    // Also drops the pending request and the listener, and releases the thumbnail when asked.
    void onExit() override;

protected:
    AsyncSprite() = default;
    template <class T, class... Args>
    friend T* engine::create(Args&&... args);

private:
    void cancelRequest();
    void releaseOwnedTexture();

    engine::RefPtr<PreviewRequest> _request;
    Listener _listener;
    bool _remove_texture_on_exit = false;
    // The thumbnail's own reference, held until released on exit or at destruction.
    engine::Texture2D* _owned_texture = nullptr;
};

// A layout node holding a thumbnail sprite, centred.
class AsyncImage : public Node {
public:
    static AsyncImage* create(const PuzzlePreview& description);
    using Node::init;
    virtual bool init(const PuzzlePreview& description);

    void onNodeChanged() override;
    void setOnTextureChangedListener(const AsyncSprite::Listener& listener);
    void setRemoveTextureOnExit(bool remove);
    AsyncSprite* get_sprite() const { return _sprite; }

private:
    AsyncSprite* _sprite = nullptr;  // child
};

}  // namespace kelo
