#pragma once
// What the host's online callbacks need from the online table scene: the scene's layer
// implements this, and the callbacks find it as the running scene's child tagged 2022 (else
// the shared table layer). Main thread only.

#include <string>

class ZMOnlineTable {
public:
    virtual ~ZMOnlineTable() = default;
    // An opponent was found and recorded in ZMShared: seat them.
    virtual void initGamePlay() = 0;
    // A message of the online protocol arrived from the peer.
    virtual void onChatReceivedType(int type, const std::string& payload) = 0;
};
