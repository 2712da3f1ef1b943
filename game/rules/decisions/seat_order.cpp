/*
 * Steps one seat either way round the table, wrapping at both ends.
 */
#include "rules/decisions/seat_order.h"

namespace ronda::rules {

int nextSeat(int seat, int seatCount) { return seat + 1 >= seatCount ? 0 : seat + 1; }

int previousSeat(int seat, int seatCount) { return seat <= 0 ? seatCount - 1 : seat - 1; }

}  // namespace ronda::rules
