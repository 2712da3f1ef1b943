#pragma once
// The game-list entries a command line can choose by name (`--play NAME`): each name picks
// the first entry of the list it describes. One more name joins by one more row.

#include <string_view>
#include <vector>

class ZMHomeMenu;

struct RondaPlayEntry {
    std::string_view name;
    bool (*matches)(const ZMHomeMenu& entry);
};

const std::vector<RondaPlayEntry>& rondaPlayEntries();
// The row of `name`; null when no row has it.
const RondaPlayEntry* findRondaPlayEntry(std::string_view name);
