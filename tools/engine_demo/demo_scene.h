// The engine demonstration scene: sprites from the test atlas (plain, rotated and trimmed
// frames, a batch of digits), nine rotated, scaled and tinted sprites, wrapped labels in Latin,
// Cyrillic, Arabic and Chinese, and running actions. Used by the demo program and the
// rendering test.
#pragma once

#include <string>

#include "engine/scene/scene.h"

namespace demo {

// The design size the scene is laid out for.
constexpr float kWidth = 360.0f;
constexpr float kHeight = 640.0f;

// The background the scene is drawn on.
constexpr engine::Color4B kClearColor{30, 34, 44, 255};

// Frames and frame time of the checked-in reference picture (tests/data/engine/demo_reference.png).
constexpr int kReferenceFrames = 30;
constexpr float kReferenceDt = 1.0f / 60.0f;

// Folder of the test atlas, relative to the repository root.
constexpr const char* kDataDir = "tests/data/engine/";

// Loads the atlas (from `data_dir`) and builds the scene; null when the atlas is missing.
engine::Scene* createDemoScene(const std::string& data_dir);

}  // namespace demo
