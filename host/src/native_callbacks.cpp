/*
 * Keeps one process-wide set of callbacks behind a mutex; readers get a copy, so they can call it
 * with the lock released.
 */
#include "host/native_callbacks.h"

#include <mutex>

namespace host {
namespace {

std::mutex callbacksMutex;
NativeCallbacks installed;

}  // namespace

void installNativeCallbacks(NativeCallbacks callbacks) {
    std::lock_guard lock(callbacksMutex);
    installed = std::move(callbacks);
}

NativeCallbacks nativeCallbacks() {
    std::lock_guard lock(callbacksMutex);
    return installed;
}

}  // namespace host
