/*
 * Builds a playable table without a window and lets tests arrange and drive it. The constructor
 * installs the assets, measures the cards and readies the controller; seat() then puts up a fresh
 * scene, players and pack, and start() goes on from there to a full match. Tests that set their
 * own position call seat(), then giveHand and layOnTable, and last arrangeCoreMatch, which copies
 * the table into the rules core. Nearly all state lives in the ZMShared singleton and in statics,
 * so it outlasts a fixture unless it is reset here.
 */
#include "game/play/table_fixture.h"

#include "base/ZMShared.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "table/ZMFunctions.h"
#include "base/ZMRandom.h"
#include "table/ZMTableView.h"
#include "rules/decisions/deal_order.h"
#include "rules/decisions/ronda_tringa.h"
#include "table/ZMTouchListener.h"
#include "table/ZMTurnClock.h"
#include "table/ZMResultDialog.h"

#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ronda::play_test {
namespace {

namespace fs = std::filesystem;

ZMShared& shared() { return *ZMShared::getInstance(); }

// The first-run preparation's result for the small set: every packaged file of the "res480"
// set under Resources/res480, the other categories' files under Resources.
void installPackagedAssets(const fs::path& writable) {
    const fs::path binary = RONDA_BINARY_DIR;
    std::ifstream in(binary / "assets" / "manifest.json");
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document manifest;
    manifest.Parse(text.str().c_str());
    const fs::path resources = writable / "Resources";
    // The manifest must parse to an array of entries with set, path and key. The key names the
    // file in the package, the path its place once installed: set "res480" with path a/b.png lands
    // in Resources/res480/a/b.png, an empty set in Resources/a/b.png.
    for (const auto& entry : manifest.GetArray()) {
        const std::string set = entry["set"].GetString();
        if (!set.empty() && set != "res480") continue;
        const fs::path target = (set.empty() ? resources : resources / set) / entry["path"].GetString();
        fs::create_directories(target.parent_path());
        fs::copy_file(binary / "package" / entry["key"].GetString(), target, fs::copy_options::overwrite_existing);
    }
    auto* files = engine::FileUtils::getInstance();
    files->setPackagePath((binary / "package").string());
    // Resources is searched before its res480 folder, so a file present in both is taken from
    // Resources.
    files->setSearchPaths({(resources).string() + "/", (resources / "res480").string() + "/"});
}

// The wait scene's measure of the card sheet: five columns and two rows of cards.
void measureCards() {
    engine::Texture* sheet = engine::TextureCache::getInstance()->addImage("baraja/oros1.png");
    // If the sheet does not load, 255 by 162 stands in, which gives cards of 51 by 81.
    const engine::Size size = sheet ? sheet->getContentSize() : engine::Size{255, 162};
    shared().layoutTable(size.width / 5, size.height / 2);
}


}  // namespace

// The harness is built first because its writable directory receives the assets. These must be in
// place before measureCards loads the card sheet through the search paths.
TableFixture::TableFixture(engine::Size frame) : harness_(engine::Harness::Options{frame, {}}) {
    installPackagedAssets(harness_.writableDirectory());
    ZMShared& s = shared();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    s.visibleWidth = visible.width;
    s.visibleHeight = visible.height;
    s.centerX = visible.width * 0.5f;
    s.centerY = visible.height * 0.5f;
    measureCards();
    s.buildRootNode();
    ZMFunctions* controller = ZMFunctions::getInstance();
    controller->gadPlayerNames();
    controller->init();
    controller->commonInitGame();
    controller->initPlayer();
}

// Takes back what was hooked into process-wide state. The log observer belongs to the test and may
// be gone before the next table, so it must not stay installed. The harness is a member and is
// still alive while this runs.
TableFixture::~TableFixture() {
    ZMPlaythrough::install(nullptr);
    ZMRandom::setClock({});
    ZMTurnClock::setSource({});
    ZMTouchListener::touchedCard = nullptr;
    engine::FileUtils::getInstance()->setPackagePath("");
    engine::FileUtils::getInstance()->setSearchPaths({});
}

void TableFixture::seat(int seats) {
    ZMShared& s = shared();
    s.init();
    ZMRandom::seedCRand(1);
    scene_ = engine::Scene::create();
    layer_ = engine::Layer::create();
    scene_->addChild(layer_, 0, 2022);
    s.currentScene = scene_;
    // A table is pushed over whatever runs (the menu), as the menu does.
    engine::Director* director = engine::Director::getInstance();
    if (director->getSceneStackSize() > 0) director->pushScene(scene_);
    else director->runWithScene(scene_);
    // The root node is built once, in the constructor, and moves from scene to scene. It has to
    // leave its old parent before it can join the new layer.
    if (s.rootNode->getParent()) s.rootNode->removeFromParentAndCleanup(true);
    layer_->addChild(s.rootNode.get());
    // Clears what an earlier table left in the reused root node; layer 5 is where layOnTable puts
    // its cards.
    for (int tag : {3, 5, 6, 7, 10})
        if (engine::Node* layer = s.rootLayer(tag)) layer->removeAllChildren();
    s.tableLayer = layer_;
    // One less than the seats, so a table of four stores 3. It is set before initPlayers, which is
    // given no count.
    s.playerCount = seats - 1;
    ZMFunctions::getInstance()->initPlayers();
    ZMFunctions::getInstance()->loadCartas();
    // A copy: giveHand and layOnTable take cards out of the stock, while the deck stays whole so
    // that card() still finds each of them.
    s.stock = s.deck;
    ZMFunctions::scoreValue = 0;
    ZMResultDialog::forget();
    harness_.advance(0);
}

// The observer and the clock go in before seat(), so they are already active when the pack is
// built. With seed 1 the clock reads 112648 first, then 217377, and so on in steps of 104729.
void TableFixture::start(const TableOptions& options) {
    ZMPlaythrough::install(options.log);
    ZMRandom::seedCRand(options.seed);
    // Every shuffle seeds itself from the clock: a clock that moves on at each reading keeps
    // the match repeatable without giving every shuffle the same order.
    ZMRandom::setClock([tick = std::int64_t{options.seed} * 7919]() mutable { return tick += 104729; });
    seat(options.seats);

    rules::MatchSetup setup;
    setup.seats.assign(static_cast<std::size_t>(options.seats), rules::SeatKind::Computer);
    setup.seats[0] = rules::SeatKind::Local;
    // Left empty, the setup has no turn limit; it gets one only if the turn clock names a limit
    // for an offline table.
    setup.turnSeconds.reset();
    if (const std::optional<int> limit = ZMTurnClock::secondsAtTable(false)) setup.turnSeconds = static_cast<float>(*limit);
    setup.dealer = options.dealer;
    ZMFunctions::getInstance()->startCoreMatch(setup);
    ZMFunctions::getInstance()->dealerCardsVerso();
}

ZMCardBean* TableFixture::card(const std::string& sheet, int code) {
    for (ZMCardBean* card : shared().deck)
        if (card->getFileName() == sheet && card->getCode() == code) return card;
    return nullptr;
}

ZMCardBean* TableFixture::card(std::string_view name) {
    const auto suit = name.find_first_not_of("0123456789");
    // Needs digits followed by a suit letter: "12e" gives code 12 and initial e. "e" and "12" are
    // turned down here, which also keeps std::stoi from getting an empty string.
    if (suit == 0 || suit == std::string_view::npos) return nullptr;
    const int code = std::stoi(std::string(name.substr(0, suit)));
    for (ZMCardBean* card : shared().deck)
        if (card->getCode() == code && card->getFileName().front() == name[suit]) return card;
    return nullptr;
}

std::vector<ZMCardBean*> TableFixture::cards(std::string_view names) {
    std::vector<ZMCardBean*> found;
    std::istringstream words{std::string(names)};
    // An unknown name leaves a null entry. giveHand and layOnTable dereference the entries, so
    // their names must all be in the pack.
    for (std::string word; words >> word;) found.push_back(card(word));
    return found;
}

// Changes the shared record only; the core learns of the hand when arrangeCoreMatch is called
// afterwards. Cards of a hand held before are not put back into the stock.
void TableFixture::giveHand(int seat, std::string_view names) {
    ZMShared& s = shared();
    ZMPlayerBean* player = s.players[seat];
    player->getCards() = cards(names);
    for (ZMCardBean* card : player->getCards()) std::erase(s.stock, card);
    std::vector<rules::Card> hand;
    for (const ZMCardBean* held : player->getCards()) hand.push_back(view::cardOf(*held));
    // The ronda and tringa come from the rules, not from the test, and are stored before the
    // dispatch that shows the badges.
    const rules::Combination combination = rules::detectCombination(hand);
    player->setRonda(combination.ronda);
    player->setTringa(combination.tringa);
    ZMFunctions::getInstance()->dispatchCardsPlayer(player);
    harness_.advance(0.5);
}

void TableFixture::layOnTable(std::string_view names, const std::vector<int>& slots) {
    ZMShared& s = shared();
    const std::vector<ZMCardBean*> laid = cards(names);
    // Stops at the end of the shorter list, so surplus names or slots are ignored.
    for (std::size_t i = 0; i < laid.size() && i < slots.size(); ++i) {
        ZMCardBean* card = laid[i];
        ZMCardZone* zone = s.zones[slots[i]];
        std::erase(s.stock, card);
        ZMCardSprite* face = card->getAnimatedSpriteHidden();
        // The face sprite becomes the card's current sprite, so screenPoint and later moves work
        // on what is shown.
        card->setAnimatedSprite(face);
        face->setPosition(zone->getZoneX(), zone->getZoneY());
        face->setVisible(true);
        // The flag, the zone and tableCards must agree on which cards lie on the table; the core's
        // copy is made from the zones.
        card->setInTable(true);
        zone->setRondaCardContainer(card);
        s.tableCards.push_back(card);
        s.rootLayer(5)->addChild(face, 1, 2016);
    }
}

engine::Vec2 TableFixture::screenPoint(const ZMCardBean* card) {
    const engine::Node* sprite = card->getAnimatedSprite();
    // A sprite's position is relative to its parent, so the parent converts it. The card must
    // therefore be on the scene already.
    return sprite->getParent()->convertToWorldSpace(sprite->getPosition());
}

void TableFixture::tap(const ZMCardBean* card) { harness_.tap(screenPoint(card)); }

bool TableFixture::runUntil(const std::function<bool()>& done, double limit) {
    return harness_.advanceUntil(done, limit, 0);
}

// Collects the seats and rules in a setup and the table in a position, then hands both over in one
// call. Later changes to the shared record do not reach that position. At least one player must be
// seated.
void arrangeCoreMatch(int current, rules::SeatKind opponents) {
    ZMShared& s = shared();
    rules::MatchSetup setup;
    setup.online = s.onlineMode;
    setup.seats.assign(s.players.size(), s.onlineMode ? rules::SeatKind::Remote : opponents);
    setup.seats[0] = rules::SeatKind::Local;
    setup.turnSeconds.reset();
    if (const std::optional<int> limit = ZMTurnClock::secondsAtTable(s.onlineMode))
        setup.turnSeconds = static_cast<float>(*limit);
    rules::Match::Position position;
    // Hands, cards last laid and points are filled in step, so one index means the same seat in
    // each.
    for (ZMPlayerBean* p : s.players) {
        position.hands.emplace_back();
        for (const ZMCardBean* held : p->getCards()) position.hands.back().push_back(view::cardOf(*held));
        const ZMCardBean* laid = p->getLastCardContainer();
        position.lastLaid.push_back(laid ? std::optional(view::cardOf(*laid)) : std::nullopt);
        position.points.push_back(p->getPoints());
    }
    position.table = view::tableOf(s.zones);
    // The order is kept, which lets a test decide who is dealt what.
    for (const ZMCardBean* held : s.stock) position.stock.push_back(view::cardOf(*held));
    position.dealer = s.dealerIndex;
    position.current = current;
    position.lastCapturer = s.lastCapturerIndex;
    if (!s.dealOrder.empty()) {
        std::vector<std::string> seatIds;
        for (const ZMPlayerBean* p : s.players) seatIds.push_back(p->getPid());
        setup.dealOrder = rules::dealSequence(seatIds, s.dealOrder);
    }
    ZMFunctions::getInstance()->arrangeCoreMatch(setup, position);
}

ZMCardBean* tappableCard(int choice) {
    ZMShared& s = shared();
    ZMPlayerBean* me = s.players.empty() ? nullptr : s.players[0];
    if (me == nullptr || s.currentIndex != 0 || !me->isMayMove() || me->getCards().empty()) return nullptr;
    std::vector<ZMCardBean*> allowed;
    // While a last played card is set, only cards of its rank count; with none in hand the result
    // is null.
    for (ZMCardBean* card : me->getCards())
        if (!s.lastPlayedCard || card->getCode() == s.lastPlayedCard->getCode()) allowed.push_back(card);
    if (allowed.empty()) return nullptr;
    // The choice wraps around: with two allowed cards, 5 picks index 1. The check for an empty
    // list must come first, as it keeps the divisor from being zero.
    return allowed[static_cast<std::size_t>(choice) % allowed.size()];
}

}  // namespace ronda::play_test
