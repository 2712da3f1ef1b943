#pragma once
// Settings of one installation that must never change once chosen: the marker text put in
// front of every scrambled preference and the key integer whose low byte is the scrambling
// offset. Changing either makes every scrambled value read as its default (the coin balance
// falls back to the start amount), so an installation keeps the built-in pair unless its
// writable directory holds an "install.cfg" that chose another pair from the start:
//
//   prefix_encrypt=<marker text>
//   secret_key_int=<decimal integer>
//
// The values are secrets of a kind: they are never logged.

#include <string>
#include <string_view>

struct ZMInstallSettings {
    static constexpr const char* kFileName = "install.cfg";

    std::string prefixEncrypt;
    int secretKeyInt = 0;

    static ZMInstallSettings builtIn();
    // The built-in pair with whatever the settings text sets; unusable lines are ignored.
    static ZMInstallSettings parse(std::string_view text);

    // The pair of the "install.cfg" in `directory` (ending in '/'), else the built-in pair.
    static ZMInstallSettings load(const std::string& directory);
    // The installation's pair, loaded on first use from the writable directory.
    static const ZMInstallSettings& get();
    // Puts another pair in place for the rest of the process: tests and tools only.
    static void replace(ZMInstallSettings settings);
};
