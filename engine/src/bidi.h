#pragma once
// The bidirectional order of text (Unicode bidirectional algorithm, through FriBidi): levels
// are resolved once per paragraph, in logical order, and each line is then cut into runs of
// one level and put in visual order (rule L2). Odd levels run right to left.

#include <string>
#include <vector>

namespace engine::bidi {

struct Run {
    std::size_t start = 0, end = 0;  // code point range of the paragraph, logical order
    int level = 0;
    bool rightToLeft() const { return level % 2 == 1; }
};

// The embedding level of each code point, the paragraph direction taken from its first
// strong character (left to right when there is none).
std::vector<int> paragraphLevels(const std::u32string& paragraph);

// The runs of [start, end) in visual order, left to right.
std::vector<Run> visualRuns(const std::vector<int>& levels, std::size_t start, std::size_t end);

}  // namespace engine::bidi
