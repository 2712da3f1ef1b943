#pragma once
// The competition bracket, shown before the first match and between matches: the four
// quarter-finals on the left, the two semi-finals in the middle and the final on the right,
// joined by white lines. The local player's current match blinks, a played one is framed
// green (won or drawn) or red (lost), the names that went on carry a medal, and a won final
// shows the cup under rain. Two buttons: play the next match, or leave the competition; once
// it is over only the leave button remains and pulses. The Back key does nothing here.
// Main thread only.

#include "engine/keyboard.h"
#include "engine/layer.h"
#include "engine/types.h"

#include <string>
#include <vector>

namespace engine {
class Event;
class Node;
class Ref;
class Scene;
class Sprite;
namespace ui {
enum class TouchEventType;
}  // namespace ui
}  // namespace engine

class RondaCPUCompeteScene : public engine::Layer {
public:
    static constexpr int kLayerTag = 2022;
    static constexpr int kBracketLayerTag = 1;
    static constexpr int kPlayButtonTag = 1001;
    static constexpr int kLeaveButtonTag = 1002;
    // The boxes in the bracket layer: quarter-finals 10-13 (from the bottom), semi-finals 20
    // (the local player's side) and 21, the final 30.
    static constexpr int kQuarterFinalTag = 10;
    static constexpr int kSemiFinalTag = 20;
    static constexpr int kFinalTag = 30;
    // Inside a box: its frame, shadow, name panels and "VS"; the cup stands on the final's box.
    static constexpr int kFrameTag = 1;
    static constexpr int kShadowTag = 2;
    static constexpr int kLeftPanelTag = 3;
    static constexpr int kRightPanelTag = 4;
    static constexpr int kVsTag = 5;
    static constexpr int kCupTag = 8;
    // Inside a name panel: the name and the medal.
    static constexpr int kNameTag = 1;
    static constexpr int kMedalTag = 2;
    // In the bracket layer: the line about the local player (its next opponent, or how the
    // competition ended) and the column titles.
    static constexpr int kStatusTag = 40;
    static constexpr int kTitleTag = 41;
    // How long the bracket shows before autoplay presses play.
    static constexpr float kAutoplaySeconds = 1.0f;

    // A new scene holding a new bracket layer at z 0, tag 2022; it becomes ZMShared's
    // currentScene. Coming back from a match, the bracket first closes the stage played.
    static engine::Scene* createScene();
    // After a competition match: the running scene gives way to a new bracket scene through a
    // 0.5 s fade.
    static void showAfterMatch();

    RondaCPUCompeteScene() = default;
    bool init() override;

    // The bracket's logic and drawing: next stage or new bracket, geometry, boxes, lines.
    void initGame();
    void drawCompete();
    void drawCompeteS1();
    void drawCompeteS2();
    void drawCompeteF();
    // The medal on the name panel of a player who went on to the next stage.
    void drawRibbon(engine::Sprite* panel, bool leftPanel);
    void touchMenuGamesEvent(engine::Ref* sender, engine::ui::TouchEventType type);
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);

    // Plays the next match as the play button does; false when there is none to play (the
    // competition is over) or one is already starting.
    bool pressPlay();
    // When on, the bracket presses play by itself kAutoplaySeconds after it is set, for
    // unattended runs; the caller decides.
    void setAutoplay(bool on);
    bool isAutoplay() const { return autoplay_; }

    engine::Node* getBracketLayer() const { return bracketLayer_; }

protected:
    ~RondaCPUCompeteScene() override;

private:
    struct Frame {
        bool shown = false;
        bool blinking = false;
        bool won = false;
    };
    // One match box: anchor, place and size, the pair ("?" for a name not known yet), which
    // name carries the medal (-1 none, 0 left, 1 right), and its frame.
    engine::Sprite* drawBox(int tag, engine::Vec2 anchor, engine::Vec2 at, engine::Size size,
                            const std::vector<std::string>& pair, int medal, Frame frame);
    void drawLines();
    // A button of the bracket, its lower right corner at (right, 10).
    engine::Node* addButton(const char* normal, const char* pressed, float right, int tag);
    void drawTitles();
    void drawStatus();
    void leave();

    engine::Node* bracketLayer_ = nullptr;
    float boxHeight_ = 0, columnWidth_ = 0;
    int firstBoxY_ = 0;
    bool leavingBracket_ = false;
    bool autoplay_ = false;
};
