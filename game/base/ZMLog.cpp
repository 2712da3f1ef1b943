/*
 * Sends trace messages to the engine's debug log while one process-wide flag is set, and drops
 * them otherwise. The flag is tested before the engine call, so a disabled trace skips the
 * formatting, though the caller still builds its arguments.
 */
#include "base/ZMLog.h"

#include "engine/log.h"

namespace {

bool traceEnabled = false;

}  // namespace

void ZMLog::setTraceEnabled(bool enabled) { traceEnabled = enabled; }
bool ZMLog::isTraceEnabled() { return traceEnabled; }

void ZMLog::wlog(const std::string& text) {
    if (traceEnabled) engine::log::debug("{}", text);
}

void ZMLog::wlog(const std::string& text, double value) {
    if (traceEnabled) engine::log::debug("{} {}", text, value);
}

void ZMLog::wlog(const std::string& text, long value) {
    if (traceEnabled) engine::log::debug("{} {}", text, value);
}

void ZMLog::wlog(const std::string& text, float value) {
    if (traceEnabled) engine::log::debug("{} {}", text, value);
}

// The cast selects the long overload, which tests the flag; without it this function would call
// itself without end.
void ZMLog::wlog(const std::string& text, int value) { wlog(text, static_cast<long>(value)); }

void ZMLog::wlog(const std::string& text, const std::string& value) {
    if (traceEnabled) engine::log::debug("{} {}", text, value);
}

void ZMLog::wlog(const std::string& text, const std::string& first, const std::string& second) {
    if (traceEnabled) engine::log::debug("{} {} {}", text, first, second);
}
