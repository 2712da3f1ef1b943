/*
 * Turns each typed operation into one JNI call. An operation only names its method's owner, name
 * and signature; invoke then finds the environment, class and method ID, fetches the activity for
 * an instance method, converts the arguments, makes the call and clears what it threw. The
 * constructor stores global class references that later calls share from whatever thread they run
 * on. A step that fails reports through the error sink and ends the operation with a default
 * result.
 */
#include "base/jni/HostBridge.h"

#include "base/jni/JniSupport.h"

#include <cstdio>
#include <type_traits>
#include <utility>
#include <vector>

namespace ronda::jni {
namespace {

using Owner = HostBridge::Owner;
using Method = HostBridge::Method;

constexpr const char* kAdsNetworkKeyFallback = "g_ads_network";
constexpr const char* kNoArguments = "()V";
constexpr const char* kFourTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
constexpr const char* kThreeTexts = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// A global reference to the class `name`, or null (reported) when it cannot be found.
jclass findClass(JNIEnv* env, const std::string& name, const HostBridge::ErrorSink& errors) {
    // An empty name gives null without a report here; an operation on that class then reports that
    // its class was not found.
    if (name.empty()) return nullptr;
    LocalRef<jclass> local(env, env->FindClass(name.c_str()));
    std::string thrown;
    // The exception is cleared before the null test because a failed FindClass leaves one pending,
    // and the next JNI call would not be legal with it.
    if (clearException(env, &thrown) || !local) {
        errors("host class " + name + " not found" + (thrown.empty() ? "" : ": " + thrown));
        return nullptr;
    }
    // A local reference is valid only in this thread and until the native call returns, so the
    // class is kept as a global one, which the bridge's destructor deletes.
    return static_cast<jclass>(env->NewGlobalRef(local.get()));
}

// The arguments of one call as jvalues, owning the Java strings made for them.
class ArgumentList {
public:
    explicit ArgumentList(JNIEnv* env) : env_(env) {}
    void add(int value) { values_.push_back(jvalue{.i = value}); }
    // Pass texts as std::string: a string literal would choose this overload, because a pointer
    // converts to bool in preference to a class type.
    void add(bool value) { values_.push_back(jvalue{.z = static_cast<jboolean>(value ? JNI_TRUE : JNI_FALSE)}); }
    void add(const std::string& text) {
        // The holder has to stay alive until the call is over, since the jvalue below carries only
        // the raw reference. When the vector grows, the holders are moved and the references keep
        // their values.
        strings_.push_back(newJavaString(env_, text));
        // newJavaString has already cleared the exception, so the failure is only noted; invoke
        // tests it once after all the arguments are added.
        if (!strings_.back()) complete_ = false;
        values_.push_back(jvalue{.l = strings_.back().get()});
    }
    bool complete() const { return complete_; }
    // The data pointer of an empty vector may be null, so a call without arguments gets the
    // address of a spare value instead.
    const jvalue* data() const { return values_.empty() ? &none_ : values_.data(); }

private:
    JNIEnv* env_;
    std::vector<LocalRef<jstring>> strings_;
    std::vector<jvalue> values_;
    jvalue none_{};
    bool complete_ = true;
};

// The activity object from the activity class's static "getActivity"; null, with the reason
// in `failure`, when there is none.
LocalRef<jobject> fetchActivity(JNIEnv* env, jclass activityClass, const std::string& className, std::string& failure) {
    // For the class "pkg/Name" this is "()Lpkg/Name;". JNI compares the return type exactly, so a
    // getActivity declared to return a base class is not found.
    const std::string signature = "()L" + className + ";";
    const jmethodID getActivity = env->GetStaticMethodID(activityClass, "getActivity", signature.c_str());
    if (clearException(env) || !getActivity) {
        failure = "no static getActivity" + signature + " to call it on";
        return LocalRef<jobject>(env, nullptr);
    }
    LocalRef<jobject> activity(env, env->CallStaticObjectMethod(activityClass, getActivity));
    std::string thrown;
    if (clearException(env, &thrown)) {
        failure = "getActivity threw " + thrown;
        return LocalRef<jobject>(env, nullptr);
    }
    // A null answer throws nothing, so it needs its own reason for the report.
    if (!activity) failure = "getActivity returned null";
    return activity;
}

}  // namespace

void reportToStandardError(const std::string& message) { std::fprintf(stderr, "ronda: %s\n", message.c_str()); }

// An empty sink is replaced here, so errors_ can be called everywhere without a test. When the
// thread gets no environment the three classes stay null, and each operation later reports its
// class as not found.
HostBridge::HostBridge(JavaVM* vm, HostClasses classes, ErrorSink errors)
    : vm_(vm), names_(std::move(classes)), errors_(errors ? std::move(errors) : ErrorSink(reportToStandardError)) {
    JNIEnv* env = currentEnv(vm_);
    if (!env) {
        errors_("no JNI environment for the thread creating the host bridge");
        return;
    }
    activity_ = findClass(env, names_.activity, errors_);
    utility_ = findClass(env, names_.utility, errors_);
    analytics_ = findClass(env, names_.analytics, errors_);
}

// Global references belong to the VM and not to a thread, so the bridge may be destroyed on
// another thread than the one that created it. Without an environment they cannot be deleted and
// are left.
HostBridge::~HostBridge() {
    JNIEnv* env = currentEnv(vm_);
    if (!env) return;
    for (jclass held : {activity_, utility_, analytics_})
        if (held) env->DeleteGlobalRef(held);
}

// Null here means that the constructor did not find the class. Both activity owners share one
// class; they differ only in how invoke looks up and calls the method.
jclass HostBridge::classOf(Owner owner) const {
    switch (owner) {
        case Owner::activityStatic:
        case Owner::activityInstance:
            return activity_;
        case Owner::utility:
            return utility_;
        case Owner::analytics:
            return analytics_;
    }
    return nullptr;
}

const std::string& HostBridge::classNameOf(Owner owner) const {
    switch (owner) {
        case Owner::utility:
            return names_.utility;
        case Owner::analytics:
            return names_.analytics;
        default:
            return names_.activity;
    }
}

void HostBridge::report(const Method& method, const std::string& what) const {
    const char* kind = method.owner == Owner::activityInstance ? "instance" : "static";
    // A missing method reads like "host method pkg/Name.gameAction(III)V (instance): not found",
    // which gives the exact declaration that was looked for.
    errors_(std::string("host method ") + classNameOf(method.owner) + "." + method.name + method.signature + " (" +
            kind + "): " + what);
}

// Result selects the family of JNI call and must agree with the return type in the signature: void
// or Returned for V, bool for Z, std::int64_t for J, std::string for a Java string. The arguments
// must agree with it in number, order and type too, so "(ILjava/lang/String;)V" takes an int and
// then a std::string. Neither the compiler nor this code compares them with the signature.
template <typename Result, typename... Args>
Result HostBridge::invoke(const Method& method, const Args&... args) {
    JNIEnv* env = currentEnv(vm_);
    if (!env) {
        report(method, "no JNI environment for this thread");
        return Result();
    }
    const jclass owner = classOf(method.owner);
    if (!owner) {
        report(method, "its class was not found");
        return Result();
    }
    const bool isStatic = method.owner != Owner::activityInstance;
    // JNI looks up static and instance methods separately, so an owner of the wrong kind ends as
    // "not found" even when the name and signature are right. The ID is looked up anew at each
    // call.
    const jmethodID id = isStatic ? env->GetStaticMethodID(owner, method.name, method.signature)
                                  : env->GetMethodID(owner, method.name, method.signature);
    if (clearException(env) || !id) {
        report(method, "not found");
        return Result();
    }

    // Instance methods are called on the activity object the host hands out.
    std::string activityFailure;
    // The activity is asked for at each call and released afterwards, so the bridge never holds on
    // to one that the host has since replaced.
    LocalRef<jobject> activity =
        isStatic ? LocalRef<jobject>(env, nullptr) : fetchActivity(env, owner, names_.activity, activityFailure);
    if (!isStatic && !activity) {
        report(method, activityFailure);
        return Result();
    }

    // Declared at function level so that the Java strings outlive whichever call is made below.
    ArgumentList arguments(env);
    (arguments.add(args), ...);
    if (!arguments.complete()) {
        report(method, "a text argument could not be made a Java string");
        return Result();
    }

    const jvalue* values = arguments.data();
    const jobject target = activity.get();
    // Has to run straight after the host call: until the exception is cleared, further JNI calls
    // are not legal, and a result that came with an exception has no meaning.
    auto failed = [&] {
        std::string thrown;
        if (!clearException(env, &thrown)) return false;
        report(method, "threw " + thrown);
        return true;
    };
    if constexpr (std::is_void_v<Result>) {
        isStatic ? env->CallStaticVoidMethodA(owner, id, values) : env->CallVoidMethodA(target, id, values);
        failed();
    } else if constexpr (std::is_same_v<Result, Returned>) {
        isStatic ? env->CallStaticVoidMethodA(owner, id, values) : env->CallVoidMethodA(target, id, values);
        return Returned{!failed()};
    } else if constexpr (std::is_same_v<Result, bool>) {
        const jboolean answer =
            isStatic ? env->CallStaticBooleanMethodA(owner, id, values) : env->CallBooleanMethodA(target, id, values);
        // failed() comes first on purpose. With the operands swapped, a false answer would skip it
        // and leave a thrown exception pending.
        return !failed() && answer == JNI_TRUE;
    } else if constexpr (std::is_same_v<Result, std::int64_t>) {
        const jlong answer =
            isStatic ? env->CallStaticLongMethodA(owner, id, values) : env->CallLongMethodA(target, id, values);
        return failed() ? 0 : static_cast<std::int64_t>(answer);
    } else {
        static_assert(std::is_same_v<Result, std::string>);
        LocalRef<jstring> answer(env, static_cast<jstring>(isStatic ? env->CallStaticObjectMethodA(owner, id, values)
                                                                    : env->CallObjectMethodA(target, id, values)));
        // The exception is dealt with before toUtf8, which makes JNI calls of its own. A null
        // answer becomes an empty text without a report.
        return failed() ? std::string() : toUtf8(env, answer.get());
    }
}

void HostBridge::initQuickGame() { invoke<void>({Owner::activityInstance, "initQuickGame", kNoArguments}); }

void HostBridge::gameAction(int code, int a, int b) {
    invoke<void>({Owner::activityInstance, "gameAction", "(III)V"}, code, a, b);
}

void HostBridge::broadcast(int type, const std::string& text) {
    invoke<void>({Owner::activityInstance, "broadcast", "(ILjava/lang/String;)V"}, type, text);
}

// A result of 0 can also mean that the call failed, so it is not a usable time.
std::int64_t HostBridge::sysdatenow() { return invoke<std::int64_t>({Owner::activityInstance, "sysdatenow", "()J"}); }

std::string HostBridge::genUUIDRandom() {
    return invoke<std::string>({Owner::activityStatic, "genUUIDRandom", "()Ljava/lang/String;"});
}

std::string HostBridge::genNameRandom() {
    return invoke<std::string>({Owner::activityInstance, "genNameRandom", "()Ljava/lang/String;"});
}

void HostBridge::updatePlayerCoins(const std::string& text) {
    invoke<void>({Owner::activityInstance, "updatePlayerCoins", "(Ljava/lang/String;)V"}, text);
}

void HostBridge::nLoginFB() { invoke<void>({Owner::activityInstance, "nLoginFB", kNoArguments}); }

// Called on the class, unlike nLoginFB, which needs the activity object; the owner given here has
// to follow the host's declaration.
void HostBridge::nLogoutFB() { invoke<void>({Owner::activityStatic, "nLogoutFB", kNoArguments}); }

void HostBridge::nLoginFBIF() { invoke<void>({Owner::activityStatic, "nLoginFBIF", kNoArguments}); }

std::string HostBridge::getFBImage(const std::string& id) {
    return invoke<std::string>({Owner::activityStatic, "getFBImage", "(Ljava/lang/String;)Ljava/lang/String;"}, id);
}

void HostBridge::consent() { invoke<void>({Owner::activityStatic, "consent", kNoArguments}); }

void HostBridge::rateGame() { invoke<void>({Owner::activityStatic, "rateGame", kNoArguments}); }

void HostBridge::moreGames() { invoke<void>({Owner::activityStatic, "moreGames", kNoArguments}); }

void HostBridge::toFBPage() { invoke<void>({Owner::activityStatic, "toFBPage", kNoArguments}); }

// False covers both a host that says no and a call that failed; only the error sink tells them
// apart. The other yes-or-no operations behave the same way.
bool HostBridge::isConnected() { return invoke<bool>({Owner::activityStatic, "isConnected", "()Z"}); }

bool HostBridge::isDebugMode() { return invoke<bool>({Owner::activityStatic, "isDebugMode", "()Z"}); }

bool HostBridge::isGooglePlayServicesAvailable() {
    return invoke<bool>({Owner::activityInstance, "isGooglePlayServicesAvailable", "()Z"});
}

bool HostBridge::isInEEA() { return invoke<bool>({Owner::activityStatic, "isInEEA", "()Z"}); }

bool HostBridge::showBannerAd() { return invoke<bool>({Owner::activityInstance, "showBannerAd", "()Z"}); }

void HostBridge::loadBanner() { invoke<void>({Owner::activityInstance, "loadBanner", kNoArguments}); }

void HostBridge::onONBluetooth() { invoke<void>({Owner::activityStatic, "onONBluetooth", kNoArguments}); }

bool HostBridge::removeDirectory(const std::string& path, bool flag) {
    return invoke<bool>({Owner::utility, "removeDirectory", "(Ljava/lang/String;Z)Z"}, path, flag);
}

bool HostBridge::saveToFileRaw(const std::string& path, const std::string& key, const std::string& set,
                               const std::string& category) {
    // The signature returns void, so Returned carries the only sign of success: the call came
    // back, which does not prove that the file was written.
    return invoke<Returned>({Owner::utility, "saveToFileRaw", kFourTexts}, path, key, set, category).ok;
}

bool HostBridge::saveToFile(const std::string& name, const std::string& data, const std::string& set,
                            const std::string& category) {
    return invoke<Returned>({Owner::utility, "saveToFile", kFourTexts}, name, data, set, category).ok;
}

bool HostBridge::openURL(const std::string& address) {
    return invoke<bool>({Owner::utility, "openURL", "(Ljava/lang/String;)Z"}, address);
}

void HostBridge::answerLogCustom(const std::string& a, const std::string& b, const std::string& c) {
    // Goes to the activity class, while the two operations after it go to the analytics class.
    invoke<void>({Owner::activityStatic, "answerLogCustom", kThreeTexts}, a, b, c);
}

void HostBridge::fanonymous() { invoke<void>({Owner::analytics, "fanonymous", kNoArguments}); }

void HostBridge::toParse(const std::string& a, const std::string& b, const std::string& c) {
    invoke<void>({Owner::analytics, "toParse", kThreeTexts}, a, b, c);
}

std::string HostBridge::getAdsNetworkKey() {
    // A failed call also gives an empty text, so one test leads both cases to the fallback.
    std::string key = invoke<std::string>({Owner::activityStatic, "getAdsNetworkKey", "()Ljava/lang/String;"});
    return key.empty() ? kAdsNetworkKeyFallback : key;
}

}  // namespace ronda::jni
