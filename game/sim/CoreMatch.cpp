/*
 * Plays a whole match in one loop: the local seat's chosen card is applied, or else the match
 * advances to its next due time. Each step fills a shared event list, which is then drained
 * through the decoration draws, the log text, the tally and the optional observer. Random draws
 * are part of the result, so seeding, restart, decorations and choices must keep their order.
 */
#include "sim/CoreMatch.h"

#include "base/ZMRandom.h"
#include "rules/decisions/computer_choice.h"
#include "rules/playthrough_text.h"

namespace ronda::sim {
namespace {

// The table's decorations, as the computer table draws them.
constexpr int kTrayDraws = 1;
constexpr int kCockroachOdds = 77;
// The run starts when the draw leaves this remainder: 84 % 77 is 7 and starts it, 85 % 77 is 8 and
// does not.
constexpr int kCockroachDraw = 7;
constexpr float kCockroachRunTime = 7.5f;
// The burst emits for seven steps of 1/60 s at 1,000 particles a second (its particles that
// are born dead do not hold it back): 116 particles, each drawing its position (2), life,
// start and end colours (4 + 4), size, angle, start and end radius and turn rate.
constexpr int kBurstDraws = 116 * 16;

}  // namespace

void TableDraws::tableOpened() {
    cRandom_.discard(kTrayDraws);
}

void TableDraws::onEvent(const rules::Event& event, double now) {
    // The draw stands last in the condition, so it is taken only for a computer play with no run
    // under way. A run started at 10 s blocks further draws until 17.5 s; testing in another order
    // would shift every later draw.
    if (event.kind == rules::EventKind::Played && event.source == rules::PlaySource::Computer &&
        now >= cockroachRunsUntil_ && cRandom_.next() % kCockroachOdds == kCockroachDraw)
        cockroachRunsUntil_ = now + kCockroachRunTime;
    // Not an alternative to the test above: an emphasised computer play may take the cockroach's
    // draw first and then the burst's 1,856.
    if ((event.kind == rules::EventKind::Played || event.kind == rules::EventKind::Moved) &&
        event.playKind != rules::PlayKind::Plain)
        cRandom_.discard(kBurstDraws);
}

MatchReport playOnCore(int seats, const MatchOptions& options) {
    rules::Match match;
    return playOnCore(seats, options, match);
}

MatchReport playOnCore(int seats, const MatchOptions& options, rules::Match& match) {
    // Comes before restart, which is handed these sources.
    MatchSimulator::fixRandomSources(options.seed);
    rules::MatchSetup setup;
    setup.seats.assign(static_cast<std::size_t>(seats), rules::SeatKind::Computer);
    // Needs at least one seat. Seat 0 is local, so the loop below has to choose its cards.
    setup.seats[0] = rules::SeatKind::Local;
    TableDraws tableDraws(engine::CRandom::process());
    std::vector<rules::Event> events;
    events.reserve(64);
    match.restart(setup, {ZMRandom::cRand, ZMRandom::clockSeed}, events);
    tableDraws.tableOpened();

    MatchReport report;
    PlaythroughTally tally;
    std::string line;
    const auto take = [&] {
        for (const rules::Event& event : events) {
            // Runs before the log check, because a Moved event gives no line but can still take
            // burst draws.
            tableDraws.onEvent(event, match.now());
            line.clear();
            if (!rules::playthroughLine(event, match, line)) continue;
            tally.onPlaythroughLine(line);
            if (options.log) options.log->onPlaythroughLine(line);
        }
        events.clear();
    };
    take();
    while (!match.finished()) {
        // Tested between steps, so the final step may end past the limit.
        if (match.now() > options.timeLimit) {
            report.why = "no result within the time limit";
            break;
        }
        if (match.localSeatMayMove()) {
            const rules::SeatState& me = match.seat(0);
            rules::ComputerView view{me.hand, me.tringa != 0, match.table(), match.previousLaidRank(0),
                                     match.answerRank()};
            // No choice means the seat passes, and control falls through to let the clock move on.
            if (const std::optional<int> choice = rules::computerChoice(view, ZMRandom::cRand)) {
                const rules::Card card = me.hand[*choice];
                match.apply({0, card}, events);
                take();
                continue;
            }
        }
        const std::optional<double> due = match.nextDue();
        if (!due) {
            report.why = "the match stopped with nothing due";
            break;
        }
        match.advance(*due, events);
        take();
    }
    report.stuck = !report.why.empty();
    report.gameSeconds = match.now();
    if (!report.stuck) {
        report.resultKey = std::string(match.resultKey());
        for (int i = 0; i < match.seatCount(); ++i) report.scores.push_back(match.seat(i).score);
    } else {
        report.why += " (seed " + std::to_string(options.seed) + ", " + std::to_string(seats) + " seats)";
    }
    // The tally is reported for a stuck match too, covering what was played until then, while the
    // result key and scores are left unset.
    report.points = tally.points();
    report.plays = tally.plays();
    report.deals = tally.deals();
    report.outcomes = tally.outcomes();
    return report;
}

}  // namespace ronda::sim
