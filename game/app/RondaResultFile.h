#pragma once
// The result of a match as a JSON file, for tests and tools that play unattended:
// {"key": "slYouWin", "scores": [seat 0, seat 1, ...], "coins_before": N, "coins_after": N},
// seat 0 being the local player.

#include <cstdint>
#include <string>
#include <vector>

struct RondaMatchResult {
    std::string key;
    std::vector<int> scores;
    std::int64_t coinsBefore = 0;
    std::int64_t coinsAfter = 0;
};

std::string rondaResultJson(const RondaMatchResult& result);
// Writes the file whole or not at all; false, with `error` set, when it cannot.
bool writeRondaResultFile(const std::string& path, const RondaMatchResult& result, std::string& error);
