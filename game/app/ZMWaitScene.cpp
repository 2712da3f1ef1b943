/*
 * Shows a waiting box, then prepares the game from the first update() and hands over to the main
 * menu. The asset copy is started by asking for ZMBaseSQ's instance, and the caller waits for it.
 * After that setUpGame() runs once: it measures images into ZMShared, puts the carpet in the
 * shared drawing tree, initialises the match controller and replaces the scene. A missing image or
 * sprite sheet is logged or passed over, and the set-up goes on.
 */
#include "app/ZMWaitScene.h"

#include "base/LanguageManager.h"
#include "base/ZMBaseSQ.h"
#include "base/ZMShared.h"
#include "base/ZMSharedPrefs.h"
#include "engine/button.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/sprite_batch_node.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "table/ZMFunctions.h"
#include "ui/ZMSceneMenu.h"

namespace {

constexpr const char* kCardSheet = "baraja/bastos1.png";
constexpr const char* kAnonymousAvatar = "img/av/avatar-anonym.png";
constexpr const char* kSpriteSheet = "img/k2/kelbo2.plist";
constexpr const char* kSpriteSheetImage = "img/k2/kelbo2.png";
constexpr int kBackgroundLayerTag = 0;
constexpr int kCarpetZ = -8;

ZMShared& shared() { return *ZMShared::getInstance(); }

}  // namespace

engine::Scene* ZMWaitScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // When the layer cannot be initialised the scene is still returned, without it.
    if (ZMWaitScene* layer = create()) scene->addChild(layer, 0, kLayerTag);
    return scene;
}

ZMWaitScene* ZMWaitScene::create() { return engine::createInitialized<ZMWaitScene>(); }

// The file names are string literals, so the pointer stays valid after the Carpet itself is gone.
ZMWaitScene::Carpet ZMWaitScene::carpetFor(int ncarpet) {
    if (ncarpet == 2) return {"cmn/carpet/bg_tapis_2.png", true};
    if (ncarpet == 3) return {"cmn/carpet/bg_tapis_3.png", true};
    return {"img/carpet/bg_tapis_1.png", false};
}

bool ZMWaitScene::init() {
    if (!Layer::init()) return false;
    // Needed before setUpGame(), where placeCarpet() adds its sprite to a layer of this tree.
    shared().buildRootNode();
    showWaitingBox();
    scheduleUpdate();
    return true;
}

void ZMWaitScene::showWaitingBox() {
    const float width = shared().visibleWidth, height = shared().visibleHeight;
    addChild(engine::LayerColor::create({55, 55, 55, 220}));  // covers the screen

    engine::LayerColor* box = engine::LayerColor::create({233, 233, 233, 255}, width * 0.5f, height * 0.5f);
    box->setPosition(width * 0.25f, height * 0.25f);  // placed by its corner: centred
    addChild(box);

    engine::Label* text = engine::Label::createWithSystemFont(
        LanguageManager::getInstance()->getStringForKey("wait_init_res"), "Arial", 20, {},
        engine::TextHAlignment::Center);
    text->setTextColor({33, 79, 141, 255});
    text->setAnchorPoint({0.5f, 0.5f});
    // Relative to the box, not the screen: on a screen 1280 wide the box is 640 wide, and 1280 *
    // 0.25 = 320 is its middle.
    text->setPosition(width * 0.25f, height * 0.25f);
    box->addChild(text);
}

void ZMWaitScene::update(float /*dt*/) {
    if (setUp_) return;
    // The copy runs here rather than when the layer is made, so that the waiting box is on
    // the screen, not an empty window, during a first-launch copy (a tenth to a quarter of a
    // second on a desktop disk).
    ZMBaseSQ::getInstance();
    if (!ZMBaseSQ::dataSynched) return;
    // Set before the set-up starts, so that a further update() cannot run it a second time.
    setUp_ = true;
    setUpGame();
}

// Preloading comes first so that the steps after it can use the decoded images. The table is laid
// out and the sprite frames are loaded before the controller is initialised, and the menu is
// opened last, on finished shared state.
void ZMWaitScene::setUpGame() {
    preloadImages();
    measureCards();
    measureAvatar();
    placeCarpet();
    if (!engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSpriteSheet))
        engine::log::warn("wait scene: the sprite sheet {} could not be loaded", kSpriteSheet);

    ZMFunctions* controller = ZMFunctions::getInstance();
    controller->init();
    controller->commonInitGame();
    controller->initPlayer();

    engine::Director::getInstance()->replaceScene(ZMSceneMenu::createScene());
}

// The large images of this set-up, of the match controller's panels and of the main menu's
// background, decoded side by side on other cores while the steps below run in their order.
void ZMWaitScene::preloadImages() {
    // The carpet is looked up with the same key and default as in placeCarpet(); if the two
    // differed, an image would be decoded that is not the one placed.
    engine::TextureCache::getInstance()->preloadImages({
        kCardSheet,
        kAnonymousAvatar,
        carpetFor(ZMSharedPrefs::getInteger("ncarpet", 1)).file,
        kSpriteSheetImage,
        "img/wood-2.png",
        "img/sabboura.png",
        "cmn/carpet/bgPlay.png",
        "img/Popup-Lite.png",
    });
}

void ZMWaitScene::measureCards() {
    // Ten cards in five columns and two rows; without the sheet the default size stays.
    engine::SpriteBatchNode* sheet = engine::SpriteBatchNode::create(kCardSheet, 29);
    if (!sheet || !sheet->getTexture()) {
        engine::log::warn("wait scene: {} is missing; cards keep their default size", kCardSheet);
        // The layout is still computed, from the sizes already held, so the table is laid out with
        // or without the sheet.
        shared().layoutTable(shared().cardWidth, shared().cardHeight);
        return;
    }
    // A sheet of 1000 x 600, for example, gives cards of 200 x 300.
    const engine::Size sheetSize = sheet->getTexture()->getContentSize();
    shared().layoutTable(sheetSize.width / 5, sheetSize.height * 0.5f);
}

// The button serves only to read the image's size and is not added to the scene. Without it the
// avatar sizes keep their earlier values.
void ZMWaitScene::measureAvatar() {
    engine::ui::Button* avatar = engine::ui::Button::create(kAnonymousAvatar, kAnonymousAvatar);
    if (!avatar) return;
    shared().avatarWidth = avatar->getContentSize().width;
    shared().avatarHeight = avatar->getContentSize().height;
}

void ZMWaitScene::placeCarpet() {
    const float width = shared().visibleWidth, height = shared().visibleHeight;
    const Carpet carpet = carpetFor(ZMSharedPrefs::getInteger("ncarpet", 1));
    // A repeated carpet gets a rectangle as large as the screen, which may reach past the
    // texture's edges; the wrap mode set below fills the rest. A texture 256 wide on a screen 1024
    // wide shows four times across.
    engine::Sprite* sprite = carpet.repeated ? engine::Sprite::create(carpet.file, {0, 0, width, height})
                                             : engine::Sprite::create(carpet.file);
    if (!sprite) {
        engine::log::warn("wait scene: the carpet {} is missing", carpet.file);
        return;
    }
    if (carpet.repeated) {
        sprite->getTexture()->setTexParameters(
            {engine::TextureFilter::Linear, engine::TextureWrap::Repeat, engine::TextureWrap::Repeat});
    } else {
        const engine::Size size = sprite->getContentSize();
        // Each axis has its own factor, so the image fills the screen without keeping its
        // proportions: 640 x 480 on 1280 x 720 is scaled by 2 and 1.5.
        sprite->setScaleX(width / size.width);
        sprite->setScaleY(height / size.height);
    }
    sprite->setPosition(shared().centerX, shared().centerY);
    // The sprite goes into the shared tree, not this layer, which is replaced by the menu. The
    // negative order draws it beneath siblings at 0 or above.
    shared().rootLayer(kBackgroundLayerTag)->addChild(sprite, kCarpetZ);
}
