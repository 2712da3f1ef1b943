#pragma once
// The engine's log: levelled lines to stderr. The level threshold comes from
// RONDA_LOG (debug, info, warn, error, off); the default is info.

#include <fmt/format.h>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warn, Error, Off };

void setLevel(Level level);
Level level();
void write(Level level, std::string_view message);

template <typename... Args>
void debug(fmt::format_string<Args...> fmt, Args&&... args) {
    if (level() <= Level::Debug) write(Level::Debug, fmt::format(fmt, std::forward<Args>(args)...));
}
template <typename... Args>
void info(fmt::format_string<Args...> fmt, Args&&... args) {
    if (level() <= Level::Info) write(Level::Info, fmt::format(fmt, std::forward<Args>(args)...));
}
template <typename... Args>
void warn(fmt::format_string<Args...> fmt, Args&&... args) {
    if (level() <= Level::Warn) write(Level::Warn, fmt::format(fmt, std::forward<Args>(args)...));
}
template <typename... Args>
void error(fmt::format_string<Args...> fmt, Args&&... args) {
    if (level() <= Level::Error) write(Level::Error, fmt::format(fmt, std::forward<Args>(args)...));
}

}  // namespace engine::log
