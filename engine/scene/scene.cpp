/*
 * Sets up a node of the window's size or of a given one; init only supplies the size, and
 * initWithSize does the work.
 */
#include "engine/scene/scene.h"

#include "engine/base/director.h"

namespace engine {

Scene::Scene() = default;

Scene* Scene::create() {
    return engine::create<Scene>();
}

Scene* Scene::createWithSize(const Size& size) {
    auto* scene = new (std::nothrow) Scene();
    if (scene == nullptr) return nullptr;
    if (!scene->initWithSize(size)) {
        // Not yet autoreleased, so a scene that failed has to be deleted here.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    return initWithSize(Director::getInstance()->getWinSize());
}

bool Scene::initWithSize(const Size& size) {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(size);
    return true;
}

}  // namespace engine
