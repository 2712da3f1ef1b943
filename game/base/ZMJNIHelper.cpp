/*
 * Passes the game's requests on to the host layer, for the most part with arguments and results
 * unchanged. Three answers are shaped here instead: isDesktop() is a constant, getPrivacyUrl()
 * asks FirebaseHelper, and getAdsNetworkKey() replaces an empty answer with a default name.
 */
#include "base/ZMJNIHelper.h"

#include "base/FirebaseHelper.h"
#include "host/asset_files.h"
#include "host/clock.h"
#include "host/coins.h"
#include "host/connectivity.h"
#include "host/consent_and_store.h"
#include "host/identity.h"
#include "host/online.h"
#include "host/settings.h"
#include "host/sign_in.h"
#include "host/url_opener.h"

std::string ZMJNIHelper::genUUIDRandom() { return host::genUUIDRandom(); }

std::string ZMJNIHelper::genNameRandom() { return host::genNameRandom(); }

void ZMJNIHelper::initQuickGame() { host::initQuickGame(); }

void ZMJNIHelper::gameAction(int code, int a, int b) { host::gameAction(code, a, b); }

void ZMJNIHelper::broadcast(int type, const std::string& text) { host::broadcast(type, text); }

std::int64_t ZMJNIHelper::sysdatenow() { return host::sysdatenow(); }

void ZMJNIHelper::updatePlayerCoins(const std::string& text) { host::updatePlayerCoins(text); }

void ZMJNIHelper::nLoginFB() { host::nLoginFB(); }

void ZMJNIHelper::nLogoutFB() { host::nLogoutFB(); }

void ZMJNIHelper::consent() { host::consent(); }

bool ZMJNIHelper::isConnected() { return host::isConnected(); }

// A constant, not a host query: code that branches on it takes the desktop path whenever this
// implementation is built in.
bool ZMJNIHelper::isDesktop() { return true; }

bool ZMJNIHelper::isDebugMode() { return host::isDebugMode(); }

std::string ZMJNIHelper::getAdsNetworkKey() {
    std::string key = host::getAdsNetworkKey();
    // Only an empty answer is replaced, so callers always have a key name to look up.
    return key.empty() ? "g_ads_network" : key;
}

std::string ZMJNIHelper::getPrivacyUrl() { return FirebaseHelper::getInstance()->getPrivacyLink(); }

bool ZMJNIHelper::openUrl(const std::string& address) { return host::openUrl(address); }

void ZMJNIHelper::removeDirectory(const std::string& path, bool flag) { host::removeDirectory(path, flag); }

bool ZMJNIHelper::saveToFile(const std::string& path, const std::string& key, const std::string& set,
                             const std::string& category) {
    // The names cross here: this one goes to the host's saveToFileRaw, while saveToFileBsq goes to
    // the host's saveToFile. Swapping them would treat an asset key as Base64 data.
    return host::saveToFileRaw(path, key, set, category);
}

bool ZMJNIHelper::saveToFileBsq(const std::string& name, const std::string& data, const std::string& set,
                                const std::string& category) {
    return host::saveToFile(name, data, set, category);
}

bool ZMJNIHelper::copyMatchesPackage(const std::string& path, const std::string& key, const std::string& set,
                                     const std::string& category) {
    // Takes the same four values as saveToFile, so a check has to repeat those the copy was made
    // with.
    return host::copyMatchesPackage(path, key, set, category);
}
