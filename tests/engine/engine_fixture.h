#pragma once
// A harness with a running scene, for the engine's tests.

#include "engine/director.h"
#include "engine/harness.h"
#include "engine/node.h"
#include "engine/scene.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine::test {

// How a test hands time to the engine.
enum class Drive { OneStep, Frames, Jumps };

inline const char* driveName(Drive drive) {
    switch (drive) {
        case Drive::OneStep: return "OneStep";
        case Drive::Frames: return "Frames";
        case Drive::Jumps: return "Jumps";
    }
    return "";
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        harness.advance(0);  // the scene enters at time 0
    }

    Node* addNode(Vec2 position = {}, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setPosition(position);
        (parent ? parent : scene)->addChild(node);
        return node;
    }

    // `duration` seconds in one frame, in frames of 1/60 s, or by jumps from event to event.
    void drive(Drive how, double duration) {
        switch (how) {
            case Drive::OneStep: harness.advance(duration, duration); break;
            case Drive::Frames: harness.advance(duration); break;
            case Drive::Jumps: {
                const double end = harness.now() + duration;
                while (harness.now() + Director::getInstance()->nextEventIn() <= end) harness.advanceToNextEvent();
                if (end > harness.now()) harness.advance(end - harness.now(), end - harness.now());
                break;
            }
        }
    }

    void note(const std::string& what) { notes.push_back(fmt::format("{:.4f} {}", harness.now(), what)); }

    Harness harness;
    Scene* scene = nullptr;
    std::vector<std::string> notes;
};

}  // namespace engine::test
