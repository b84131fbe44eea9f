// A running scene on a fresh director (480 x 320 world, view = world), torn down with the
// framework singletons the toolkit makes on use.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "kelo/core/base/singleton.h"
#include "kelo/core/event_manager.h"
#include "kelo/core/fps_manager.h"
#include "kelo/ui/node.h"

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        director = engine::Director::getInstance();
        director->setViewMetrics(engine::ViewMetrics::forSize(engine::Size(480, 320)));
        scene = engine::Scene::create();
        director->runWithScene(scene);
        dispatcher = director->getEventDispatcher();
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        kelo::Node::updateNodes();  // nothing may be left that points at a dead node
        t_singletons::destroy_all();
        ASSERT_EQ(kelo::Node::getUpdateQueueSize(), 0u);
    }

    void frames(int n, float dt = 0.01f) { director->stepFrames(n, dt); }

    // Touches in world points (the view is the world turned upside down).
    engine::TouchPoint at(int id, float x, float y) const { return {id, {x, 320.0f - y}}; }
    void down(float x, float y, int id = 1) { dispatcher->handleTouchesBegin({at(id, x, y)}); }
    void move(float x, float y, int id = 1) { dispatcher->handleTouchesMove({at(id, x, y)}); }
    void up(float x, float y, int id = 1) { dispatcher->handleTouchesEnd({at(id, x, y)}); }

    engine::Director* director = nullptr;
    engine::Scene* scene = nullptr;
    engine::EventDispatcher* dispatcher = nullptr;
};
