#pragma once

#include <cstdint>

#include "rules/decisions/card.h"

namespace ronda::rules {

// The slot list 0-9 shuffled from the front by the minimal-standard generator with `seed`
// (ZMRandom::clockSeed() in play): the random order in which a play or the opening cards
// look at the slots.
SlotOrder shuffledSlotOrder(std::uint32_t seed);

}  // namespace ronda::rules
