#pragma once
// The host operations that the desktop does not carry out yet (online play, sign-in, consent,
// store page) are logged and recorded here, so that tests and later code can see what the
// game asked for. The record keeps the latest kMaxRecordedCalls calls.

#include <cstddef>
#include <string>
#include <vector>

namespace host {

struct HostCall {
    std::string operation;
    std::vector<std::string> arguments;
    bool operator==(const HostCall&) const = default;
};

inline constexpr std::size_t kMaxRecordedCalls = 1000;

void recordHostCall(HostCall call);
std::vector<HostCall> recordedHostCalls();
void clearRecordedHostCalls();

}  // namespace host
