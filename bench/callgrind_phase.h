#pragma once
// Marks a measured phase for callgrind: counts restart at the phase's start and are written
// under its name at its end, so `callgrind_annotate` of each dump gives the phase's
// instructions. Outside valgrind (or without its header) it does nothing.

#ifdef RONDA_HAVE_CALLGRIND_H
#include <valgrind/callgrind.h>
#endif

#include <string>

namespace ronda::bench {

class CallgrindPhase {
public:
    explicit CallgrindPhase(std::string name) : name_(std::move(name)) {
#ifdef RONDA_HAVE_CALLGRIND_H
        CALLGRIND_ZERO_STATS;
#endif
    }
    ~CallgrindPhase() {
#ifdef RONDA_HAVE_CALLGRIND_H
        CALLGRIND_DUMP_STATS_AT(name_.c_str());
#endif
    }
    CallgrindPhase(const CallgrindPhase&) = delete;
    CallgrindPhase& operator=(const CallgrindPhase&) = delete;

private:
    std::string name_;
};

}  // namespace ronda::bench
