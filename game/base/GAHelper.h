#pragma once
// Analytics as the tables and the result dialog report it. The game keeps its tracking
// points, but nothing is delivered anywhere: every call does nothing, on purpose.

#include <cstdint>
#include <string>

class GAHelper {
public:
    static void trackScreenView(const std::string& /*name*/) {}
    static void trackEvent(const std::string& /*category*/, const std::string& /*action*/,
                           const std::string& /*label*/) {}
    static void trackEventPostScore(std::int64_t /*score*/) {}
};
