#pragma once
// The host activity reached through JNI. Each operation looks up one host method by class,
// name and signature and calls it: static methods on their class, instance methods on the
// activity object that the activity class's static "getActivity" returns. A method that is
// missing, has another signature or throws gives the empty result (false, 0, empty text),
// leaves no Java exception pending and reports the method and signature to the error sink.
// Every local reference made for a call is released before the call returns, whatever the
// calling thread (a thread the VM does not know is attached).

#include <jni.h>

#include <cstdint>
#include <functional>
#include <string>

namespace ronda::jni {

// The host's classes, in JNI's slashed form ("pkg/Name").
struct HostClasses {
    std::string activity;   // most operations, the native callbacks and "getActivity"
    std::string utility;    // the three file operations and the URL opener
    std::string analytics;  // "fanonymous" and "toParse"
};

class HostBridge {
public:
    using ErrorSink = std::function<void(const std::string& message)>;

    // Finds the classes with the calling thread's class loader and keeps them, so that later
    // calls from the engine's threads, whose loader cannot see the host's classes, still
    // reach them. A class that is not found is reported; its operations then fail alone.
    HostBridge(JavaVM* vm, HostClasses classes, ErrorSink errors);
    ~HostBridge();
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    JavaVM* vm() const { return vm_; }
    const HostClasses& classes() const { return names_; }
    // The activity class, null when it was not found.
    jclass activityClass() const { return activity_; }

    // --- online play ---
    void initQuickGame();
    void gameAction(int code, int a, int b);
    void broadcast(int type, const std::string& text);
    // --- clock, identity, coins, sign-in ---
    std::int64_t sysdatenow();
    std::string genUUIDRandom();
    std::string genNameRandom();
    void updatePlayerCoins(const std::string& text);
    void nLoginFB();
    void nLogoutFB();
    void nLoginFBIF();
    std::string getFBImage(const std::string& id);
    // --- consent, store links, device ---
    void consent();
    void rateGame();
    void moreGames();
    void toFBPage();
    bool isConnected();
    bool isDebugMode();
    bool isGooglePlayServicesAvailable();
    // "g_ads_network" when the host answers an empty text or cannot be asked.
    std::string getAdsNetworkKey();
    bool isInEEA();
    bool showBannerAd();
    void loadBanner();
    void onONBluetooth();
    // --- the utility class ---
    bool removeDirectory(const std::string& path, bool flag);
    // The host's file writes answer nothing: true when the method was called and returned
    // without throwing.
    bool saveToFileRaw(const std::string& path, const std::string& key, const std::string& set,
                       const std::string& category);
    bool saveToFile(const std::string& name, const std::string& data, const std::string& set,
                    const std::string& category);
    bool openURL(const std::string& address);
    // --- analytics ---
    void answerLogCustom(const std::string& a, const std::string& b, const std::string& c);
    void fanonymous();
    void toParse(const std::string& a, const std::string& b, const std::string& c);

    // Which class a host method belongs to, and whether it is static or called on the activity.
    enum class Owner { activityStatic, activityInstance, utility, analytics };
    struct Method {
        Owner owner;
        const char* name;
        const char* signature;
    };

private:
    class Call;
    // The result of a void method: whether it was called and returned without throwing.
    struct Returned {
        bool ok = false;
    };
    template <typename Result, typename... Args>
    Result invoke(const Method& method, const Args&... args);

    jclass classOf(Owner owner) const;
    const std::string& classNameOf(Owner owner) const;
    void report(const Method& method, const std::string& what) const;

    JavaVM* vm_;
    HostClasses names_;
    ErrorSink errors_;
    jclass activity_ = nullptr;
    jclass utility_ = nullptr;
    jclass analytics_ = nullptr;
};

// Writes a bridge error to standard error, the default sink.
void reportToStandardError(const std::string& message);

}  // namespace ronda::jni
