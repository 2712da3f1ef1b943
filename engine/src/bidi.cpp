/*
 * Resolves embedding levels with FriBidi, then orders the level runs of one line for display.
 * Levels belong to the whole paragraph, so they are computed once and passed to visualRuns() for
 * each line's range.
 */
#include "bidi.h"

#include <fribidi.h>

#include <algorithm>

namespace engine::bidi {

std::vector<int> paragraphLevels(const std::u32string& paragraph) {
    std::vector<int> levels(paragraph.size(), 0);
    if (paragraph.empty()) return levels;
    const auto length = static_cast<FriBidiStrIndex>(paragraph.size());
    std::vector<FriBidiChar> chars(paragraph.begin(), paragraph.end());
    std::vector<FriBidiCharType> types(paragraph.size());
    std::vector<FriBidiBracketType> brackets(paragraph.size());
    std::vector<FriBidiLevel> resolved(paragraph.size());
    fribidi_get_bidi_types(chars.data(), length, types.data());
    // Reads the types filled in by the call above, so the order of the two matters.
    fribidi_get_bracket_types(chars.data(), length, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, resolved.data()) == 0)
        return levels;  // out of memory: keep everything left to right
    std::copy(resolved.begin(), resolved.end(), levels.begin());
    return levels;
}

std::vector<Run> visualRuns(const std::vector<int>& levels, std::size_t start, std::size_t end) {
    std::vector<Run> runs;
    for (std::size_t i = start; i < end; ++i) {
        if (runs.empty() || runs.back().level != levels[i])
            runs.push_back({i, i + 1, levels[i]});
        else
            runs.back().end = i + 1;
    }
    if (runs.empty()) return runs;
    // L2: from the highest level down to the lowest odd one, reverse every stretch of runs at
    // that level or above.
    const int highest = std::max_element(runs.begin(), runs.end(), [](auto& a, auto& b) { return a.level < b.level; })->level;
    // Starting above the highest level means the loop below does not run when no level is odd.
    int lowestOdd = highest + 1;
    for (const Run& run : runs)
        if (run.level % 2 == 1) lowestOdd = std::min(lowestOdd, run.level);
    // Runs A, B, C, D with levels 0, 1, 2, 1: level 2 reverses C alone, level 1 reverses B C D,
    // giving A D C B. Only whole runs move; each keeps its logical start and end.
    for (int level = highest; level >= lowestOdd; --level) {
        for (auto it = runs.begin(); it != runs.end();) {
            if (it->level < level) {
                ++it;
                continue;
            }
            auto stretchEnd = std::find_if(it, runs.end(), [level](const Run& r) { return r.level < level; });
            std::reverse(it, stretchEnd);
            it = stretchEnd;
        }
    }
    return runs;
}

}  // namespace engine::bidi
