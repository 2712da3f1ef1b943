#pragma once
// A table under test: the engine headless on virtual time with a fresh writable directory, the
// asset package of the build (locale texts; every image is missing, so pictures are blank),
// the controller's start-up set-up, the seats of a computer table and the pack. Tests lay
// table cards and hand out cards directly, then play and advance time.

#include "base/ZMShared.h"
#include "engine/audio_engine.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/layer.h"
#include "engine/image.h"
#include "engine/scene.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture.h"
#include "engine/user_default.h"
#include "game/play/table_fixture.h"
#include "table/ZMEffectSwitches.h"
#include "table/ZMResultDialog.h"
#include "table/ZMFunctions.h"
#include "table/ZMPlaythrough.h"
#include "base/ZMRandom.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ronda::testing {

class PlayTable {
public:
    explicit PlayTable(int seats) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackagePath(RONDA_BINARY_DIR "/package");
        files->setSearchPaths({harness.writableDirectory()});
        ZMRandom::setClock([] { return std::int64_t{1234567}; });  // one slot order every run

        s.visibleWidth = 480;
        s.visibleHeight = 320;
        s.layoutTable(51, 81);
        s.onlinePlaying = false;
        s.myPlayerName = "Me";
        s.myPlayerId = "me";
        s.buildRootNode();
        s.init();
        scene = engine::Scene::create();
        layer = engine::Layer::create();
        scene->addChild(layer, 0, 2022);
        layer->addChild(s.rootNode.get());
        s.currentScene = scene;
        s.tableLayer = layer;
        engine::Director::getInstance()->runWithScene(scene);
        harness.advance(0);

        addEffectFrames();
        f.init();
        f.commonInitGame();
        f.initPlayer();
        s.init();
        s.playerCount = seats - 1;
        f.initPlayers();
        // Computer seats get random names, now and then "Zorbat", whose voice lines replace
        // the ordinary ones: fixed ids keep every table's sounds the same from run to run.
        for (std::size_t seat = 1; seat < s.players.size(); ++seat) s.players[seat]->setPid("cpu" + std::to_string(seat));
        f.loadCartas();
        s.stock.clear();
        ZMFunctions::scoreValue = 0;
        ZMResultDialog::forget();
        ZMPlaythrough::install(&log);
        engine::AudioEngine::getInstance()->clearRecordedRequests();
    }

    ~PlayTable() {
        ZMFunctions::sndeffects = soundWas_;
        ZMFunctions::msceffects = musicWas_;
        ZMPlaythrough::install(nullptr);
        ZMRandom::setClock({});
        ZMRandom::setDeviceSeed({});
        ZMEffectSwitches::setEnableBgMusicSource({});
        ZMEffectSwitches::setCompetitionActiveSource({});
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::FileUtils::getInstance()->setPackagePath("");
        engine::FileUtils::getInstance()->setSearchPaths({});
    }

    PlayTable(const PlayTable&) = delete;
    PlayTable& operator=(const PlayTable&) = delete;

    // The broom's and the cockroach's frames, the only pictures whose length or size the
    // table's timing and touch depend on.
    static void addEffectFrames() {
        engine::Texture* texture = engine::Texture::create(engine::createImage(30, 20));
        engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
        cache->removeSpriteFrames();
        auto add = [&](const std::string& name) {
            cache->addSpriteFrame(engine::SpriteFrame::create(texture, {0, 0, 30, 20}), name);
        };
        for (int i = 0; i < 27; ++i) add(fmt::format("brm-{:02d}.png", i));
        for (int i = 0; i < 8; ++i) add(fmt::format("caf-{:02d}.gif", i));
    }

    ZMPlayerBean* seat(int index) const { return s.players.at(index); }

    // A card of the pack by rank and suit sheet.
    ZMCardBean* card(int code, std::string_view suit = "bastos1") const {
        for (ZMCardBean* c : s.deck)
            if (c->getCode() == code && c->getFileName() == suit) return c;
        ADD_FAILURE() << "no card " << code << " " << suit;
        return nullptr;
    }

    // The card lies face up in the slot.
    void lay(int slot, ZMCardBean* c) {
        ZMCardZone* zone = s.zones.at(slot);
        zone->setRondaCardContainer(c);
        c->setInTable(true);
        c->setAnimatedSprite(c->getAnimatedSpriteHidden());
        c->getAnimatedSprite()->setVisible(true);
        c->getAnimatedSprite()->setPosition(zone->getZoneX(), zone->getZoneY());
        s.rootLayer(5)->addChild(c->getAnimatedSprite(), 1);
    }

    // The seat's hand, shown as the deal leaves it: faces for seat 0, backs for the others.
    void give(int index, const std::vector<ZMCardBean*>& cards) {
        ZMPlayerBean* p = seat(index);
        p->getCards() = cards;
        float x = p->getpX();
        for (ZMCardBean* c : cards) {
            c->setInitX(x);
            c->setInitY(p->getpY());
            ZMCardSprite* shown = index == 0 ? c->getAnimatedSpriteHidden() : c->getAnimatedSpriteVerso();
            c->setAnimatedSprite(shown);
            shown->setVisible(true);
            shown->setPosition(x, p->getpY());
            s.rootLayer(3)->addChild(shown, 1);
            x += 40;
        }
    }

    // The seat plays the card now, as its turn. The first play sets the match out as the test
    // has laid it: the other seats are played by the test (online: by the peer), not by the
    // computer player.
    void play(int index, ZMCardBean* c) {
        if (!f.coreMatch()) arrange(index);
        f.playCard(c, seat(index));
    }

    void arrange(int current) { play_test::arrangeCoreMatch(current, rules::SeatKind::Remote); }

    // The seat answers the open window with the card, as the touch on a card of the window's
    // rank does: the count labels stop and the answer is counted before the play.
    void answer(int index, ZMCardBean* c) {
        f.initStrNumbers();
        s.sameRankCount += 1;
        f.playCard(c, seat(index));
    }

    // The lines of the play log that belong to plays and scoring (not deals and turns).
    std::vector<std::string> events() const {
        static constexpr std::string_view kinds[] = {"play ",  "follow ", "badge ", "window ",
                                                     "award ", "missa ",  "sweep ", "result "};
        std::vector<std::string> lines;
        std::istringstream in(log.text());
        for (std::string line; std::getline(in, line);) {
            for (std::string_view kind : kinds)
                if (line.starts_with(kind)) lines.push_back(line);
        }
        return lines;
    }

    bool logged(std::string_view line) const {
        const std::string& text = log.text();
        return text.find(std::string(line) + "\n") != std::string::npos;
    }

    // Jumps from event to event until the line is in the log.
    bool advanceUntilLogged(std::string_view line, double limit = 20) {
        return harness.advanceUntil([&] { return logged(line); }, limit, 0);
    }

    // The sound effects asked for, in order.
    static std::vector<std::string> effectsPlayed() {
        std::vector<std::string> paths;
        for (const auto& request : engine::AudioEngine::getInstance()->recordedRequests())
            if (request.kind == engine::AudioRequest::Kind::PlayEffect) paths.push_back(request.path);
        return paths;
    }

    engine::Harness harness;
    ZMShared& s = *ZMShared::getInstance();
    ZMFunctions& f = *ZMFunctions::getInstance();
    engine::Scene* scene = nullptr;
    engine::Layer* layer = nullptr;
    ZMPlaythrough::Recorder log;

private:
    // Tests switch the controller's sound copies; the next test finds them as they were.
    bool soundWas_ = ZMFunctions::sndeffects;
    bool musicWas_ = ZMFunctions::msceffects;
};

}  // namespace ronda::testing
