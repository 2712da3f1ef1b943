#pragma once
// A match's events as the lines of its playthrough, the stable text log that golden files
// and the simulator compare ("play seat=0 card=5o slot=3 capture"). Events that the log does
// not show (flights, announcements, online passes) give no line.

#include "rules/match.h"

#include <string>

namespace ronda::rules {

// The card in the log's notation: its code and the first letter of its suit sheet ("5o").
std::string cardText(const Card& card);

// Appends the event's line, without its newline, and returns true; false for an event the
// log does not show. `match` gives the opening cards.
bool playthroughLine(const Event& event, const Match& match, std::string& line);

}  // namespace ronda::rules
