/*
 * Gives a thread its JNI environment and carries texts and exceptions between Java and C++. Both
 * text directions pass through the modified UTF-8 converters, and a failed conversion clears its
 * exception before returning.
 */
#include "base/jni/JniSupport.h"

#include "base/jni/ModifiedUtf8.h"

namespace ronda::jni {
namespace {

// Detaches, at the end of a thread, the VM that currentEnv attached it to.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

}  // namespace

JNIEnv* currentEnv(JavaVM* vm) {
    if (!vm) return nullptr;
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) return static_cast<JNIEnv*>(env);
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
    // Constructed only on a thread that was attached just above, so a thread the VM already knew
    // is never detached here. Later calls on this thread succeed at GetEnv.
    thread_local AttachedThread attached;
    attached.vm = vm;
    return static_cast<JNIEnv*>(env);
}

LocalRef<jstring> newJavaString(JNIEnv* env, std::string_view text) {
    // Modified UTF-8 holds no zero byte, so the C string ends where the text does.
    LocalRef<jstring> string(env, env->NewStringUTF(toModifiedUtf8(text).c_str()));
    clearException(env);
    return string;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return {};
    // The length counts bytes of modified UTF-8, not characters.
    const jsize length = env->GetStringUTFLength(text);
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return {};
    }
    std::string utf8 = fromModifiedUtf8(std::string_view(chars, static_cast<std::size_t>(length)));
    env->ReleaseStringUTFChars(text, chars);
    return utf8;
}

bool clearException(JNIEnv* env, std::string* what) {
    if (!env->ExceptionCheck()) return false;
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    // Cleared before the description is made, because the lookups and the toString call below are
    // not legal with an exception pending.
    env->ExceptionClear();
    if (what && thrown) {
        LocalRef<jclass> throwable(env, env->FindClass("java/lang/Throwable"));
        const jmethodID toString =
            throwable ? env->GetMethodID(throwable.get(), "toString", "()Ljava/lang/String;") : nullptr;
        if (toString) {
            LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
            // When toString itself throws, `what` keeps the caller's text and the result is still
            // true.
            if (env->ExceptionCheck()) env->ExceptionClear();
            else *what = toUtf8(env, text.get());
        }
        if (env->ExceptionCheck()) env->ExceptionClear();
    }
    return true;
}

}  // namespace ronda::jni
