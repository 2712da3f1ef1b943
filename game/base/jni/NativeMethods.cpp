/*
 * Takes the host activity's calls into the library and connects the two sides at load time.
 * JNI_OnLoad hands the build's class names to onLoad, which creates the bridge, registers the
 * native functions on its activity class and only then installs it for the rest of the library.
 * Natives with arguments turn them into C++ values first, so that ZMNativeCallbacks sees no JNI
 * types.
 */
#include "base/jni/NativeMethods.h"

#include "base/ZMNativeCallbacks.h"
#include "base/jni/HostBridgeInstance.h"
#include "base/jni/JniSupport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace ronda::jni {
namespace {

void JNICALL refreshFBGame(JNIEnv*, jobject) { ZMNativeCallbacks::refreshFBGame(); }

void JNICALL refreshFBCoins(JNIEnv*, jobject, jlong coins) {
    ZMNativeCallbacks::refreshFBCoins(static_cast<std::int64_t>(coins));
}

void JNICALL rewardcoins(JNIEnv*, jobject, jlong amount) {
    ZMNativeCallbacks::rewardcoins(static_cast<std::int64_t>(amount));
}

void JNICALL initGamePlay(JNIEnv* env, jobject, jstring opponentId, jstring opponentName, jstring photo,
                          jboolean amFirst) {
    ZMNativeCallbacks::initGamePlay(toUtf8(env, opponentId), toUtf8(env, opponentName), toUtf8(env, photo),
                                    amFirst == JNI_TRUE);
}

// values.get("params") when it is a string; empty otherwise.
std::string paramsOf(JNIEnv* env, jobject values) {
    if (!values) return {};
    LocalRef<jclass> mapClass(env, env->GetObjectClass(values));
    const jmethodID get = env->GetMethodID(mapClass.get(), "get", "(Ljava/lang/Object;)Ljava/lang/Object;");
    // Few JNI calls are allowed while a Java exception is pending, so the lookup, the call to get
    // and the class search are each followed by clearException; a failure ends in an empty string.
    if (clearException(env) || !get) return {};
    LocalRef<jstring> key = newJavaString(env, "params");
    if (!key) return {};
    LocalRef<jobject> value(env, env->CallObjectMethod(values, get, key.get()));
    if (clearException(env) || !value) return {};
    LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    // Java's generics are erased at run time, so a map declared with String values can still hold
    // something else; the cast to jstring below relies on this test.
    if (clearException(env) || !env->IsInstanceOf(value.get(), stringClass.get())) return {};
    return toUtf8(env, static_cast<jstring>(value.get()));
}

void JNICALL onChatReceived(JNIEnv* env, jobject, jint type, jstring sender, jobject values) {
    // Only "params" crosses over. The key is present even when the Java map is null or lacks it,
    // and its value is then empty.
    const std::map<std::string, std::string> copied{{"params", paramsOf(env, values)}};
    ZMNativeCallbacks::onChatReceived(static_cast<int>(type), toUtf8(env, sender), copied);
}

}  // namespace

HostClasses builtHostClasses() {
    return HostClasses{RONDA_JNI_ACTIVITY_CLASS, RONDA_JNI_UTILITY_CLASS, RONDA_JNI_ANALYTICS_CLASS};
}

bool registerNativeCallbacks(JNIEnv* env, jclass activity, const HostBridge::ErrorSink& errors) {
    // JNINativeMethod's fields are plain char* in older headers.
    static const JNINativeMethod natives[] = {
        {const_cast<char*>("refreshFBGame"), const_cast<char*>("()V"), reinterpret_cast<void*>(&refreshFBGame)},
        {const_cast<char*>("refreshFBCoins"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&refreshFBCoins)},
        {const_cast<char*>("rewardcoins"), const_cast<char*>("(J)V"), reinterpret_cast<void*>(&rewardcoins)},
        {const_cast<char*>("initGamePlay"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V"),
         reinterpret_cast<void*>(&initGamePlay)},
        {const_cast<char*>("onChatReceived"), const_cast<char*>("(ILjava/lang/String;Ljava/util/Map;)V"),
         reinterpret_cast<void*>(&onChatReceived)},
    };
    // A refusal can show as an error code, a pending exception or both, so both are tested; the
    // exception's text, if there is one, goes into the report.
    const jint registered = env->RegisterNatives(activity, natives, sizeof natives / sizeof natives[0]);
    std::string thrown;
    if (clearException(env, &thrown) || registered != JNI_OK) {
        errors("registering the native callbacks failed" + (thrown.empty() ? "" : ": " + thrown));
        return false;
    }
    return true;
}

jint onLoad(JavaVM* vm, const HostClasses& classes, HostBridge::ErrorSink errors) {
    if (!errors) errors = reportToStandardError;
    JNIEnv* env = currentEnv(vm);
    if (!env) {
        errors("the VM gave no JNI environment to the loading thread");
        return JNI_ERR;
    }
    auto bridge = std::make_shared<HostBridge>(vm, classes, errors);
    if (!bridge->activityClass() || !registerNativeCallbacks(env, bridge->activityClass(), errors))
        return JNI_ERR;
    // Installed last: the returns above leave the previously installed bridge, if there was one,
    // in place.
    useHostBridge(std::move(bridge));
    return JNI_VERSION_1_6;
}

}  // namespace ronda::jni

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    return ronda::jni::onLoad(vm, ronda::jni::builtHostClasses(), nullptr);
}
