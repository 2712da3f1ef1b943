#pragma once
// One entry of the main menu's game list: which table it opens, its entry fee and prize, and
// how it shows. Built from the remote "ListMenusJson" document by FirebaseHelper; the menu
// reads it. A plain record: a getter and a setter per field.

class ZMHomeMenu {
public:
    // The online table against one remote player.
    bool isOnline() const { return online_; }
    void setOnline(bool online) { online_ = online; }
    // Seats at the table: 2, 3 or 4.
    int getNPlayers() const { return nPlayers_; }
    void setNPlayers(int nPlayers) { nPlayers_ = nPlayers; }
    // Entry fee in coins; 0 or less shows as free.
    int getMizCoins() const { return mizCoins_; }
    void setMizCoins(int mizCoins) { mizCoins_ = mizCoins; }
    // Prize in coins for a win or a draw; 0 or less shows the free prize text.
    int getWinCoins() const { return winCoins_; }
    void setWinCoins(int winCoins) { winCoins_ = winCoins; }
    // The competition; it takes precedence over online and nPlayers.
    bool isCompete() const { return compete_; }
    void setCompete(bool compete) { compete_ = compete; }
    // Can be played whatever the coin balance.
    bool isFree() const { return free_; }
    void setFree(bool free) { free_ = free; }
    // The entry selected when the menu opens.
    bool isScaleIt() const { return scaleIt_; }
    void setScaleIt(bool scaleIt) { scaleIt_ = scaleIt; }

private:
    bool online_ = false;
    int nPlayers_ = 0;
    int mizCoins_ = 0;
    int winCoins_ = 0;
    bool compete_ = false;
    bool free_ = false;
    bool scaleIt_ = false;
};
