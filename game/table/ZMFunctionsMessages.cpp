// Online messages to the peer, sent through the host.

#include "table/ZMFunctions.h"

#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"

#include <fmt/format.h>

void ZMFunctions::sendData(int type, int a, int b, int c) {
    if (!ZMShared::getInstance()->onlinePlaying) return;
    ZMJNIHelper::broadcast(type, fmt::format("{}{}_{}", c, a, b));
}
