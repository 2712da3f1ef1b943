/*
 * Prepares the result dialog's contents as plain values: the order of the seats with their
 * winners, and the signed text of the coin change.
 */
#include "table/decisions/result_rows.h"

#include "base/ZMNumberFormat.h"

#include <algorithm>
#include <limits>

namespace ronda::modes {

std::vector<ResultRow> resultRows(const std::vector<int>& scores) {
    std::vector<ResultRow> rows;
    if (scores.empty()) return rows;
    const int best = *std::max_element(scores.begin(), scores.end());
    // Winners are marked before sorting, while index and seat still agree. Scores 12, 20, 20 mark
    // seats 1 and 2, and the rows come out as seats 1, 2, 0.
    for (std::size_t seat = 0; seat < scores.size(); ++seat) rows.push_back({seat, scores[seat] == best});
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const ResultRow& a, const ResultRow& b) { return scores[a.seat] > scores[b.seat]; });
    return rows;
}

std::string coinChangeText(std::int64_t change) {
    if (change == 0) return "0";
    if (change > 0) return "+" + dotted(change);
    // The most negative value has no positive twin; no match moves that many coins anyway.
    const std::int64_t size = change == std::numeric_limits<std::int64_t>::min()
                                  ? std::numeric_limits<std::int64_t>::max()
                                  : -change;
    // The sign is put on here, so the number formatter receives a positive size: -20 is passed on
    // as 20.
    return "\u2212" + dotted(size);
}

}  // namespace ronda::modes
