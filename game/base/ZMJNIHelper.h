#pragma once
// The library's door to the host: every operation the game asks of the host goes through
// here, so that the game never calls the host layer directly.

#include <cstdint>
#include <string>

class ZMJNIHelper {
public:
    // A new unique identifier text for an anonymous player.
    static std::string genUUIDRandom();
    // A display name for a player or a computer seat.
    static std::string genNameRandom();

    // --- online play ---
    // Starts looking for an online opponent.
    static void initQuickGame();
    // An online game action: 0 abandons the search, 1 leaves the match, 10 reports the final
    // scores a and b of seats 0 and 1.
    static void gameAction(int code, int a, int b);
    // Sends a message of `type` with its payload to the peer.
    static void broadcast(int type, const std::string& text);

    // --- clock, coins, sign-in, consent ---
    // Milliseconds since the epoch.
    static std::int64_t sysdatenow();
    // The balance as plain decimal text, each time the coin display is refreshed.
    static void updatePlayerCoins(const std::string& text);
    static void nLoginFB();
    static void nLogoutFB();
    // Opens the advertising-consent form.
    static void consent();

    // --- device and build ---
    // True for the desktop host, false on a device: desktop-only conveniences (the turn time
    // at computer tables) keep the device's behaviour where this is false.
    static bool isDesktop();
    static bool isConnected();
    static bool isDebugMode();
    // The name of the remote key that holds the ads network; "g_ads_network" when the host
    // gives none.
    static std::string getAdsNetworkKey();
    // The remote privacy link (no host call).
    static std::string getPrivacyUrl();
    // Opens a web address in the desktop's browser; false when it was not opened.
    static bool openUrl(const std::string& address);

    // --- the first-run copy into the writable "Resources" directory ---
    // The boolean the host answers is of no use to the game.
    static void removeDirectory(const std::string& path, bool flag);
    // Copies the packaged asset `key` to the resource file `path` of resource set `set`; true
    // when the copy is in place and reads back as packaged.
    static bool saveToFile(const std::string& path, const std::string& key, const std::string& set,
                           const std::string& category);
    // Writes the Base64 `data`, decoded, as the resource file `name`; true when it is in place.
    static bool saveToFileBsq(const std::string& name, const std::string& data, const std::string& set,
                              const std::string& category);
    // Whether the copy made by saveToFile still has the packaged size and bytes.
    static bool copyMatchesPackage(const std::string& path, const std::string& key, const std::string& set,
                                   const std::string& category);
};
