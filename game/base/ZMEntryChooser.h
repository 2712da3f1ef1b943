#pragma once
// What a table asks of the menu beneath it: to choose a game-list entry again, as its button
// would. The main menu implements it; a table finds it through the shared record's menu layer,
// so that the table's layer needs no knowledge of the menu's.

class ZMHomeMenu;

class ZMEntryChooser {
public:
    // Plays `entry` when the coins allow it, else offers the coin dialogs.
    virtual void chooseEntry(ZMHomeMenu* entry) = 0;

protected:
    ~ZMEntryChooser() = default;
};
