#pragma once
// The checks a client's frames pass before anything reaches the store. Each gives the reason
// the frame is refused, told to the client in its Close frame; empty when the frame passes.
// They read nothing but the frame, so that the fuzzer and the tests can drive them alone.

#include "host/service_wire.h"

#include <string>

namespace server {

// Hello: magic, version, player id (1 to 64 bytes), name, photo within their caps.
std::string helloProblem(const host::wire::Frame& frame);
// Resume: magic, version, one of our tokens (32 hex digits), a stream id or nothing.
std::string resumeProblem(const host::wire::Frame& frame);
// Action: three decimal numbers (the code is checked by the session).
std::string actionProblem(const host::wire::Frame& frame);
// Send: match id, a positive sequence number, a relayed message type, a payload within its
// cap (whether the match is the sender's is checked by the session).
std::string sendProblem(const host::wire::Frame& frame);

}  // namespace server
