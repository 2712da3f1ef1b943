#pragma once
// The library's side of the host activity's five native methods, and what loading the
// library into the host's VM does.
//
// The natives are registered with RegisterNatives when the library is loaded rather than
// exported under their standard JNI names: the activity's class name is a build setting
// (RONDA_JNI_ACTIVITY_CLASS), not baked into symbol names; a name or signature that does not
// match the Java declaration fails the load at once instead of the first callback; and the
// library exports one symbol, JNI_OnLoad.
//
// Java declarations on the activity class (instance methods):
//   native void refreshFBGame();
//   native void refreshFBCoins(long coins);
//   native void rewardcoins(long amount);
//   native void initGamePlay(String opponentId, String opponentName, String photo, boolean amFirst);
//   native void onChatReceived(int type, String sender, java.util.Map<String, String> values);
//
// All but refreshFBGame may arrive on any host thread: they copy their arguments, write
// preferences in that thread and queue the rest on the engine's main thread. refreshFBGame
// refreshes the profile at once in the calling thread, so the host must call it on the
// engine's thread.

#include "base/jni/HostBridge.h"

#include <jni.h>

namespace ronda::jni {

// The host's class names this library was built for.
HostClasses builtHostClasses();

// Registers the five natives on `activity`; false, reported, when the VM refuses them.
bool registerNativeCallbacks(JNIEnv* env, jclass activity, const HostBridge::ErrorSink& errors);

// What JNI_OnLoad does with `classes`: builds the host bridge, registers the natives on the
// activity class and installs the bridge for ZMJNIHelper. JNI_ERR when the activity class
// is missing or its natives cannot be registered, so that the host's load fails loudly.
jint onLoad(JavaVM* vm, const HostClasses& classes, HostBridge::ErrorSink errors);

}  // namespace ronda::jni

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
