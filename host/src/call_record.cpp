/*
 * Logs each call made to the host and keeps the latest ones in memory behind a mutex. Readers get
 * a copy, so later calls do not disturb what they hold.
 */
#include "host/call_record.h"

#include "engine/log.h"

#include <deque>
#include <fmt/ranges.h>
#include <mutex>

namespace host {
namespace {

std::mutex recordMutex;
std::deque<HostCall> calls;

}  // namespace

void recordHostCall(HostCall call) {
    engine::log::info("host: {}({:?})", call.operation, fmt::join(call.arguments, ", "));
    std::lock_guard lock(recordMutex);
    calls.push_back(std::move(call));
    // The oldest call makes room once the limit is passed.
    if (calls.size() > kMaxRecordedCalls) calls.pop_front();
}

std::vector<HostCall> recordedHostCalls() {
    std::lock_guard lock(recordMutex);
    return {calls.begin(), calls.end()};
}

void clearRecordedHostCalls() {
    std::lock_guard lock(recordMutex);
    calls.clear();
}

}  // namespace host
