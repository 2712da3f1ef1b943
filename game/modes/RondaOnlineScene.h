#pragma once
// The table for a match against one remote player. The connection screen shows while the
// transport looks for an opponent; once one is seated both games run the whole match with
// the same rules and keep in step through the messages of the online protocol: the dealer's
// stock once per deal, each card played, each turn lost on time, each answer window passed,
// and leaving. Every message comes from a program we do not control: a text that does not
// parse, or a move the remote seat cannot make, changes nothing. Main thread only.

#include "base/ZMOnlineTable.h"
#include "engine/keyboard.h"
#include "engine/layer.h"
#include "table/decisions/online_wire.h"

#include <deque>
#include <string>

namespace engine {
class Event;
class Scene;
}  // namespace engine

class RondaOnlineScene : public engine::Layer, public ZMOnlineTable {
public:
    static constexpr int kLayerTag = 2022;
    static constexpr int kSearchingTag = 202;
    // The connection screen's notice that the other side cannot be reached yet.
    static constexpr int kUnreachableTag = 203;
    // Remote moves held until the remote seat may make them; more is a peer flooding us.
    static constexpr std::size_t kMaxPendingMoves = 8;

    // A new scene named "RondaOnlineScene" holding a new table layer at z 0, tag 2022; it
    // becomes ZMShared's currentScene. The search starts as the layer is set up.
    static engine::Scene* createScene();

    RondaOnlineScene() = default;
    bool init() override;

    // The connection screen: the abandon button, the two avatars and the searching animation.
    void initConxScreen();
    void backYesButton();
    void waitingScreen();

    void initGamePlay() override;
    void onChatReceivedType(int type, const std::string& payload) override;

    // Every second until an opponent is seated, showing whether the other side can be reached;
    // then the first game 2.5 s later.
    void updateMoments(float dt);
    void prepareGame();
    void newGame();
    // The deal from the common stock, once per deal on each side.
    void startGame(bool flag);
    // The dealer tells the peer that the first hand is dealt and starts its first turn.
    void startDispatchingCards();

    // Remote moves received and not yet made.
    std::size_t pendingMoves() const { return pending_.size(); }

    void update(float dt) override;
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);

protected:
    ~RondaOnlineScene() override;

private:
    // Where this game is in the exchange that starts a deal.
    enum class DealStep { Seating, AwaitingStock, AwaitingStart, Dealt };
    // A remote move in arrival order: a card (count 0 by touch, 1-5 on time-out) or a pass.
    struct PendingMove {
        bool pass = false;
        ronda::online::Move move;
    };

    bool isDealer() const;
    void resetTable();
    void queueMove(PendingMove move);
    void playPendingMoves();
    // The match ends as won because the other side is gone or broke the protocol.
    void endAsLeft();
    void onStockReceived(const std::string& payload);

    DealStep step_ = DealStep::Seating;
    bool turnClockStarted_ = false;
    std::deque<PendingMove> pending_;
};
