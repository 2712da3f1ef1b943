#pragma once
// What one competition came to, for unattended runs: each match the local player played
// (stage, opponent, result key, the seats' scores), whether the final was won, and the
// balance before the first entry fee and after the latest result. Written as JSON:
//   {"matches": [{"stage": 1, "opponent": "Larbi", "key": "slYouWin", "scores": [31, 9]}],
//    "won": false, "coins_before": 500, "coins_after": 650}

#include <cstdint>
#include <string>
#include <vector>

struct ZMCompetitionRecord {
    struct Match {
        int stage = 0;
        std::string opponent;
        std::string key;
        std::vector<int> scores;
    };
    std::vector<Match> matches;
    std::int64_t coinsBefore = 0;
    std::int64_t coinsAfter = 0;

    // The final was played and not lost.
    bool won() const;
    std::string toJson() const;
};

// Writes the record's JSON to `path` (through a temporary file beside it, so that a failed
// write leaves no half file). False with `error` set when it cannot.
bool writeCompetitionRecord(const ZMCompetitionRecord& record, const std::string& path, std::string& error);
