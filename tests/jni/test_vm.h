#pragma once
// One Java VM per test process, started with checked JNI and the Java test host on its class
// path, with the library loaded into it as a device host would (JNI_OnLoad). Everything the
// VM prints itself (checked JNI's warnings among it) is kept for the tests to inspect.

#include <jni.h>

#include <string>
#include <vector>

namespace jnitest {

// The VM, started on first use; the calling thread is the one that started it.
JavaVM* vm();
JNIEnv* env();

// What the VM printed itself since the last call.
std::string takeVmMessages();

// The Java test host's recorder (ronda.host.HostRecorder).
std::vector<std::string> takeCalls();
// The answer of `method`, written as the recorder reads it (\uXXXX for non-ASCII units).
void answer(const std::string& method, const std::string& escaped);
void clearHost();
// How many threads the VM knows.
int liveThreads();

// Calls a static method of the test host's activity class and fails the test if it threw.
void callActivity(const char* name, const char* signature, ...);

}  // namespace jnitest
