/*
 * Brings the game up in a fixed order: view, scaling, search paths, shared record, service hooks,
 * first scene, then remote configuration and ads. Each step relies on values the earlier ones left
 * in the engine singletons or in ZMShared. The remaining hooks only pause, resume or end what was
 * started here.
 */
#include "app/AppDelegate.h"

#include "table/AdmobHelper.h"
#include "base/FirebaseHelper.h"
#include "base/ResourceSet.h"
#include "base/ZMNativeCallbacks.h"
#include "base/ZMShared.h"
#include "app/ZMWaitScene.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/texture_cache.h"
#include "engine/view.h"
#include "host/sign_in.h"
#include "table/ZMFunctions.h"

#include <utility>

bool AppDelegate::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    // A view installed beforehand is kept; the frame size read below comes after this step, so
    // that there is a view by then.
    if (!engine::View::getCurrent()) engine::View::setCurrent(engine::View::create(kWindowName));
    director->setAnimationInterval(1.0 / 60);
    director->setDesignResolutionSize(ronda::app::kDesignResolution.width, ronda::app::kDesignResolution.height);

    const ronda::app::ResourceSet set = ronda::app::resourceSetForFrameHeight(director->getFrameSize().height);
    director->setContentScaleFactor(set.contentScale);
    // The texture cache gets the same scale as the director; the two must agree, or images and
    // layout would use different scales.
    engine::TextureCache::getInstance()->setContentScaleFactor(set.contentScale);
    ZMShared& shared = *ZMShared::getInstance();
    shared.resourceSet = std::string(set.name);

    // The copied assets first; the package stays the last place looked (the locale files).
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The folder names are appended without a separator, so the writable path has to end in one.
    const std::string writable = files->getWritablePath();
    files->setSearchPaths({writable + "Resources", writable + "Resources/" + shared.resourceSet});

    shared.contentScale = director->getContentScaleFactor();
    const engine::Size visible = director->getVisibleSize();
    shared.visibleWidth = visible.width;
    shared.visibleHeight = visible.height;
    shared.centerX = visible.width * 0.5f;
    shared.centerY = visible.height * 0.5f;
    shared.soundExt = "mp3";

    // Registers the source of the computer names, so it has to come before gadPlayerNames.
    connectServices();
    ZMFunctions::getInstance()->gadPlayerNames();
    director->runWithScene(ZMWaitScene::createScene());

    // Runs after the wait scene has been handed to the director, so code in that scene's creation
    // can't count on remote values being set up.
    FirebaseHelper::getInstance()->ZMFBInitialize();
    FirebaseHelper::getInstance()->ZMFBInitRemoteConfig();

    AdmobHelper::initAdmob();
    AdmobHelper::initInterstitial();
    AdmobHelper::initRewardedVideo();
    return true;
}

void AppDelegate::applicationDidEnterBackground() { engine::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { engine::Director::getInstance()->startAnimation(); }

void AppDelegate::applicationWillClose() { FirebaseHelper::getInstance()->ZMFBTerminate(); }

void AppDelegate::connectServices() {
    ZMShared::setRemoteNamesSource(AdmobHelper::getPlayersNames);
    ZMNativeCallbacks::FollowUps followUps;
    followUps.initFacebookProfile = [] { ZMFunctions::getInstance()->initFacebookProfile(); };
    followUps.onUpdateLabelCoins = [](bool animate) { ZMFunctions::getInstance()->onUpdateLabelCoins(animate); };
    followUps.onRewardCoins = [](std::int64_t amount) { ZMFunctions::getInstance()->onRewardCoins(amount); };
    ZMNativeCallbacks::setFollowUps(std::move(followUps));
    ZMNativeCallbacks::install();
    // The reward is the game's to say; where the account comes from stays the embedder's.
    host::SignInSources signIn = host::signInSources();
    // Only this source is replaced in the copy taken above, and the others go back unchanged. The
    // amount is looked up at each call, not fixed at launch.
    signIn.rewardAmount = [] { return FirebaseHelper::getInstance()->getCoinsSignInReward(); };
    host::setSignInSources(std::move(signIn));
}
