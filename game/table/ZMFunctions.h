#pragma once
// The match controller: one object reached from everywhere, whose operations run the game.
// A table's match is a rules::Match it holds (ZMFunctionsCore.cpp): the core decides, the
// controller shows its events and keeps the records in ZMShared in step with it. Its
// operations are spread over the files of the behaviour they belong to (set-up and seats
// here). Main thread only.

#include "base/ZMShared.h"
#include "engine/ref.h"
#include "engine/types.h"
#include "rules/match.h"
#include "table/ZMDeckIndex.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Action;
class Node;
class ProgressTimer;
class Sprite;
class SpriteBatchNode;
}  // namespace engine

class ZMCardBean;
class ZMCardZone;
class ZMPlayerBean;

class ZMFunctions {
public:
    // Inline, as the handlers ask for it at every touch and callback.
    static ZMFunctions* getInstance() {
        static ZMFunctions* const instance = new ZMFunctions();  // lives until the process ends
        return instance;
    }

    // Points gathered by the capture in progress.
    static inline int scoreValue = 0;
    // Copies of the "sndeffects" and "msceffects" settings, taken by commonInitGame().
    static inline bool sndeffects = false;
    static inline bool msceffects = false;

    // The suit index a card travels under in messages (0 "bastos1", 1 "oros1", 2 "espadas1",
    // 3 "copas1"); any other name gives 0. And back; any other index gives "bastos1".
    static int cardnature(const std::string& name);
    static std::string cardnaturerevers(int index);

    // Card n (0-9) of a suit: its code and the cell of the sheet it is cut from. The top row
    // holds codes 1-5, the bottom row 6, 7, 10, 11, 12.
    struct SuitCell {
        int code;
        int column;
        int row;
    };
    static SuitCell suitCell(int n);

    // The side of the table seat `seat` sits on when `seatCount` seats play: 'b' for seat 0,
    // then turns go bottom, right, top, left ('t' facing a single opponent).
    static char seatSide(int seat, int seatCount);

    // An identity value that is not set: empty, or the "RondaDefId" placeholder.
    static bool isUnsetIdentity(const std::string& value);

    // --- once at start-up, in this order ---
    // The dialog panel, the effect manager and the default avatar.
    void init();
    // Sound flags, the broom, the announcement board, the count labels and the cockroach.
    void commonInitGame();
    // The local seat and its widgets, kept for the whole run.
    void initPlayer();

    // Settles the local player's id and name from the identity keys, generating what is not
    // set yet; at launch and after sign-in changes.
    void gadPlayerNames();

    // --- the player's profile (sign-in) ---
    // After the host stored a sign-in result: on the main thread, settles the identity again
    // and shows the stored picture (or the anonymous avatar) on the menu and at the table.
    void initFacebookProfile();
    // Back to the anonymous identity and avatar; `signedOut` also forgets the stored picture
    // and gives the local seat the anonymous name and picture.
    void resetAnonymousProfile(bool signedOut);

    // --- each time a table scene is set up, after ZMShared::init() ---
    // Seats the local player and `playerCount` opponents, in turn order.
    void initPlayers();
    // Who an opponent seat is: its name (also its id), asked first, then its picture at
    // scale 1 (the seat shows it at 0.7).
    struct OpponentIdentity {
        std::function<std::string()> name;
        std::function<engine::Sprite*()> picture;
    };
    // initPlayers with the opponents' names and pictures from `identity`.
    void seatPlayers(const OpponentIdentity& identity);
    // Builds the 40 cards into the deck, suit by suit.
    void loadCartas();
    // Builds the ten cards of one suit from its sheet into the deck.
    void addCards(const std::string& name, engine::SpriteBatchNode* sheetBatch);

    // The frames of the frame cache named by `format` (one printf integer conversion, as in
    // "brm-%02d.png") for 0 ... count - 1; a missing frame gives a null entry.
    ZMFrameList getSFrames(const std::string& format, int count);
    // The three count labels back to rest: stopped, scale 0, hidden, opaque.
    void initStrNumbers();

    // The local player caught the cockroach at `touchPoint`: it stays hidden there, and seat 0
    // earns a point.
    void onCockroachCaught(engine::Vec2 touchPoint);
    // The seat's score is the sum of its awards; its score label shows it.
    void showScore(ZMPlayerBean* seat);

    // --- playing a card ---
    // The play every caller makes (touch, computer, time-out, remote move), made on the
    // table's match; false when it may not be made or no match is under way.
    bool playCard(ZMCardBean* card, ZMPlayerBean* seat);

    // --- announcements and scoring ---
    // Shows the seat's score again after an award of `value` (below 1 changes nothing).
    void printScore(ZMPlayerBean* seat, int value);
    // Shows the ronda or tringa badge of a newly dealt hand.
    void rondaTringaProcessing(ZMPlayerBean* seat);
    // Opens the result dialog for "slYouWin", "slYouLose" or "slYouDraw".
    void winningDialog(const std::string& key);
    // The tea tray, on one table in eight.
    void drawSiniya();

    // --- table effects and sound ---
    void playMsc();
    void animateCafards();
    void onCafardOver();
    void darbaEffect(ZMCardZone* zone);
    // Hides the broom and the cockroach and resets the count labels.
    void cleanTagEffects();

    // --- dealing ---
    // Lays out and flies the seat's new hand from the dealer's pile and shows its ronda or
    // tringa badge; the local player's cards get the touch listener.
    void dispatchCardsPlayer(ZMPlayerBean* seat);
    // The dealer's face-down pile beside the dealer's badge, and the dealer's bar.
    void dealerCardsVerso();
    // After the deal: the pile's last-hand picture, or no pile once the stock is empty.
    void dealerCardsVersoHide();

    // --- turns ---
    // Starts the turn of the seat to move on the table's match: name colours and the ring's
    // turn clock.
    void activatePlayer();
    // The computer's card for `seat`; null when it passes on an answer. `card` is not used.
    ZMCardBean* devicePlayedCard(ZMPlayerBean* seat, ZMCardBean* card);
    // Stops the match: no seat takes part or may move, every hand is emptied, the match on
    // the core ends.
    void disablePlayers();
    // Every frame of the computer table: advances the effect manager.
    void updateSchedule(float dt);

    // --- online messages ---
    // A seat's answer window closed without an answer: sent by the answering seat's game.
    static constexpr int kAnswerPassMessage = 6;
    // The end of the remote seat's open answer window, while it waits for that seat's own
    // game to answer or pass; empty when no such window is open.
    static inline std::function<void()> remoteAnswerWindowClose;
    // Ends the local seat's answer window that its touch holds; false when none is held.
    bool closeLocalAnswerWindow();
    // The local player's touch on an answer holds its window open until the touch ends.
    void holdLocalAnswerWindow();
    // A touch of the local player's hand ended: their turn clock counts it as a move in time.
    void noteLocalActivity();

    // Sends message `type` to the peer with the payload decimal(c) + decimal(a) + "_" +
    // decimal(b); nothing while no online game is under way (`onlinePlaying` false).
    void sendData(int type, int a, int b, int c);
    // Sends the stock, top card first, as message 17.
    void sendAllCards();
    // The stock becomes the 40 cards the payload names, in its order; false, with the stock
    // and table untouched, unless it names each card of the pack exactly once.
    bool onlineReloadCards(const std::string& payload);
    // What became of a move of the remote seat.
    enum class RemoteMove { Played, NotYet, Refused };
    // Plays for the remote seat the card of suit digit and rank code it names: only while the
    // remote seat is the one to move, and only a card it holds (of the window's rank while an
    // answer window is open). NotYet while it is not the remote seat's move.
    RemoteMove playopponent(int suitDigit, int rank);
    // The remote seat when it is the one to move and may move now; null otherwise.
    ZMPlayerBean* remoteSeatToMove();
    // Marks the remote seat's time-out `count` (1-5) on its dots.
    void opponentDots(int count);
    // The remote seat passed on its open answer window: the window closes as it did there.
    // False when no such window is open.
    bool closeRemoteAnswerWindow();
    // The player-left notice on the dialog panel.
    void onPlayerLeft();

    // --- the match on the rules core ---
    // A table's match (computer, competition, online): the core decides it, the table shows
    // its events. Starting one draws the dealer and shuffles the pack unless the setup gives
    // them, lays the opening cards and runs the match's clock on the table layer; the first
    // hand comes 0.5 s later. playCard and the turn and window operations go to it.
    void startCoreMatch(const ronda::rules::MatchSetup& setup);
    // The table's match from a deal set out by hand (tests, tools).
    void arrangeCoreMatch(const ronda::rules::MatchSetup& setup, const ronda::rules::Match::Position& position);
    // Drops the table's match and its clock (a new table, or the match stopped).
    void endCoreMatch();
    ronda::rules::Match* coreMatch() { return match_ ? &*match_ : nullptr; }

    // --- a new stock ---
    // The stock becomes `cards`, each back to rest, shuffled; the table is emptied.
    void reloadCards(const std::vector<ZMCardBean*>& cards);
    // One card back to rest: no sprite shown, both sprites hidden at (100, 200), upright.
    void commonReload(ZMCardBean* card);

    // --- coins and leaving ---
    // Takes the chosen entry's fee (never below 0) and shows the balance; the new balance.
    std::int64_t onLoseCoins();
    void onDailyCoins();
    void onRewardCoins(std::int64_t amount);
    // Shows the stored balance in the top bar, reports it to the host, and with `animate`
    // flies coins to the coin icon.
    void onUpdateLabelCoins(bool animate);
    void animateWinCoins();
    // The top bar's watch-ad button as offered or not.
    void menuAdAnimate(bool available);
    // The leave button every table puts in its bottom-right corner (tag kLeaveButtonTag); a
    // release on it asks to leave, as the Back key does.
    static constexpr int kLeaveButtonTag = 1002;
    static constexpr int kLeaveButtonZ = 20;
    void addLeaveButton(engine::Node* table);
    // The leave confirmation, unless a dialog already shows.
    void askToLeave();
    // The Back key at a table: asks to leave; while a dialog shows it does nothing, except
    // that on the desktop (Escape) it answers the leave confirmation "No".
    void onTableBackKey(bool desktop);
    // The leave confirmation on the dialog panel; a computer table waits while it shows.
    void onOpenGPGBackDialog();
    // Leaves the table for the menu underneath.
    void backMenu();

    // --- settings ---
    // Builds the settings dialog on `panel` (the menu's settings panel) and slides it in.
    void onOpenSettingsDialog(engine::Sprite* panel);

private:
    ZMFunctions() = default;

    // What the table shows of the match's events.
    // The flight of a played or moving card to `to`, with its sounds and emphasis; the seconds
    // it takes. The landing is the caller's.
    float showFlight(ZMCardBean* card, engine::Vec2 to, ZMCardZone* toZone, ZMPlayerBean* seat, bool fromHand,
                     ronda::rules::PlayKind kind);
    // A landed card: its slot, the sprite of what it took or its own at the badge.
    void showLanding(ZMCardBean* card, ZMCardZone* fromZone, ZMCardZone* toZone, bool fromHand);
    void playMissaSounds();
    void showBroom();
    // The end of a play: the broom away, the answer state closed, every sound stopped.
    void showPlayOver();
    // The count labels of an answer window on `zone`, and the last one put away.
    void showAnswerCount(ZMCardZone* zone);
    void hideLastCount();
    // The ring and name colours of the seat at currentIndex.
    void showTurn();
    // The seat's time-out dots; true when its time-outs lose the match.
    bool showTimeOut(ZMPlayerBean* seat);
    void flyDealtCard(ZMCardBean* card, ZMPlayerBean* seat);
    void resetCombinationBadges();
    void showAnnouncement(const ronda::rules::CombinationOutcome& outcome, const ZMPlayerBean* winner);

    // The core's side (ZMFunctionsCore.cpp).
    bool playOnCore(ZMCardBean* card, ZMPlayerBean* seat);
    void passOnCore(int seat);
    void beginCoreTurn();
    bool closeHeldWindowOnCore();
    void showCoreEvents(const std::vector<ronda::rules::Event>& events);
    void showCoreEvent(const ronda::rules::Event& event, bool dealtBefore);
    void followCoreMatch();
    void runCoreClock();
    double coreClockElapsed() const;

    // The pack's card of a card of the rules (ZMShared::deck); null when the pack lacks it.
    ZMCardBean* deckCard(const ronda::rules::Card& card);

    std::optional<ronda::rules::Match> match_;
    ZMDeckIndex deckIndex_;
    // The match clock's next step, an action on the table layer, and its delay.
    engine::RefPtr<engine::Action> clockStep_;
    double clockStepDue_ = 0;
    std::vector<ronda::rules::Event> clockEvents_;
    // Room for the playthrough line of the event being shown, kept from event to event.
    std::string playthroughLine_;
    // The match's turn clock in seconds, which the ring shows; none for no limit.
    std::optional<float> turnSeconds_;
    // What a seat's ring runs at each of its turns, made at its first turn of a match and
    // run again from the start at the next ones (ZMFunctionsTurns.cpp). The ring is only the
    // key: the actions take their node when they run, and a ring that goes stops them.
    struct TurnRing {
        const engine::Node* ring = nullptr;
        bool warns = false;  // the local player's ring warns of the time-out
        engine::RefPtr<engine::Action> blink, sweep, colours, warning;
    };
    const TurnRing& turnRing(engine::ProgressTimer& ring, bool warns);
    std::vector<TurnRing> turnRings_;
};
