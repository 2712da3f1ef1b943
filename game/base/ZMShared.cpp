/*
 * Builds and resets the record the game shares, and owns the seats, cards and slots its lists
 * point to. For a table, layoutTable() turns the visible size and the card size into positions,
 * and init() then builds the slots from them and empties the match lists. The raw pointers in
 * those lists stay valid only while the private owner vectors hold the objects, so init() has to
 * empty the lists before releaseOpponents() and releaseCards() free anything.
 */
#include "base/ZMShared.h"

#include "base/TableLayout.h"
#include "base/ZMInstallSettings.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "base/ZMRandom.h"

#include <sstream>
#include <utility>

namespace {

constexpr const char* kBuiltInComputerNames[] = {
    "Larbi",  "Hmida",    "Ali",      "Zorbat",   "Amine",  "Saleh",  "Nabil",   "Siham",   "Samira",
    "Saida",  "Dounia",   "Kaoutar",  "Yassin",   "Imad",   "Allal",  "Abdellah", "Najia",  "Jihane",
    "Mustapha", "Yassir", "Rachid",   "Rajae",    "Khadija", "Salma", "Naoual",  "Hamza",   "Zakaria",
    "Hicham", "Adam",     "Aniss",    "Souhaila", "Assia",  "Keltoum", "Sami",   "Amjad",
};

// Identifiers of the development devices that receive test ads in debug builds.
constexpr const char* kTestDevices[] = {
    "3F1C9A7E52B04D86A1E7C09B4D2F6A85",
    "A94E07D1C3B2458F9E6D10A7B5C83F24",
    "5D2B8E3F17A64C09B8E1F2D7A6C4930E",
    "C07A4F92E1D8356BA3F0E9C2D71B48A6",
};

ZMShared::NamesSource& remoteNamesSource() {
    static ZMShared::NamesSource source;
    return source;
}

// A source that returns empty text is not replaced by the default list; init() then keeps the
// names it already has.
std::string remoteNames() {
    const ZMShared::NamesSource& source = remoteNamesSource();
    return source ? source() : ZMShared::DEFAULT_REMOTE_PLAYER_NAMES;
}

// Pieces between commas, empty ones kept; a comma at the very end adds nothing.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> pieces;
    std::istringstream in(text);
    // "a,,b," gives "a", "" and "b"; empty text gives no pieces.
    for (std::string piece; std::getline(in, piece, ',');) pieces.push_back(piece);
    return pieces;
}

}  // namespace

const std::string& ZMShared::PREFIX_ENCRYPT() { return ZMInstallSettings::get().prefixEncrypt; }

int ZMShared::SECRET_KEY_INT() { return ZMInstallSettings::get().secretKeyInt; }

// The slots do not exist yet: `zones` stays empty until init() is called.
ZMShared::ZMShared()
    : emptyCard(std::make_unique<ZMCardBean>("", 0)),
      testDevices(std::begin(kTestDevices), std::end(kTestDevices)) {
    initPlayers();
}

ZMShared::~ZMShared() = default;

void ZMShared::setRemoteNamesSource(NamesSource source) { remoteNamesSource() = std::move(source); }

// Leaves the layout, dealerIndex, the local player and the kept seats and cards as they are. Those
// seats and cards live on in their owner vectors until the release methods are called.
void ZMShared::init() {
    zones.clear();
    std::vector<std::unique_ptr<ZMCardZone>> newZones;
    // Column 2, for instance, gets slots 4 and 5. The positions are read now, so a later
    // layoutTable() does not move slots that are already built.
    for (int k = 0; k < 5; ++k) {
        // Slot 2k on the upper row, 2k + 1 below it.
        newZones.push_back(std::make_unique<ZMCardZone>(2 * k, columnX[k], rowY[0]));
        newZones.push_back(std::make_unique<ZMCardZone>(2 * k + 1, columnX[k], rowY[1]));
    }
    for (const auto& zone : newZones) zones.push_back(zone.get());
    // The old slots are freed here, after `zones` has been refilled, so the list never holds a
    // pointer to a freed slot.
    zoneRecords_ = std::move(newZones);

    playedFlag = false;
    dealOrder.clear();

    lastPlayedCard = nullptr;
    dealerPile = nullptr;
    onlineMode = false;
    launching = false;
    onlinePlaying = false;
    sameRankCount = 0;

    // Frees the earlier placeholder, so no pointer to it may be kept across init().
    emptyCard = std::make_unique<ZMCardBean>("", 0);

    tableCards.clear();
    players.clear();
    stock.clear();
    deck.clear();
    currentIndex = 0;
    lastCapturerIndex = 0;
    winnerIndex = -1;
    roundOver = false;

    if (std::string names = remoteNames(); !names.empty()) {
        // Every table asks again; the list rarely changes, so it is split only when it does.
        if (names != splitNamesText_) {
            splitNames_ = splitAtCommas(names);
            splitNamesText_ = std::move(names);
        }
        // A copy, so changes a table makes to computerNames do not reach the cached pieces. It
        // replaces the built-in names added at creation.
        computerNames = splitNames_;
    }
    // Reached with an empty list only when the source gave no text and no earlier names are left,
    // since any non-empty text yields at least one piece.
    if (computerNames.empty()) initPlayers();
}

void ZMShared::initPlayers() {
    computerNames.insert(computerNames.end(), std::begin(kBuiltInComputerNames), std::end(kBuiltInComputerNames));
}

bool ZMShared::isMe(int index, bool online) const {
    // Offline the seat list is not consulted, so this works before any seat has been added.
    if (!online) return index == 0;
    if (index < 0 || index >= static_cast<int>(players.size()) || !players[index]) return false;
    return players[index]->getPid() == myPlayerId;
}

std::string ZMShared::genRandom() const {
    static constexpr std::string_view kAlphabet =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // A new generator for each call: with a device seed fixed by setDeviceSeed(), every call
    // returns the same text.
    ZMRandom::MinStd generator(ZMRandom::deviceSeed());  // a zero seed becomes 1
    std::string text(10, ' ');
    for (char& c : text) c = kAlphabet[generator.below(kAlphabet.size())];
    return text;
}

// visibleWidth and visibleHeight must be set beforehand. The hands are computed first because the
// table grid depends on topHandY.
void ZMShared::layoutTable(float measuredCardWidth, float measuredCardHeight) {
    cardWidth = measuredCardWidth;
    cardHeight = measuredCardHeight;
    const engine::Size card{cardWidth, cardHeight};
    const ronda::app::HandPositions hands = ronda::app::handPositions({visibleWidth, visibleHeight}, card);
    bottomHandX = hands.bottomHandX;
    bottomHandY = hands.bottomHandY;
    topHandX = hands.topHandX;
    topHandY = hands.topHandY;
    leftHandX = hands.leftHandX;
    sideHandY = hands.sideHandY;
    rightHandX = hands.rightHandX;
    rightHandY = hands.rightHandY;
    handStepX = hands.handStepX;
    handStepY = hands.handStepY;
    const ronda::app::TableGrid grid = ronda::app::tableGrid(visibleWidth, card, topHandY);
    tableWidth = grid.tableWidth;
    tableLeft = grid.tableLeft;
    columnX = grid.columnX;
    rowY = grid.rowY;
}

// Tags name the layers and do not give their depth: tag 2 has order 4 and so is drawn above tag 3,
// which has order 3. Look layers up with rootLayer() rather than by position.
void ZMShared::buildRootNode() {
    // (tag, drawing order), in the order they are added.
    static constexpr std::pair<int, int> kLayers[] = {{0, -1}, {1, 0}, {5, 1}, {6, 2}, {3, 3},
                                                      {2, 4},  {7, 5}, {8, 6}, {9, 7}, {10, 8}};
    rootNode = engine::Node::create();
    for (const auto& [tag, z] : kLayers) rootNode->addChild(engine::Layer::create(), z, tag);
}

engine::Node* ZMShared::rootLayer(int tag) const { return rootNode ? rootNode->getChildByTag(tag) : nullptr; }

void ZMShared::setMyPlayer(std::unique_ptr<ZMPlayerBean> player) {
    // The plain pointer is taken before the move empties `player`. The assignment below frees the
    // previous local player, so other links to it, such as seat 0 in `players`, must be gone by
    // then.
    myPlayer = player.get();
    myPlayerRecord_ = std::move(player);
}

// The vector holds pointers to the seats, so the returned address stays valid when the vector
// grows, until releaseOpponents().
ZMPlayerBean* ZMShared::keepOpponent(std::unique_ptr<ZMPlayerBean> seat) {
    opponentRecords_.push_back(std::move(seat));
    return opponentRecords_.back().get();
}

// As with the seats, the address is stable until releaseCards() frees all kept cards together.
ZMCardBean* ZMShared::keepCard(std::unique_ptr<ZMCardBean> card) {
    cardRecords_.push_back(std::move(card));
    return cardRecords_.back().get();
}

// A snapshot in the order the seats were kept; its pointers dangle once releaseOpponents() has
// run.
std::vector<ZMPlayerBean*> ZMShared::keptOpponents() const {
    std::vector<ZMPlayerBean*> seats;
    for (const auto& seat : opponentRecords_) seats.push_back(seat.get());
    return seats;
}

void ZMShared::releaseOpponents() { opponentRecords_.clear(); }

void ZMShared::releaseCards() { cardRecords_.clear(); }
