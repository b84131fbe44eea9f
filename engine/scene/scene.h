// The root of a drawn tree: a node that fills the window. Depends on engine/scene/node.h.
#pragma once

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
public:
    // A scene of the director's window size; null when init() fails.
    static Scene* create();
    bool init() override;
    static Scene* createWithSize(const Size& size);
    virtual bool initWithSize(const Size& size);

    Scene();
};

}  // namespace engine
