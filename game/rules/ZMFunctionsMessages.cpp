// Online messages to the peer, sent through the host.

#include "rules/ZMFunctions.h"

#include "app/ZMJNIHelper.h"
#include "app/ZMShared.h"

#include <fmt/format.h>

void ZMFunctions::sendData(int type, int a, int b, int c) {
    if (!ZMShared::getInstance()->onlinePlaying) return;
    ZMJNIHelper::broadcast(type, fmt::format("{}{}_{}", c, a, b));
}
