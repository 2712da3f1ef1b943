/*
 * Keeps the game's tunable values in plain fields and refreshes them from the remote configuration
 * service. The order is ZMFBInitialize(), then ZMFBInitRemoteConfig(), which registers defaults,
 * reads a first set of values and starts a fetch; ZMFBFetch() later activates the result and reads
 * again. Getters work on the fields, so they need no service, and several write a fallback into a
 * field that holds no usable value. A new read overwrites those fallbacks. The mutex guards the
 * pending fetch, not the fields.
 */
#include "base/FirebaseHelper.h"

#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "engine/json.h"
#include "engine/log.h"

#include <utility>

namespace {

// Settings of this installation: where the privacy page is and the ad identifiers the game
// is registered under.
constexpr const char* kPrivacyLink = "https://example.com/ronda/privacy.html";
constexpr const char* kAdmobAppId = "ca-app-pub-0000000000000000~1000000000";
constexpr const char* kPublisherId = "pub-0000000000000000";
constexpr const char* kInterstitialAdUnit = "ca-app-pub-0000000000000000/1000000001";
constexpr const char* kRewardedAdUnit = "ca-app-pub-0000000000000000/1000000002";
// Not among the registered defaults: getBannerAdUnit() puts it in when AD_ID_BANNER reads as
// empty.
constexpr const char* kBannerAdUnit = "ca-app-pub-0000000000000000/1000000003";

// The ad network's public test units, the only ones a debug build asks for.
constexpr const char* kTestInterstitialAdUnit = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedAdUnit = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestBannerAdUnit = "ca-app-pub-3940256099942544/6300978111";

// The pieces join into one JSON array, so the commas at their ends matter. Each entry pays twice
// its fee, for example 10 in and 20 out, and "compete" is left out, which reads as false.
constexpr const char* kDefaultListMenus =
    R"([{"mizCoins":1,"winCoins":2,"nPlayers":2,"online":false,"free":false,"scale":false},)"
    R"({"mizCoins":10,"winCoins":20,"nPlayers":2,"online":true,"free":true,"scale":true},)"
    R"({"mizCoins":50,"winCoins":100,"nPlayers":2,"online":true,"free":false,"scale":false},)"
    R"({"mizCoins":100,"winCoins":200,"nPlayers":2,"online":true,"free":false,"scale":false}])";

constexpr const char* kDefaultCpuNamesJson =
    R"({"Abbas":4,"Anis":5,"Hassan":6,"Rafik":6,"Saad":5,"Omar":4,"Kamal":4,"Sami":5,)"
    R"("Abdelhak":6,"Abdelkarim":4,"Fouad":5,"Habib":6,"Amina":3,"Aziza":1,"Imane":2,)"
    R"("Jamila":3,"Nadia":1,"Souhaila":2,"Yasmine":3,"Leila":1,"Dounia":2,"Amal":3,"Aya":4,)"
    R"("Karim":5})";

// A local static is built at first use, so options can be set at any point before
// ZMFBInitialize(). They are copied from here, so a second initialisation finds them again.
sdk::RemoteConfig::Options& serviceOptions() {
    static sdk::RemoteConfig::Options options;
    return options;
}

// A missing member, or one that is not an integer, reads as 0.
int intMember(const rapidjson::Value& entry, const char* name) {
    // RapidJSON's FindMember() requires an object, so other kinds of value must be turned away
    // first.
    if (!entry.IsObject()) return 0;
    auto it = entry.FindMember(name);
    // IsInt() holds for 32-bit integers only: 10 is read, while 10.0, "10" and 3000000000 give 0.
    return it != entry.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// Only the JSON value true is true.
bool boolMember(const rapidjson::Value& entry, const char* name) {
    if (!entry.IsObject()) return false;
    auto it = entry.FindMember(name);
    // The number 1 and the text "true" both read as false.
    return it != entry.MemberEnd() && it->value.IsTrue();
}

// The value kept when it passes, else the fallback, which is kept from then on.
std::int64_t withFallback(std::int64_t& field, bool passes, std::int64_t fallback) {
    // Writes through the reference, so later calls see the fallback until ZMFBVarFetch() fills the
    // field again.
    if (!passes) field = fallback;
    return field;
}

// A coin amount of 0 means "not set"; one below 0 is refused, since it would turn a reward
// into a loss.
bool coinAmountPasses(const char* key, std::int64_t amount) {
    // Zero is refused without a warning, as it is the normal reading of an amount nobody set.
    if (amount < 0) engine::log::warn("remote configuration: {} is negative ({}); using the default", key, amount);
    return amount > 0;
}

}  // namespace

FirebaseHelper* FirebaseHelper::getInstance() {
    static FirebaseHelper* const instance = new FirebaseHelper();  // lives until the process ends
    return instance;
}

void FirebaseHelper::setServiceOptions(sdk::RemoteConfig::Options options) { serviceOptions() = std::move(options); }

const sdk::RemoteConfig::Defaults& FirebaseHelper::registeredDefaults() {
    // Some keys that ZMFBVarFetch() reads have no default here, among them AD_ID_BANNER,
    // ADMOB_APP_ID, EnableBgMusic and AD_RAND_TO_SHOW. Unless the configuration gives them, they
    // read as empty, false or 0, and the code that uses them must cope with that.
    static const sdk::RemoteConfig::Defaults defaults = {
        {"privacy_link", kPrivacyLink},
        {"HIDE_AD_ONBACK", true},
        {"HIDE_AD_ONBEGIN", true},
        {"FACEBOOK_CONNECT", false},
        {"cartaDesignEnabled", false},
        {"bgDesignEnabled", false},
        {"watchAdIfNotEnough", false},
        {"HIDE_INTERSTITIAL", false},
        {"MusicVolume", static_cast<double>(0.04f)},
        {"tClockTime", ZMShared::T_CLOCK_TIME_DEFAULT},
        {"tPlayerWaitTime", ZMShared::T_PLAYER_WAIT_TIME_DEFAULT},
        {"tSpinTime", ZMShared::T_SPIN_TIME},
        {"tFreeCoinsTime", ZMShared::T_FREE_COINS_TIME},
        {"tWatchAdTime", ZMShared::T_WATCH_AD_TIME},
        {"COINS_REWARD_MATCH", ZMShared::COINS_REWARD_MATCH},
        {"COINS_DAILY_BONUS", ZMShared::COINS_DAILY_BONUS},
        {"COINS_START", ZMShared::COINS_START},
        {"AD_ID_INTERSTITIAL", kInterstitialAdUnit},
        {"AD_ID_REWARDED_VIDEO", kRewardedAdUnit},
        {"ListMenusJson", kDefaultListMenus},
        {"CPUNamesJson", kDefaultCpuNamesJson},
        {"CPUNames", ZMShared::DEFAULT_REMOTE_PLAYER_NAMES},
        {"PUBLISHER_ID", kPublisherId},
    };
    return defaults;
}

void FirebaseHelper::ZMFBInitialize() { initializeService(serviceOptions()); }

void FirebaseHelper::initializeService(sdk::RemoteConfig::Options options) {
    {
        std::lock_guard lock(fetchMutex_);
        // The kept fetch came from the service about to be replaced, so it is let go first;
        // otherwise ZMFBFetch() could take its completion for one of the new service.
        pendingFetch_.release();
    }
    remoteConfig_ = std::make_unique<sdk::RemoteConfig>(std::move(options));
}

void FirebaseHelper::ZMFBInitRemoteConfig() {
    if (!remoteConfig_) return;
    // Defaults must be registered before the first read, which would otherwise find nothing for
    // these keys. That read comes before the fetch, so the game has values at once and does not
    // wait for the network.
    remoteConfig_->setDefaults(registeredDefaults());
    ZMFBVarFetch();
    sdk::Future<void> fetch = remoteConfig_->fetch(0);
    // The lock is held just for storing the result, not while the fetch is being started.
    std::lock_guard lock(fetchMutex_);
    pendingFetch_ = std::move(fetch);
}

// Replaces every remote field together, including those where a getter had stored a fallback. It
// takes no lock and must not: ZMFBFetch() calls it with fetchMutex_ held, and a std::mutex cannot
// be locked twice by one thread.
void FirebaseHelper::ZMFBVarFetch() {
    if (!remoteConfig_) return;
    const sdk::RemoteConfig& rc = *remoteConfig_;
    // The key itself is chosen by the host. An empty answer is settled later, in getAdsNetwork().
    adsNetwork_ = rc.getString(ZMJNIHelper::getAdsNetworkKey());
    privacyLink_ = rc.getString("privacy_link");
    enableBgMusic_ = rc.getBoolean("EnableBgMusic");
    musicVolume_ = rc.getDouble("MusicVolume");
    cpuNames_ = rc.getString("CPUNames");
    admobAppId_ = rc.getString("ADMOB_APP_ID");
    if (admobAppId_.empty()) admobAppId_ = kAdmobAppId;
    interstitialAdUnit_ = rc.getString("AD_ID_INTERSTITIAL");
    bannerAdUnit_ = rc.getString("AD_ID_BANNER");
    rewardedAdUnit_ = rc.getString("AD_ID_REWARDED_VIDEO");
    hideAdOnBegin_ = rc.getBoolean("HIDE_AD_ONBEGIN");
    hideAdOnBack_ = rc.getBoolean("HIDE_AD_ONBACK");
    adRandToShow_ = rc.getLong("AD_RAND_TO_SHOW");
    coinsRewardMatch_ = rc.getLong("COINS_REWARD_MATCH");
    coinsStart_ = rc.getLong("COINS_START");
    cpuNamesJson_ = rc.getString("CPUNamesJson");
    tClockTime_ = rc.getLong("tClockTime");
    tPlayerWaitTime_ = rc.getLong("tPlayerWaitTime");
    tFreeCoinsTime_ = rc.getLong("tFreeCoinsTime");
    tSpinTime_ = rc.getLong("tSpinTime");
    facebookConnect_ = rc.getBoolean("FACEBOOK_CONNECT");
    cartaDesignEnabled_ = rc.getBoolean("cartaDesignEnabled");
    bgDesignEnabled_ = rc.getBoolean("bgDesignEnabled");
    watchAdIfNotEnough_ = rc.getBoolean("watchAdIfNotEnough");
    tWatchAdTime_ = rc.getLong("tWatchAdTime");
    coinsDailyBonus_ = rc.getLong("COINS_DAILY_BONUS");
    coinsSignInReward_ = rc.getLong("COINS_SIGN_IN_REWARD");
    listMenusJson_ = rc.getString("ListMenusJson");

    // A document that does not parse is ignored: the previous one stays.
    rapidjson::Document names;
    // Parsing goes into a local document that is moved in only on success, so a failed parse
    // cannot damage the one being served.
    if (std::string error; engine::parseJson(cpuNamesJson_, names, error)) cpuNamesDocument_ = std::move(names);
    else engine::log::warn("remote configuration: CPUNamesJson is not JSON ({}); ignored", error);

    // Comes after listMenusJson_ has been read, as the list is built from that field.
    rebuildListMenus();
}

// Only the list of pointers is cleared. The entries belong to allEntries_, which keeps growing:
// after two reads of a four-entry document it owns eight, and the list points to the last four.
void FirebaseHelper::rebuildListMenus() {
    listMenus_.clear();
    rapidjson::Document document;
    std::string error;
    // The list was cleared above, so a bad document leaves it empty rather than keeping the
    // previous games, unlike the computer names.
    if (!engine::parseJson(listMenusJson_, document, error) || !document.IsArray()) {
        engine::log::warn("remote configuration: ListMenusJson is not a JSON array; the game list is empty");
        return;
    }
    for (const rapidjson::Value& element : document.GetArray()) {
        // A negative fee would pay the player for starting, a negative prize take coins.
        if (intMember(element, "mizCoins") < 0 || intMember(element, "winCoins") < 0) {
            engine::log::warn("remote configuration: a ListMenusJson entry with a negative fee or prize is left out");
            continue;
        }
        // Missing members read as 0 or false and do not exclude an entry; only a negative fee or
        // prize does.
        auto entry = std::make_unique<ZMHomeMenu>();
        entry->setMizCoins(intMember(element, "mizCoins"));
        entry->setWinCoins(intMember(element, "winCoins"));
        entry->setNPlayers(intMember(element, "nPlayers"));
        entry->setOnline(boolMember(element, "online"));
        entry->setFree(boolMember(element, "free"));
        entry->setScaleIt(boolMember(element, "scale"));
        entry->setCompete(boolMember(element, "compete"));
        // The pointer is taken before the move below, which leaves `entry` null. Moving the owner
        // does not move the object, so the pointer stays good.
        listMenus_.push_back(entry.get());
        allEntries_.push_back(std::move(entry));
    }
}

void FirebaseHelper::ZMFBFetch() {
    std::lock_guard lock(fetchMutex_);
    // One test covers a service not yet made, a fetch still running and a result already used.
    if (!remoteConfig_ || pendingFetch_.status() != sdk::FutureStatus::Complete) return;
    // The fetch is complete, so activating needs no wait; doing it here rather than on the
    // service's thread makes the values read just below the fetched ones.
    remoteConfig_->activate();
    ZMFBVarFetch();
    // Forgets the used result, so that the next call stops at the test above instead of activating
    // and reading again.
    pendingFetch_.release();
}

void FirebaseHelper::ZMFBTerminate() {
    {
        std::lock_guard lock(fetchMutex_);
        // The future is let go before the service it came from is destroyed. Afterwards
        // ZMFBVarFetch() and ZMFBFetch() return at their null checks.
        pendingFetch_.release();
    }
    remoteConfig_.reset();
}

// A negative amount is replaced here too, but without the warning that the two coin getters below
// give.
std::int64_t FirebaseHelper::getCoinsStart() { return withFallback(coinsStart_, coinsStart_ > 0, ZMShared::COINS_START); }

std::int64_t FirebaseHelper::getCoinsRewardMatch() {
    // The check is evaluated before withFallback() changes the field, so a warning shows the
    // amount that was refused.
    return withFallback(coinsRewardMatch_, coinAmountPasses("COINS_REWARD_MATCH", coinsRewardMatch_),
                        ZMShared::COINS_REWARD_MATCH);
}

std::int64_t FirebaseHelper::getCoinsDailyBonus() {
    return withFallback(coinsDailyBonus_, coinAmountPasses("COINS_DAILY_BONUS", coinsDailyBonus_),
                        ZMShared::COINS_DAILY_BONUS);
}

// For the times, 0 alone means "not set"; a negative value is returned as it is, unlike a coin
// amount.
std::int64_t FirebaseHelper::getTClockTime() {
    return withFallback(tClockTime_, tClockTime_ != 0, ZMShared::T_CLOCK_TIME_DEFAULT);
}

std::int64_t FirebaseHelper::getTPlayerWaitTime() {
    return withFallback(tPlayerWaitTime_, tPlayerWaitTime_ != 0, ZMShared::T_PLAYER_WAIT_TIME_DEFAULT);
}

std::int64_t FirebaseHelper::getTFreeCoinsTime() {
    return withFallback(tFreeCoinsTime_, tFreeCoinsTime_ != 0, ZMShared::T_FREE_COINS_TIME);
}

std::int64_t FirebaseHelper::getTSpinTime() { return withFallback(tSpinTime_, tSpinTime_ != 0, ZMShared::T_SPIN_TIME); }

std::int64_t FirebaseHelper::getTWatchAdTime() {
    return withFallback(tWatchAdTime_, tWatchAdTime_ != 0, ZMShared::T_WATCH_AD_TIME);
}

namespace {

// A debug build returns the test unit without touching the field. Otherwise an empty field takes
// the built-in unit and keeps it until the next read of the configuration.
std::string adUnit(std::string& field, const char* builtIn, const char* testUnit) {
    if (ZMJNIHelper::isDebugMode()) return testUnit;
    if (field.empty()) field = builtIn;
    return field;
}

}  // namespace

std::string FirebaseHelper::getInterstitialAdUnit() {
    return adUnit(interstitialAdUnit_, kInterstitialAdUnit, kTestInterstitialAdUnit);
}

std::string FirebaseHelper::getRewardedVideoAdUnit() {
    return adUnit(rewardedAdUnit_, kRewardedAdUnit, kTestRewardedAdUnit);
}

std::string FirebaseHelper::getBannerAdUnit() { return adUnit(bannerAdUnit_, kBannerAdUnit, kTestBannerAdUnit); }

std::string FirebaseHelper::getAdsNetwork() {
    // The host's key, under which the name was looked up, also decides the default when no name
    // came back. The choice is then kept in the field.
    if (adsNetwork_.empty()) adsNetwork_ = ZMJNIHelper::getAdsNetworkKey() == "h_ads_network" ? "huawei" : "admob";
    return adsNetwork_;
}

bool FirebaseHelper::modeDebug() const { return ZMJNIHelper::isDebugMode(); }

std::string FirebaseHelper::getPlayerAvatar(const std::string& /*name*/) const { return "img/av/avatar-anonym.png"; }
