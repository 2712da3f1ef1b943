#pragma once
// The library's door to the host: every operation the game asks of the host goes through
// here, so that the game never calls the host layer directly.

#include <string>

class ZMJNIHelper {
public:
    // A new unique identifier text for an anonymous player.
    static std::string genUUIDRandom();
    // A display name for a player or a computer seat.
    static std::string genNameRandom();
};
