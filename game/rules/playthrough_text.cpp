/*
 * Appends one match event to a caller's string as a fixed word followed by key=value fields. A
 * switch on the event's kind picks the fields, and small helpers write the numbers, cards and
 * seats. Nearly everything comes from the event itself; only the opening line reads the match. The
 * string is neither cleared nor ended with a newline here, so a caller that reuses it must clear
 * it between events.
 */
#include "rules/playthrough_text.h"

#include "rules/decisions/suit_index.h"

#include <charconv>

namespace ronda::rules {
namespace {

// Written in place: a temporary string per number was a third of a line's cost.
void add(std::string& line, int number) {
    // The longest 32-bit int, "-2147483648", takes 11 characters, so the conversion cannot run out
    // of room and its error code is not looked at. No terminating null is written, hence the
    // append up to the returned end.
    char digits[12];
    line.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void addCard(std::string& line, const Card& card) {
    add(line, card.rank);
    // The suits stay distinct in the log only while their sheet names begin with different
    // letters, and front() needs a name that is not empty.
    line += suitSheetName(card.suit).front();
}

void addSeat(std::string& line, std::string_view what, int seat) {
    line += what;
    line += " seat=";
    add(line, seat);
}

}  // namespace

std::string cardText(const Card& card) {
    std::string text;
    addCard(text, card);
    return text;
}

bool playthroughLine(const Event& e, const Match& match, std::string& line) {
    switch (e.kind) {
        case EventKind::Opening: {
            line += "opening dealer=";
            add(line, e.seat);
            line += " table=";
            bool first = true;
            // Slots are read from the match as it stands at this call, so the line must be written
            // before a later play changes the table. Going by slot number keeps the text
            // independent of the order of laying.
            for (int slot = 0; slot < kSlotCount; ++slot) {
                if (!match.table()[slot]) continue;
                // Empty slots are skipped, so the slot number cannot tell which card is first:
                // with only slots 2 and 5 filled, the space belongs before 5 alone.
                if (!first) line += ' ';
                first = false;
                add(line, slot);
                line += ':';
                addCard(line, *match.table()[slot]);
            }
            return true;
        }
        case EventKind::Dealt:
            line += "deal stock=";
            add(line, e.count);
            line += " first=";
            add(line, e.seat);
            return true;
        case EventKind::Hand:
            addSeat(line, "hand", e.seat);
            line += " cards=";
            // The count must not exceed 3, the size of the event's card array.
            for (int i = 0; i < e.count; ++i) {
                if (i > 0) line += ' ';
                addCard(line, e.cards[i]);
            }
            // One bonus at most is written: a tringa hides a ronda set in the same event, and a
            // hand with neither ends after its cards.
            if (e.tringa != 0) {
                line += " tringa=";
                add(line, e.tringa);
            } else if (e.ronda != 0) {
                line += " ronda=";
                add(line, e.ronda);
            }
            return true;
        case EventKind::Turn: addSeat(line, "turn", e.seat); return true;
        case EventKind::TimeOut:
            addSeat(line, "timeout", e.seat);
            line += " count=";
            add(line, e.count);
            return true;
        case EventKind::Played:
            addSeat(line, "play", e.seat);
            line += " card=";
            addCard(line, e.card);
            line += " slot=";
            add(line, e.slot);
            line += e.captures ? " capture" : " lay";
            return true;
        case EventKind::FollowOn:
            addSeat(line, "follow", e.seat);
            line += " card=";
            addCard(line, e.card);
            line += " slot=";
            add(line, e.slot);
            // A capture going on from slot 3 to slot 4 reads "slot=3->4".
            line += "->";
            add(line, e.toSlot);
            line += " takes=";
            addCard(line, e.taken);
            return true;
        case EventKind::ToBadge:
            addSeat(line, "badge", e.seat);
            line += " card=";
            addCard(line, e.card);
            line += " slot=";
            add(line, e.slot);
            return true;
        case EventKind::WindowOpened:
            line += "window open holder=";
            add(line, e.holder);
            line += " seat=";
            add(line, e.seat);
            line += " rank=";
            add(line, e.rank);
            line += " answers=";
            add(line, e.answers);
            return true;
        case EventKind::WindowClosed:
            // Skipped is what remains after the two tests, so a further WindowEnd value would also
            // be logged as skipped.
            line += e.end == WindowEnd::Answered  ? "window close answered"
                    : e.end == WindowEnd::Expired ? "window close expired"
                                                  : "window close skipped";
            return true;
        case EventKind::Award:
            addSeat(line, "award", e.seat);
            line += " points=";
            add(line, e.points);
            line += " reason=";
            // The reason is a view, so the text it points to must still exist when the line is
            // written.
            line += e.reason;
            return true;
        case EventKind::Missa: addSeat(line, "missa", e.seat); return true;
        case EventKind::Sweep:
            addSeat(line, "sweep", e.seat);
            line += " cards=";
            add(line, e.count);
            return true;
        case EventKind::Result:
            line += "result key=";
            line += e.reason;
            line += " scores=";
            // Here the count is the number of scores, in seat order, and may not pass kMaxSeats.
            for (int i = 0; i < e.count; ++i) {
                if (i > 0) line += ' ';
                add(line, e.seats[i]);
            }
            return true;
        // These kinds return before anything is appended, leaving the string as it came. They are
        // named instead of caught by a default, so a compiler that checks switches can point out a
        // kind added later.
        case EventKind::Moved:
        case EventKind::Landed:
        case EventKind::WindowPassed:
        case EventKind::Announcement: return false;
    }
    return false;
}

}  // namespace ronda::rules
