/*
 * Shows two kinds of passing message: a Toast bubble that fades in and hides itself after a delay,
 * and a Notification strip that slides down from its parent's top edge. A toast is driven by
 * SHOW_TOAST_ID events, whose data is a localization key; the listener hands it to set_string,
 * which starts the fade and the hide timer. A notification is filled first through set_node or
 * set_string, then moved by show and hide. Its _shown flag tells updateNode where the strip
 * belongs when a layout pass interrupts a slide.
 */
#include "kelo/ui/toast.h"

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/actions/actions.h"
#include "kelo/core/base/logger.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/native/environment.h"
#include "kelo/core/native/screen.h"
#include "kelo/ui/actions.h"

namespace kelo {

// ---- Toast ------------------------------------------------------------------------------------

const std::string Toast::SHOW_TOAST_ID = "show_toast";
const std::string Toast::HIDE_KEY = "hide_toast";

Toast* Toast::create() {
    // The bubble picture must be installed beforehand; where asserts are compiled out, the caller
    // gets null and has to check for it.
    if (!get_default_sprite_9_function) {
        logger::addEvent(__PRETTY_FUNCTION__, "no bubble picture");
        assert(!"the toast's bubble is installed before the toast is made");
        return nullptr;
    }
    return engine::create<Toast>();
}

bool Toast::init() {
    if (!get_default_sprite_9_function || !Node::init()) return false;
    if (Image* bubble = Image::create(get_default_sprite_9_function().get_sprite())) {
        bubble->setRelativePositionByParent(0.5f, 0.5f);
        bubble->setRelativeSizeByParent(1.0f, 1.0f);
        bubble->setScale(0.5f);
        addChild(bubble);
    }
    _text = Text::create("Toast", 18, 0.0f, Text::FONT_BY_LANGUAGE);
    if (_text == nullptr) return false;
    _text->setColor(engine::Color3B::WHITE);
    _text->setRelativePositionByParent(0.5f, 0.5f);
    addChild(_text);

    // Starting hidden matters: set_string runs the fade-in only when the toast is not visible.
    setVisible(false);
    setRelativePositionByParent(0.5f, 0.25f);
    setRelativeSizeByNode(_text, engine::Size(0.0f, 4.5f));
    setRelativeSizeByParent(3.0f, 0.0f);

    // Added last, so a failed init leaves no listener behind. The lambda holds a bare `this`,
    // which is why the destructor must remove it.
    _listener =
        t_singleton<EventManager>::i()->add_listener(SHOW_TOAST_ID, [this](const value& data) {
            // A std::exception from reading the data as a string or from showing it is logged here
            // and does not reach the event manager.
            try {
                const std::string& key = data;
                set_string(key);
            } catch (const std::exception& e) {
                logger::addEvent(__PRETTY_FUNCTION__, e.what());
            }
        });
    return true;
}

Toast::~Toast() {
    // At shutdown the event manager may already be gone, so its existence is tested before it is
    // used.
    if (_listener && t_singleton<EventManager>::exists()) {
        t_singleton<EventManager>::i()->remove_listener(_listener);
    }
}

void Toast::set_string(const std::string& key) {
    if (_text != nullptr) _text->setString(key);
    if (!isVisible()) {
        stopAllActions();
        runAction(ShowAndFadeTo::create(consts::ANIMATION_DURATION, 200, true));
    }
    // Dropping the pending hide restarts the 2 second wait, so the timer of an earlier message
    // does not cut off the new one.
    unschedule(HIDE_KEY);
    schedule(
        [this](float) {
            // A run that finds the toast already hidden does nothing.
            if (!isVisible()) return;
            stopAllActions();
            runAction(FadeOutAndHide::create(consts::ANIMATION_DURATION));
        },
        2.0f, 1, 0.0f, HIDE_KEY);
}

// ---- Notification -------------------------------------------------------------------------------

const std::string Notification::CONTENT_NODE_NAME = "content_node";

Notification::Notification() = default;

Notification::~Notification() {
    if (getParent() != nullptr) {
        // The parent's reference is dropped here; the singleton's own one is this deletion.
        retain();
        removeFromParentAndCleanup(true);
    }
}

bool Notification::init() {
    if (!Node::init()) return false;
    if (get_default_paper_function) {
        _paper = Image::create(get_default_paper_function().get_frame());
        if (_paper != nullptr) {
            _paper->setTiled(true, 0);
            _paper->setRelativePositionByParent(0.5f, 0.5f);
            _paper->setRelativeSizeByParent(0.0f, 1.0f);
            addChild(_paper);
        }
    }
    if (get_default_paper_header_function) {
        _header = Image::create(get_default_paper_header_function().get_frame());
        if (_header != nullptr) {
            _header->setRotation(180.0f);
            _header->setRelativePositionByParent(0.5f, 0.0f);
            addChild(_header);
        }
    }
    setVisible(false);
    // With the anchor on the top edge, y equal to the parent's height is fully shown, and y higher
    // by the strip's own height is out of view.
    setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    float x = 1.0f;
    if (environment::get_hud_dpi() > 0) {
        x = std::min(static_cast<float>(environment::getDpi()) / environment::get_hud_dpi(), 1.0f);
    }
    // Only half of the shortfall in density is applied: a dpi of 160 against a HUD dpi of 320
    // gives x = 0.5 and a scale of 0.75.
    setScale(x + (1.0f - x) * 0.5f);
    setRelativePositionByParent(0.5f, 0.0f);
    setAbsoluteSize(static_cast<float>(screen::getPaper()),
                    2.0f * screen::getBorder() + 0.8f * screen::get_edge_insets().top);
    return true;
}

// Half of the inset's share moves the content down, to centre it in the part below the inset, and
// half a border moves it up. Border 20 and top inset 50 give 10 - 20 = -10.
float Notification::contentOffsetY() const {
    return static_cast<float>(screen::getBorder() / 2) -
           0.8f * screen::get_edge_insets().top * 0.5f;
}

Node* Notification::get_content() const {
    return get_child(CONTENT_NODE_NAME);
}

void Notification::set_node(Node* node, Size size) {
    _size = size;
    if (node == nullptr) return;
    // The node may be the present content, which the loop below removes; this reference keeps it
    // alive until it is added again.
    engine::RefPtr<Node> keep(node);
    // The size rule moves to the new content before the old one goes.
    setRelativeSizeByNode(node, engine::Size(0.0f, 1.0f));
    while (Node* old = get_content()) removeChild(old, true);
    node->setName(CONTENT_NODE_NAME);
    node->setRelativePositionByParent(0.5f, 0.5f);
    node->setAbsolutePosition(0.0f, contentOffsetY());
    addChild(node);
    setRelativeSizeByNode(node, engine::Size(0.0f, 1.0f));
    // Lays out now, before a following show(): a later updateNode would stop the slide and jump to
    // its end.
    Node::updateNodes();
}

void Notification::set_string(const std::string& key, Size size) {
    Text* text = Text::create(key, 18, 0.0f, Text::FONT_BY_LANGUAGE);
    if (text == nullptr) return;
    // The width rule makes the text wrap at the strip's width; the 0.95 scale then leaves a small
    // margin at the sides.
    text->setRelativeSizeByParent(1.0f, 0.0f);
    text->setScale(0.95f);
    set_node(text, size);
}

void Notification::show() {
    _shown = true;
    stopAllActions();
    setVisible(true);
    const float top = getParent() != nullptr ? getParent()->getContentSize().height : 0.0f;
    runAction(
        Move_to::create(consts::ANIMATION_DURATION * 1.5f, engine::Vec2(getPositionX(), top)));
}

void Notification::hide() {
    if (!_shown) return;
    _shown = false;
    stopAllActions();
    const float top = getParent() != nullptr ? getParent()->getContentSize().height : 0.0f;
    // The strip stays visible until the slide has ended, then the callback hides it.
    runAction(engine::Sequence::create(
        Move_to::create(consts::ANIMATION_DURATION,
                        engine::Vec2(getPositionX(), top + getContentSize().height)),
        engine::CallFunc::create([this]() { setVisible(false); })));
}

void Notification::onNodeChanged() {
    setAbsoluteSize(0.0f, 2.0f * screen::getBorder() + 0.8f * screen::get_edge_insets().top);
    if (Node* content = get_content()) content->setAbsolutePosition(0.0f, contentOffsetY());
}

void Notification::updateNode() {
    Node::updateNode();
    float a = 1.0f;
    if (_size == SIZE_BY_PARENT && screen::getMin() > 0) {
        a = std::clamp(getParentSize().width / screen::getMin(), 1.0f, 1.5f);
    }
    // Applied only when the factor has changed and the paper has a width, since the strip's own
    // width is computed from it.
    if (_paper != nullptr && _paper->getScaleX() != a && _paper->getContentSize().width != 0.0f) {
        _paper->setScale(a);
        // The height share drops as the scale grows, so the paper stays near the strip's height: a
        // = 1.2 gives 0.87, and 0.87 x 1.2 = 1.044.
        _paper->setRelativeSizeByParent(0.0f, 1.0f - (a - 1.0f) * 0.65f);
        if (_header != nullptr) _header->setScale(a, 1.0f);
        setAbsoluteSize(_paper->getContentSize().width * a, 2.0f * screen::getBorder());
    }
    // Puts the strip straight at its resting place for the parent's present height: with a parent
    // 800 high and a strip of 80, y is 800 shown and 880 hidden.
    stopAllActions();
    if (engine::Node* parent = getParent()) {
        const float top = parent->getContentSize().height;
        setPositionY(_shown ? top : top + getContentSize().height);
    }
}

}  // namespace kelo
