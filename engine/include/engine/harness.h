#pragma once
// The headless harness: runs the engine without a window on virtual time, for tests and
// tools such as the match simulator.
//
// A Harness resets the director, sets the frame size and the 480 x 320 design resolution,
// and points the writable directory (and with it the store) at a fresh temporary directory,
// which it deletes at the end. Its destructor takes every scene off the stage and resets the
// director again. One harness at a time.
//
//     engine::Harness h;                          // 480 x 320 frame
//     engine::Director::getInstance()->runWithScene(scene);
//     h.advance(0);                               // one frame: the scene enters
//     h.tap({100, 50});
//     h.advance(2.5);                             // 2.5 s in frames of 1/60 s
//     while (h.advanceToNextEvent()) {}           // jump from event to event until idle
//     std::cout << h.dumpTree();

#include "engine/types.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace engine {

class Node;

// The dump of Harness::dumpTree, for tools that run the engine without a harness: the running
// scene unless a root is given; empty when there is none.
std::string dumpSceneTree(const Node* root = nullptr);

class Harness {
public:
    struct Options {
        Size frameSize{480, 320};
        // Empty: a fresh temporary directory, removed by the destructor. Otherwise this
        // directory is used and kept.
        std::string writableDirectory;
    };

    Harness();
    explicit Harness(const Options& options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // Runs frames of `step` seconds (the last one shorter) until `duration` has passed; a
    // duration of 0 runs one frame of no time.
    void advance(double duration, double step = 1.0 / 60);
    // Runs one frame that lasts exactly until the next moment anything is due; false (and
    // no frame) when nothing is due.
    bool advanceToNextEvent();
    // Runs frames of `step` (or, with step 0, jumps from event to event) until the predicate
    // holds, checked before each frame, or until `limit` seconds have passed. True when it held.
    bool advanceUntil(const std::function<bool()>& predicate, double limit, double step = 1.0 / 60);
    // Virtual time since the harness started.
    double now() const;

    // Input at a world point, in points. Touch ids let several fingers overlap.
    void touchDown(Vec2 point, int id = 0);
    void touchMove(Vec2 point, int id = 0);
    void touchUp(Vec2 point, int id = 0);
    void touchCancel(Vec2 point, int id = 0);
    void tap(Vec2 point, int id = 0);
    void releaseBackKey();
    // A turn of the mouse wheel by `notches` (positive: away from the player) with the pointer at `point`.
    void scrollWheel(Vec2 point, float notches);

    // Runs the main-thread queue now, outside a frame.
    void runMainThreadQueue();

    // One line per node, indented two spaces per level, in drawing order:
    //   ClassName tag=5 pos=(10,20) size=(30,40) visible=1 opacity=255 "described text"
    // From the running scene unless a root is given.
    std::string dumpTree(const Node* root = nullptr) const;
    // Follows child tags from the running scene (or `root`): {2022, 5} is the child tagged 5 of
    // the scene's child tagged 2022. Null when a step is missing.
    Node* findByTagPath(std::initializer_list<int> tags, Node* root = nullptr) const;

    const std::string& writableDirectory() const { return writableDirectory_; }

private:
    std::string writableDirectory_;
    bool ownsDirectory_ = false;
};

}  // namespace engine
