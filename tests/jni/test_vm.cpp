/*
 * Runs a Java VM inside the test process and gives the tests a small C++ interface to the Java
 * test host. The first use of vm() starts it with checked JNI and calls JNI_OnLoad; the other
 * helpers reach it through env(), so no setup call is needed. Text the VM prints goes through a
 * hook into one buffer guarded by a mutex, which takeVmMessages() empties. Calls into Java end by
 * turning a thrown exception into a test failure and clearing it.
 */
#include "jni/test_vm.h"

#include "base/jni/JniSupport.h"
#include "base/jni/NativeMethods.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace jnitest {
namespace {

using ronda::jni::LocalRef;

// The VM can print from threads other than the test's, so each access to the buffer takes this
// lock.
std::mutex messagesMutex;
std::string messages;

// Takes the place of the VM's vfprintf. A message longer than 4095 characters is cut, but the full
// length is still returned, as vfprintf would report it.
jint JNICALL keepVmMessage(FILE*, const char* format, va_list args) {
    char line[4096];
    const int length = std::vsnprintf(line, sizeof line, format, args);
    std::lock_guard lock(messagesMutex);
    messages.append(line);
    return length;
}

JavaVM* startVm() {
    // The options point into this string, so it must live until JNI_CreateJavaVM has returned.
    std::string classPath = std::string("-Djava.class.path=") + RONDA_TEST_HOST_JAR;
    JavaVMOption options[] = {
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {classPath.data(), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-XX:-UsePerfData"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&keepVmMessage)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // An option the VM does not know then makes the start fail instead of being dropped silently.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* started = nullptr;
    void* startedEnv = nullptr;
    if (JNI_CreateJavaVM(&started, &startedEnv, &args) != JNI_OK) {
        std::fprintf(stderr, "the Java VM did not start\n");
        std::abort();
    }
    // Called by hand because no System.loadLibrary call does it here.
    if (JNI_OnLoad(started, nullptr) != JNI_VERSION_1_6) {
        std::fprintf(stderr, "loading the library into the VM failed\n");
        std::abort();
    }
    return started;
}

jclass recorderClass() {
    static const jclass recorder = [] {
        // A local reference is valid only in its own thread and native frame; the global one can
        // be kept in the static for the rest of the process.
        LocalRef<jclass> local(env(), env()->FindClass("ronda/host/HostRecorder"));
        return static_cast<jclass>(env()->NewGlobalRef(local.get()));
    }();
    return recorder;
}

// Clearing matters as much as reporting, since most JNI functions must not be called while an
// exception is pending.
void expectNoException(const char* what) {
    std::string thrown;
    if (ronda::jni::clearException(env(), &thrown)) ADD_FAILURE() << what << " threw " << thrown;
}

}  // namespace

JavaVM* vm() {
    static JavaVM* const started = startVm();
    return started;
}

JNIEnv* env() { return ronda::jni::currentEnv(vm()); }

std::string takeVmMessages() {
    // Must come before the lock: starting the VM may print, and the hook takes the same mutex.
    vm();
    std::lock_guard lock(messagesMutex);
    return std::exchange(messages, {});
}

std::vector<std::string> takeCalls() {
    JNIEnv* e = env();
    const jmethodID take = e->GetStaticMethodID(recorderClass(), "takeCalls", "()[Ljava/lang/String;");
    LocalRef<jobjectArray> calls(e, static_cast<jobjectArray>(e->CallStaticObjectMethod(recorderClass(), take)));
    expectNoException("takeCalls");
    std::vector<std::string> taken;
    // A null array, as after an exception, skips the loop and gives an empty result.
    for (jsize i = 0; calls && i < e->GetArrayLength(calls.get()); ++i) {
        LocalRef<jstring> call(e, static_cast<jstring>(e->GetObjectArrayElement(calls.get(), i)));
        taken.push_back(ronda::jni::toUtf8(e, call.get()));
    }
    return taken;
}

void answer(const std::string& method, const std::string& escaped) {
    JNIEnv* e = env();
    const jmethodID set = e->GetStaticMethodID(recorderClass(), "answer", "(Ljava/lang/String;Ljava/lang/String;)V");
    LocalRef<jstring> name(e, e->NewStringUTF(method.c_str()));
    LocalRef<jstring> value(e, e->NewStringUTF(escaped.c_str()));
    e->CallStaticVoidMethod(recorderClass(), set, name.get(), value.get());
    expectNoException("answer");
}

void clearHost() {
    JNIEnv* e = env();
    e->CallStaticVoidMethod(recorderClass(), e->GetStaticMethodID(recorderClass(), "clear", "()V"));
    expectNoException("clear");
}

int liveThreads() {
    JNIEnv* e = env();
    const jint count =
        e->CallStaticIntMethod(recorderClass(), e->GetStaticMethodID(recorderClass(), "liveThreads", "()I"));
    expectNoException("liveThreads");
    return count;
}

void callActivity(const char* name, const char* signature, ...) {
    JNIEnv* e = env();
    LocalRef<jclass> activity(e, e->FindClass("ronda/host/RondaActivity"));
    const jmethodID method = e->GetStaticMethodID(activity.get(), name, signature);
    // Leaves only this helper; the calling test goes on with the failure recorded.
    ASSERT_NE(method, nullptr) << name << signature;
    va_list args;
    va_start(args, signature);
    e->CallStaticVoidMethodV(activity.get(), method, args);
    va_end(args);
    expectNoException(name);
}

}  // namespace jnitest
