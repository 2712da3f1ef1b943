/*
 * Ties each play name to a test on a game-list entry, in one table searched from top to bottom.
 */
#include "app/RondaPlayEntries.h"

#include "base/ZMHomeMenu.h"

namespace {

template <int Seats>
bool computerTable(const ZMHomeMenu& entry) {
    return !entry.isOnline() && !entry.isCompete() && entry.getNPlayers() == Seats;
}

bool onlineTable(const ZMHomeMenu& entry) { return entry.isOnline() && !entry.isCompete(); }

bool competition(const ZMHomeMenu& entry) { return entry.isCompete(); }

}  // namespace

const std::vector<RondaPlayEntry>& rondaPlayEntries() {
    // Built on the first call and const from then on, so row pointers handed out by
    // findRondaPlayEntry stay valid.
    static const std::vector<RondaPlayEntry> entries = {
        {"online", onlineTable},
        {"cpu2", computerTable<2>},
        {"cpu3", computerTable<3>},
        {"cpu4", computerTable<4>},
        {"competition", competition},
    };
    return entries;
}

const RondaPlayEntry* findRondaPlayEntry(std::string_view name) {
    for (const RondaPlayEntry& entry : rondaPlayEntries())
        if (entry.name == name) return &entry;
    // An empty name, as without --play, equals no row and ends here too.
    return nullptr;
}
