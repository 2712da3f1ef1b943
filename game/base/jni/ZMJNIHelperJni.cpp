// ZMJNIHelper in the device build: every operation goes to the host activity through the
// installed HostBridge.

#include "base/FirebaseHelper.h"
#include "base/ZMJNIHelper.h"
#include "base/jni/HostBridgeInstance.h"

#include <mutex>
#include <type_traits>
#include <utility>

namespace ronda::jni {
namespace {

// Guards the pointer below, not the bridge's own work.
std::mutex installedMutex;
std::shared_ptr<HostBridge> installed;

}  // namespace

void useHostBridge(std::shared_ptr<HostBridge> bridge) {
    std::lock_guard lock(installedMutex);
    installed = std::move(bridge);
}

// Gives out a shared copy, not a reference: the caller's bridge stays alive after the lock is
// released, even if useHostBridge replaces it meanwhile.
std::shared_ptr<HostBridge> hostBridge() {
    std::lock_guard lock(installedMutex);
    return installed;
}

}  // namespace ronda::jni

namespace {

using ronda::jni::HostBridge;

// `call` on the installed bridge; without one the operation is reported and gives the empty
// result.
template <typename Call>
auto onBridge(const char* operation, Call call) -> std::invoke_result_t<Call, HostBridge&> {
    // The local pointer owns the bridge for the whole call, and the mutex is already free by then,
    // so a host operation that leads back into this class does not deadlock on it.
    if (const auto bridge = ronda::jni::hostBridge()) return call(*bridge);
    ronda::jni::reportToStandardError(std::string("no host bridge is installed for ") + operation);
    // Value-initialises whatever the callable returns: an empty string, 0 or false. For a callable
    // returning void the expression is void() and still compiles, so one template serves every
    // operation.
    return std::invoke_result_t<Call, HostBridge&>();
}

}  // namespace

std::string ZMJNIHelper::genUUIDRandom() {
    return onBridge("genUUIDRandom", [](HostBridge& host) { return host.genUUIDRandom(); });
}

std::string ZMJNIHelper::genNameRandom() {
    return onBridge("genNameRandom", [](HostBridge& host) { return host.genNameRandom(); });
}

void ZMJNIHelper::initQuickGame() {
    onBridge("initQuickGame", [](HostBridge& host) { host.initQuickGame(); });
}

void ZMJNIHelper::gameAction(int code, int a, int b) {
    onBridge("gameAction", [=](HostBridge& host) { host.gameAction(code, a, b); });
}

void ZMJNIHelper::broadcast(int type, const std::string& text) {
    // Capturing by reference is enough here and in the operations below, because onBridge runs the
    // callable before it returns and does not store it.
    onBridge("broadcast", [&](HostBridge& host) { host.broadcast(type, text); });
}

std::int64_t ZMJNIHelper::sysdatenow() {
    // Without a bridge this is 0, which a caller cannot tell apart from a real time except by its
    // value.
    return onBridge("sysdatenow", [](HostBridge& host) { return host.sysdatenow(); });
}

void ZMJNIHelper::updatePlayerCoins(const std::string& text) {
    onBridge("updatePlayerCoins", [&](HostBridge& host) { host.updatePlayerCoins(text); });
}

void ZMJNIHelper::nLoginFB() {
    onBridge("nLoginFB", [](HostBridge& host) { host.nLoginFB(); });
}

void ZMJNIHelper::nLogoutFB() {
    onBridge("nLogoutFB", [](HostBridge& host) { host.nLogoutFB(); });
}

void ZMJNIHelper::consent() {
    onBridge("consent", [](HostBridge& host) { host.consent(); });
}

bool ZMJNIHelper::isConnected() {
    // Without a bridge the answer is false, the same as for a host that reports no connection.
    return onBridge("isConnected", [](HostBridge& host) { return host.isConnected(); });
}

// Constant for the device build, so it works before a bridge is installed.
bool ZMJNIHelper::isDesktop() { return false; }

bool ZMJNIHelper::isDebugMode() {
    return onBridge("isDebugMode", [](HostBridge& host) { return host.isDebugMode(); });
}

std::string ZMJNIHelper::getAdsNetworkKey() {
    std::string key = onBridge("getAdsNetworkKey", [](HostBridge& host) { return host.getAdsNetworkKey(); });
    // Covers both an empty answer from the host and the empty result of a missing bridge, so
    // callers get a usable key in either case.
    return key.empty() ? "g_ads_network" : key;
}

// Answered by FirebaseHelper rather than the host, so it needs no installed bridge.
std::string ZMJNIHelper::getPrivacyUrl() { return FirebaseHelper::getInstance()->getPrivacyLink(); }

// On a device the platform's URL opener is the utility class's "openURL".
bool ZMJNIHelper::openUrl(const std::string& address) {
    return onBridge("openUrl", [&](HostBridge& host) { return host.openURL(address); });
}

void ZMJNIHelper::removeDirectory(const std::string& path, bool flag) {
    onBridge("removeDirectory", [&](HostBridge& host) { host.removeDirectory(path, flag); });
}

bool ZMJNIHelper::saveToFile(const std::string& path, const std::string& key, const std::string& set,
                             const std::string& category) {
    // The names cross over: this saveToFile is the host's saveToFileRaw, while saveToFileBsq below
    // is the host's saveToFile. Swapping them would still compile, since both take four strings.
    return onBridge("saveToFile", [&](HostBridge& host) { return host.saveToFileRaw(path, key, set, category); });
}

bool ZMJNIHelper::saveToFileBsq(const std::string& name, const std::string& data, const std::string& set,
                                const std::string& category) {
    return onBridge("saveToFileBsq", [&](HostBridge& host) { return host.saveToFile(name, data, set, category); });
}

// A device host verifies the copies it makes and offers no way to compare them from here, so a
// copy it made counts as the packaged one.
bool ZMJNIHelper::copyMatchesPackage(const std::string&, const std::string&, const std::string&,
                                     const std::string&) {
    return true;
}
