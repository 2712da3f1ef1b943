/*
 * Prints messages to stderr when they reach a process-wide level. That level comes from RONDA_LOG
 * at the first call that needs it, and setLevel() replaces it afterwards. The level is atomic, so
 * write() can turn a message away without taking the lock.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine::log {
namespace {

// The match is exact: "DEBUG" gives Info, just as an unset variable does.
Level levelFromEnvironment() {
    const char* v = std::getenv("RONDA_LOG");
    if (!v) return Level::Info;
    if (!std::strcmp(v, "debug")) return Level::Debug;
    if (!std::strcmp(v, "warn")) return Level::Warn;
    if (!std::strcmp(v, "error")) return Level::Error;
    if (!std::strcmp(v, "off")) return Level::Off;
    return Level::Info;
}

std::atomic<Level>& threshold() {
    static std::atomic<Level> value{levelFromEnvironment()};
    return value;
}

const char* name(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warn: return "warn";
        case Level::Error: return "error";
        case Level::Off: break;
    }
    return "";
}

}  // namespace

void setLevel(Level level) { threshold().store(level); }
Level level() { return threshold().load(); }

void write(Level lvl, std::string_view message) {
    if (lvl < level() || lvl == Level::Off) return;
    static std::mutex mutex;  // host threads log too; keep lines whole
    std::lock_guard lock(mutex);
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", name(lvl), static_cast<int>(message.size()), message.data());
}

}  // namespace engine::log
