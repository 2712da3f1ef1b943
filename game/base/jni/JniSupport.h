#pragma once
// Small pieces every JNI call of the library uses: the environment of the calling thread,
// local references released when they go out of scope, and text in both directions.

#include <jni.h>

#include <string>
#include <string_view>
#include <utility>

namespace ronda::jni {

// The calling thread's environment. A thread the VM does not know yet (the engine's own
// threads) is attached, and detached again when it ends. Null when the VM refuses.
JNIEnv* currentEnv(JavaVM* vm);

// One local reference, deleted when the holder goes out of scope: a thread that the library
// attached never returns to Java, so nothing else would ever free it.
template <typename T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef& operator=(LocalRef&&) = delete;
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

// A Java string of the UTF-8 `text`; null (with the VM's exception cleared) when the VM
// cannot make one.
LocalRef<jstring> newJavaString(JNIEnv* env, std::string_view text);
// The UTF-8 text of a Java string; empty for null.
std::string toUtf8(JNIEnv* env, jstring text);

// True when a Java exception was pending; it is described in `what` and cleared, so that the
// next JNI call is legal.
bool clearException(JNIEnv* env, std::string* what = nullptr);

}  // namespace ronda::jni
