/*
 * Draws a puzzle board thumbnail pixel by pixel and brings it to the screen as a sprite. A request
 * copies the description and its colours on the main thread, the worker renders that copy into
 * bytes, and back on the main thread the bytes become a texture handed to the sprite through a
 * callback. The callback holds a bare pointer to the sprite, so the sprite must disarm its request
 * before it leaves the scene or dies. One texture reference travels with the callback; the sprite
 * keeps it, or releases it when it is not running.
 */
#include "kelo/ui/puzzle_preview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kelo/core/base/singleton.h"
#include "kelo/core/native/screen.h"
#include "kelo/core/resources.h"

namespace kelo {

namespace {

uint32_t opaque(const engine::Color3B& c) {
    return PuzzlePreview::to_color(c.r, c.g, c.b, 255);
}

// The line ratio arrives as a float (0.08 is 0.0799999982): whole numbers are taken with a
// tolerance far below a pixel, so that 10 x 0.08 gives a fraction of 0.8 and 25 x 0.08 two
// whole pixels.
constexpr double kNoise = 1e-6;
int whole_part(double x) {
    return static_cast<int>(std::floor(x + kNoise));
}
int rounded_up(double x) {
    return static_cast<int>(std::ceil(x - kNoise));
}

}  // namespace

// ---- PuzzlePreview ---------------------------------------------------------------------------

PuzzlePreview::PuzzlePreview(std::string cells, int width, int height, std::vector<int> colors,
                             int preview_size, float line_ratio)
    : _cells(std::move(cells)),
      _width(width),
      _height(height),
      _colors(std::move(colors)),
      _preview_size(preview_size),
      _line_ratio(line_ratio) {}

uint32_t PuzzlePreview::to_color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
           (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

PuzzlePreview::Geometry PuzzlePreview::geometry(int width, int height, int preview_size,
                                                float line_ratio, int screen_min) {
    Geometry g;
    // The all-zero result is what make() tests to render nothing.
    if (width <= 0 || height <= 0) return g;
    const double m = std::max(width, height);
    const double r = line_ratio;
    double c = preview_size / (std::ceil(m / 5.0) * r + m * (r + 1.0));
    // The floor of 2 comes before the screen cap, so a very small screen can still push the cell
    // below it; the later check keeps it at 1 or more.
    if (!(c >= 2.0)) c = 2.0;  // also for a non-finite size
    g.cell = rounded_up(std::min(c, screen_min / 48.0));
    if (g.cell < 1) g.cell = 1;
    g.line = static_cast<float>(g.cell * r);
    g.whole_line = whole_part(g.cell * r);
    g.pitch = g.cell + g.whole_line;
    g.width = g.whole_line * static_cast<int>(std::ceil(width / 5.0)) + width * g.pitch;
    g.height = g.whole_line * static_cast<int>(std::ceil(height / 5.0)) + height * g.pitch;
    return g;
}

void PuzzlePreview::draw_rect(uint32_t* buffer, int buffer_width, int buffer_height, int x, int y,
                              int w, int h, uint32_t color) {
    if (buffer == nullptr) return;
    // The rectangle is half open, so x + w itself is not painted. Callers rely on the clipping,
    // since a faint line may be asked for at -1.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, buffer_width), y1 = std::min(y + h, buffer_height);
    if (x0 >= x1 || y0 >= y1) return;
    const double a = ((color >> 24) & 0xff) / 255.0;
    const int cr = static_cast<int>(((color >> 16) & 0xff) * a);
    const int cg = static_cast<int>(((color >> 8) & 0xff) * a);
    const int cb = static_cast<int>((color & 0xff) * a);
    uint32_t last_old = 0, last_new = 0;
    bool have_last = false;
    for (int row = y0; row < y1; ++row) {
        uint32_t* p = buffer + static_cast<size_t>(row) * buffer_width;
        for (int col = x0; col < x1; ++col) {
            const uint32_t old = p[col];
            // Neighbouring pixels are often equal, so the blend is recomputed only when the old
            // colour differs from the previous one.
            if (!have_last || old != last_old) {
                const int r = static_cast<int>(cr + ((old >> 16) & 0xff) * (1.0 - a));
                const int g = static_cast<int>(cg + ((old >> 8) & 0xff) * (1.0 - a));
                const int b = static_cast<int>(cb + (old & 0xff) * (1.0 - a));
                last_old = old;
                last_new = to_color(static_cast<uint8_t>(std::min(r, 255)),
                                    static_cast<uint8_t>(std::min(g, 255)),
                                    static_cast<uint8_t>(std::min(b, 255)), 255);
                have_last = true;
            }
            p[col] = last_new;
        }
    }
}

// A width of 0.8 has no whole part and becomes one pixel of alpha 204; a width of 2 paints two
// solid pixels and no faint one.
void PuzzlePreview::draw_border(uint32_t* buffer, int buffer_width, int buffer_height, int position,
                                float line_width, bool vertical, bool after, uint32_t color) {
    const int whole = whole_part(line_width);
    const double fraction = std::max(0.0, line_width - static_cast<double>(whole));
    const int extent = vertical ? buffer_width : buffer_height;
    auto line = [&](int at, int thickness, uint32_t c) {
        if (vertical) {
            draw_rect(buffer, buffer_width, buffer_height, at, 0, thickness, buffer_height, c);
        } else {
            draw_rect(buffer, buffer_width, buffer_height, 0, at, buffer_width, thickness, c);
        }
    };
    if (whole > 0) line(position, whole, color);
    // The same tolerance on the 0-255 scale.
    const uint32_t alpha =
        static_cast<uint32_t>(std::clamp(whole_part(fraction * 255.0 + 255 * kNoise), 0, 255));
    if (alpha > 0) {
        const uint32_t faint = (color & 0x00ffffffu) | (alpha << 24);
        // Without room after the line, the faint pixel goes before it, which keeps a line near the
        // far edge inside the picture.
        if (after && position + whole + 1 < extent) {
            line(position + whole, 1, faint);
        } else {
            line(position - 1, 1, faint);
        }
    }
}

void PuzzlePreview::resolve_colors() {
    Resources* resources = t_singleton<Resources>::i();
    _background = opaque(resources->getColorData(3).color);
    _line = opaque(resources->getColorData(4).color);
    _palette.clear();
    _palette.reserve(_colors.size());
    for (int index : _colors) {
        const ColorData data = resources->get_game_color(index);
        // Clamped before scaling so that the result fits a byte: 50 gives 127, and 150 counts as
        // 100 and gives 255.
        const int opacity = std::clamp(data.opacity, 0, 100);
        _palette.push_back(to_color(data.color.r, data.color.g, data.color.b,
                                    static_cast<uint8_t>(opacity * 255 / 100)));
    }
    _colors_resolved = true;
}

void PuzzlePreview::make() {
    // Cleared first, so a board without cells leaves get_texture_data() null, even after an
    // earlier render.
    _texture_data.clear();
    _preview_width = _preview_height = 0;
    const Geometry geo = geometry(_width, _height, _preview_size, _line_ratio, screen::getMin());
    if (geo.width <= 0 || geo.height <= 0) return;

    if (!_colors_resolved) resolve_colors();
    const std::vector<uint32_t>& palette = _palette;
    const uint32_t line_color = _line;
    const int bw = geo.width, bh = geo.height;
    std::vector<uint32_t> pixels(static_cast<size_t>(bw) * bh, _background);

    const int l = geo.whole_line, p = geo.pitch;
    // The first pass draws the vertical lines, the second the horizontal ones.
    for (int pass = 0; pass < 2; ++pass) {
        const bool vertical = pass == 0;
        const int count = vertical ? _width : _height;
        int at = 0;
        for (int i = 0; i < count; ++i) {
            if (i % 5 == 0 && i != 0) {
                draw_border(pixels.data(), bw, bh, at, geo.line, vertical, false, line_color);
                at += l;
            }
            draw_border(pixels.data(), bw, bh, at, geo.line, vertical, true, line_color);
            at += p;
        }
        // The closing line puts its faint pixel before it: with no whole part, the position
        // already equals the picture's width or height.
        draw_border(pixels.data(), bw, bh, at, geo.line, vertical, false, line_color);
    }

    // A text shorter than the board leaves the remaining cells blank.
    const size_t cells = std::min(_cells.size(), static_cast<size_t>(_width) * _height);
    for (size_t i = 0; i < cells; ++i) {
        const char ch = _cells[i];
        if (ch < '0') continue;
        const size_t color = static_cast<size_t>(ch - '0');
        if (color >= palette.size()) continue;
        const int column = static_cast<int>(i % _width), row = static_cast<int>(i / _width);
        const int x = column * p + (column / 5) * l;
        const int y = row * p + (row / 5) * l;
        const int w = geo.cell + l * (column % 5 == 4 ? 2 : 1);
        const int h = geo.cell + l * (row % 5 == 4 ? 2 : 1);
        draw_rect(pixels.data(), bw, bh, x, y, w, h, palette[color]);
    }

    _texture_data.resize(pixels.size() * 4);
    uint8_t* out = _texture_data.data();
    // Shifts put the bytes in red, green, blue, alpha order whatever the machine's byte order.
    for (uint32_t px : pixels) {
        *out++ = static_cast<uint8_t>(px >> 16);
        *out++ = static_cast<uint8_t>(px >> 8);
        *out++ = static_cast<uint8_t>(px);
        *out++ = 255;
    }
    _preview_width = bw;
    _preview_height = bh;
}

// ---- PreviewRequest ---------------------------------------------------------------------------

PreviewRequest::PreviewRequest(const PuzzlePreview& description, const Callback& callback)
    : _description(description), _callback(callback) {
    // Resolved here so that make() finds the colours ready and does not reach for Resources on the
    // worker.
    _description.resolve_colors();
}

PreviewRequest* PreviewRequest::create(const PuzzlePreview& description, const Callback& callback) {
    auto* request = new (std::nothrow) PreviewRequest(description, callback);
    if (request != nullptr) request->autorelease();
    return request;
}

void PreviewRequest::process() {
    _description.make();
}

void PreviewRequest::ready() {
    // Checked before a texture is made, because without a receiver nobody would release it.
    if (!_callback) return;
    engine::Texture2D* texture = nullptr;
    if (const uint8_t* data = _description.get_texture_data()) {
        texture = new (std::nothrow) engine::Texture2D();
        const int w = _description.get_preview_width(), h = _description.get_preview_height();
        if (texture != nullptr && !texture->initWithRGBA8888(
                                      data, _description.get_texture_data_size(), w, h,
                                      engine::Size(static_cast<float>(w), static_cast<float>(h)))) {
            texture->release();
            texture = nullptr;
        }
    }
    // Held while the callback runs: it may drop the last other reference to this request.
    engine::RefPtr<PreviewRequest> keep(this);
    // A copy is run, since the callback may call setCallback() and so destroy the function being
    // executed.
    Callback callback = _callback;
    callback(texture);
}

// ---- AsyncSprite ---------------------------------------------------------------------------

AsyncSprite* AsyncSprite::create(const PuzzlePreview& description) {
    return engine::create<AsyncSprite>(description);
}

bool AsyncSprite::init(const PuzzlePreview& description) {
    if (!engine::Sprite::init()) return false;
    setVisible(false);
    const float size = static_cast<float>(description.get_preview_size());
    // A square of the requested size stands in until the picture arrives; AsyncImage takes its
    // default size from it.
    setContentSize(engine::Size(size, size));
    _request = PreviewRequest::create(
        description, [this](engine::Texture2D* texture) { changeTexture(texture); });
    if (!_request) return false;
    t_singleton<AsyncTask>::i()->addRequest(_request.get());
    return true;
}

AsyncSprite::~AsyncSprite() {
    // A sprite freed before it ever left a scene must not be called back.
    cancelRequest();
    releaseOwnedTexture();
}

void AsyncSprite::cancelRequest() {
    if (!_request) return;
    // This reference keeps the request alive after the member is reset, until its callback is
    // emptied. If ready() is still called later, it returns at once and does not touch the sprite.
    engine::RefPtr<PreviewRequest> request = _request;
    _request.reset();
    if (t_singleton<AsyncTask>::exists()) t_singleton<AsyncTask>::i()->removeRequest(request.get());
    request->setCallback({});
}

void AsyncSprite::releaseOwnedTexture() {
    if (_owned_texture == nullptr) return;
    engine::Texture2D* texture = _owned_texture;
    // Cleared before the release, so a repeated call from onExit(), changeTexture() or the
    // destructor does nothing.
    _owned_texture = nullptr;
    texture->release();
}

void AsyncSprite::changeTexture(engine::Texture2D* texture) {
    // The request is finished even when no texture came, so is_pending() turns false in every
    // case.
    _request.reset();
    if (texture == nullptr) return;
    // init() queues the only request, so the sprite has to be running when its thumbnail arrives
    // in order to show it.
    if (!isRunning()) {
        // Nobody else holds an undelivered thumbnail.
        texture->release();
        return;
    }
    releaseOwnedTexture();
    _owned_texture = texture;
    setTexture(texture);
    const engine::Size size = texture->getContentSize();
    setTextureRect(engine::Rect(0, 0, size.width, size.height));
    if (_listener) {
        // The listener may take the sprite off the scene, where onExit() clears the member; the
        // copy and the extra reference keep both alive until the call returns.
        Listener listener = _listener;
        engine::RefPtr<AsyncSprite> keep(this);
        listener(this);
    }
}

void AsyncSprite::onExit() {
    engine::Sprite::onExit();
    if (_remove_texture_on_exit) releaseOwnedTexture();
    // A listener does not survive leaving the scene and has to be set again after that.
    _listener = nullptr;
    cancelRequest();
}

// ---- AsyncImage ---------------------------------------------------------------------------

AsyncImage* AsyncImage::create(const PuzzlePreview& description) {
    return engine::create<AsyncImage>(description);
}

bool AsyncImage::init(const PuzzlePreview& description) {
    if (!Node::init()) return false;
    _sprite = AsyncSprite::create(description);
    if (_sprite == nullptr) return false;
    _sprite->setCascadeOpacityEnabled(true);
    addChild(_sprite);
    // Also queues the node, and the layout pass then centres the sprite through onNodeChanged().
    // The default size stays at the requested one even if the picture comes out larger.
    setDefaultSize(_sprite->getContentSize());
    return true;
}

void AsyncImage::onNodeChanged() {
    if (_sprite == nullptr) return;
    const engine::Size& size = getContentSize();
    _sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void AsyncImage::setOnTextureChangedListener(const AsyncSprite::Listener& listener) {
    if (_sprite != nullptr) _sprite->setOnTextureChangedListener(listener);
}

void AsyncImage::setRemoveTextureOnExit(bool remove) {
    if (_sprite != nullptr) _sprite->setRemoveTextureOnExit(remove);
}

}  // namespace kelo
