#pragma once
// The application-wide record every part of the game reads and writes: screen geometry, the
// table layout measured from the card images, the drawing tree shared by the tables, the
// seats and cards of the match in progress, mode flags, the local player's identity, the
// names given to computer seats, and the named constants (preference keys, coin amounts,
// timer lengths). Main thread only.
//
// Pointers to engine objects are plain links unless held by RefPtr, in which case the
// record keeps the object alive. The seats, cards and slots the lists point to are owned
// here and released when the next table replaces them.

#include "engine/effect_manager.h"
#include "engine/ref.h"
#include "engine/sprite.h"
#include "engine/sprite_frame.h"
#include "engine/types.h"
#include "base/ZMCardBean.h"
#include "base/ZMCardZone.h"
#include "base/ZMPlayerBean.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Label;
class Layer;
class Node;
class Scene;
}  // namespace engine

class ZMHomeMenu;

using ZMFrameList = std::vector<engine::RefPtr<engine::SpriteFrame>>;

class ZMShared {
public:
    // Preference keys.
    static constexpr const char* ON_COINS = "oncoins";
    static constexpr const char* FREE_COINS_TIME = "freeCoinsTime";
    static constexpr const char* SPIN_TIME = "spinTime";
    static constexpr const char* WATCH_AD_TIME = "watchAdTime";
    static constexpr const char* PLAYER_AUTH = "PLAYER_AUTH";
    static constexpr const char* FB_AUTH_OK = "FB_AUTH_OK";
    // A value not set yet; the default of the four identity keys.
    static constexpr const char* RONDA_PLAYER_DEF_NAME = "RondaDefId";
    static constexpr const char* RONDA_PLAYER_FPRFLID_AN = "FPRFLID_AN_2";
    static constexpr const char* RONDA_PLAYER_FPRFLNM_AN = "FPRFLNM_AN_2";
    static constexpr const char* RONDA_PLAYER_FPRFLID_FACE = "FPRFLID_FACE_2";
    static constexpr const char* RONDA_PLAYER_FPRFLNM_FACE = "FPRFLNM_FACE_2";

    // Coins and timers: fallbacks of the remote values.
    static constexpr int COINS_START = 500;
    static constexpr int COINS_REWARD_MATCH = 10;
    static constexpr int COINS_DAILY_BONUS = 20;
    static constexpr int T_CLOCK_TIME_DEFAULT = 15;        // seconds
    static constexpr int T_PLAYER_WAIT_TIME_DEFAULT = 15;  // seconds
    static constexpr std::int64_t T_FREE_COINS_TIME = 86400000;  // ms, 24 h
    static constexpr std::int64_t T_SPIN_TIME = 43200000;        // ms, 12 h
    static constexpr std::int64_t T_WATCH_AD_TIME = 7200000;     // ms, 2 h

    // The scrambling marker and key of this installation (ZMInstallSettings). Never log them.
    static const std::string& PREFIX_ENCRYPT();
    static int SECRET_KEY_INT();

    // The suit sheets, "baraja/" + name + ".png".
    static constexpr const char* SUIT_BASTOS = "bastos1";
    static constexpr const char* SUIT_ESPADAS = "espadas1";
    static constexpr const char* SUIT_COPAS = "copas1";
    static constexpr const char* SUIT_OROS = "oros1";

    // The "CPUNames" default registered with remote configuration.
    static constexpr const char* DEFAULT_REMOTE_PLAYER_NAMES =
        "Abbas,Anis,Hassan,Karim,Omar,Rafik,Saad,Kamal,Sami,Abdelhak,Abdelkarim,Fouad,Habib,Amina,"
        "Aziza,Imane,Jamila,Nadia,Souhaila,Yasmine,Leila,Dounia,Amal,Aya";

    // The first call creates the record (and with it the 35 built-in computer names). Inline:
    // the table's handlers ask for it a few thousand times a match.
    static ZMShared* getInstance() {
        static ZMShared* const instance = new ZMShared();  // lives until the process ends
        return instance;
    }

    // A record as at creation; the game uses getInstance(), tests build their own.
    ZMShared();
    ~ZMShared();
    ZMShared(const ZMShared&) = delete;
    ZMShared& operator=(const ZMShared&) = delete;

    // Resets the match part before a menu or a table is set up: ten new slots, a new game
    // record and placeholder card, empty lists, and the computer names from the remote list.
    void init();
    // Appends the 35 built-in computer names.
    void initPlayers();
    // Offline, true exactly for seat 0; online, true when the seat at `index` has the local
    // player's id. False for an index that is not a seat.
    bool isMe(int index, bool online) const;
    // Ten characters drawn uniformly from 0-9, A-Z and a-z.
    std::string genRandom() const;
    // The card size measured from the sheet, and the hand positions and table slots that
    // follow from it and the visible size.
    void layoutTable(float measuredCardWidth, float measuredCardHeight);

    // The shared drawing tree: a plain node holding the ten layers, tagged 0-10 (4 unused),
    // in their drawing order. Replaces any earlier tree.
    void buildRootNode();
    // The layer of `rootNode` with the tag; null before the tree is built.
    engine::Node* rootLayer(int tag) const;

    // Where the remote computer-name list comes from; the default gives the registered
    // default. An empty function restores it.
    using NamesSource = std::function<std::string()>;
    static void setRemoteNamesSource(NamesSource source);

    // Owners of the records the lists point to.
    void setMyPlayer(std::unique_ptr<ZMPlayerBean> player);
    ZMPlayerBean* keepOpponent(std::unique_ptr<ZMPlayerBean> seat);
    ZMCardBean* keepCard(std::unique_ptr<ZMCardBean> card);
    std::vector<ZMPlayerBean*> keptOpponents() const;
    // Frees the previous table's opponent seats and cards. Nothing may point to them any
    // more: the lists are emptied by init() and the seats' widgets taken off the tree first.
    void releaseOpponents();
    void releaseCards();

    // --- table slots and layout ---
    std::vector<ZMCardZone*> zones;
    int tableWidth = 0;
    int tableLeft = 0;
    std::array<float, 5> columnX{};
    std::array<float, 2> rowY{};  // upper row, then lower row

    // --- scene anchors ---
    engine::Scene* currentScene = nullptr;
    engine::Layer* tableLayer = nullptr;
    engine::Layer* menuLayer = nullptr;
    // Ten drawing layers, moved into each table scene; built by the wait scene.
    engine::RefPtr<engine::Node> rootNode;
    std::string firstPlayerId;

    // --- mode flags and screen ---
    bool onlineMode = false;
    std::string soundExt = "mp3";
    float visibleWidth = 0, visibleHeight = 0;
    float centerX = 0, centerY = 0;
    float contentScale = 0;

    // --- turn state ---
    int dealerIndex = 0;
    int currentIndex = 0;
    int lastCapturerIndex = 0;
    bool roundOver = false;
    bool launching = false;
    float cardWidth = 51, cardHeight = 81;  // until the card sheet is measured
    int playerCount = 0;                    // opponents at the table: seats - 1
    ZMHomeMenu* selectedEntry = nullptr;
    // The coins the latest match start actually took (the fee, less when the balance was short).
    std::int64_t feeTaken = 0;
    engine::RefPtr<engine::Sprite> myAvatarSprite;

    // --- identity ---
    std::string myPlayerId;
    std::string myPlayerName;
    int winnerIndex = -1;

    // --- hand positions ---
    float bottomHandX = 0, bottomHandY = 0;
    float topHandX = 0, topHandY = 0;
    float leftHandX = 0, sideHandY = 0;
    float rightHandX = 0, rightHandY = 0;
    float handStepX = 0, handStepY = 0;

    // --- match records ---
    std::vector<ZMPlayerBean*> players;  // in turn order; seat 0 is the local player
    std::vector<ZMCardBean*> deck;
    std::vector<ZMCardBean*> stock;
    std::vector<ZMCardBean*> tableCards;
    ZMCardBean* lastPlayedCard = nullptr;
    std::vector<std::string> computerNames;
    engine::RefPtr<engine::Sprite> broomSprite;
    ZMFrameList broomFrames;
    engine::RefPtr<engine::Sprite> cockroachSprite;
    ZMFrameList cockroachFrames;
    engine::RefPtr<engine::Sprite> announcementBoard;  // "img/sabboura.png"
    std::array<engine::RefPtr<engine::Label>, 3> countLabels;  // "1", "2", "3"
    int sameRankCount = 0;
    engine::Sprite* dealerPile = nullptr;
    std::unique_ptr<ZMCardBean> emptyCard;
    engine::RefPtr<engine::Sprite> dialogPanel;  // "img/wood-2.png"
    engine::Label* coinsLabel = nullptr;
    engine::Sprite* coinsBar = nullptr;
    engine::Sprite* coinIcon = nullptr;
    bool onlinePlaying = false;
    std::string opponentId, opponentName;
    std::string opponentPhoto;  // Base64 image text, or "NULL"
    engine::RefPtr<engine::Sprite> opponentAvatar;
    std::vector<std::string> dealOrder;
    bool playedFlag = false;
    // The computer rule plays the local seat's cards (for demos and unattended matches).
    bool autoplayLocalSeat = false;

    // --- resources and services ---
    std::string resourceSet;
    engine::RefPtr<engine::EffectManager> effectManager;
    float watchAdButtonX = 0;
    ZMPlayerBean* myPlayer = nullptr;
    bool rewardIsCoins = false;
    float avatarWidth = 0, avatarHeight = 0;
    engine::Sprite* menuAvatar = nullptr;
    engine::Node* watchAdButton = nullptr;  // the menu item "img/watch-ad.png", tag 1007
    bool stockRequested = false;
    std::vector<std::string> testDevices;

private:
    std::vector<std::unique_ptr<ZMCardZone>> zoneRecords_;
    std::unique_ptr<ZMPlayerBean> myPlayerRecord_;
    std::vector<std::unique_ptr<ZMPlayerBean>> opponentRecords_;
    std::vector<std::unique_ptr<ZMCardBean>> cardRecords_;
    // The remote name list last split, and its pieces.
    std::string splitNamesText_;
    std::vector<std::string> splitNames_;
};
