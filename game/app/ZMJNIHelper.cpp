/*
 * Passes each call straight to its host namesake, keeping no state.
 */
#include "app/ZMJNIHelper.h"

#include "host/identity.h"

std::string ZMJNIHelper::genUUIDRandom() { return host::genUUIDRandom(); }

std::string ZMJNIHelper::genNameRandom() { return host::genNameRandom(); }
