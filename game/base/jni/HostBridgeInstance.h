#pragma once
// The host bridge that ZMJNIHelper's static operations use in the device build: installed
// when the library is loaded (NativeMethods.h), replaced or removed by tests.

#include "base/jni/HostBridge.h"

#include <memory>

namespace ronda::jni {

void useHostBridge(std::shared_ptr<HostBridge> bridge);
// Null until a bridge is installed; the operations then report and give empty results.
std::shared_ptr<HostBridge> hostBridge();

}  // namespace ronda::jni
