#pragma once
// The local seat played by the computer rule, for demos and unattended matches: when the
// shared record asks for it (`autoplayLocalSeat`), a table calls this every frame, and once
// the local seat may move its card is chosen and played as a touch would play it, online
// message included. Main thread only.

namespace engine {
class Node;
}  // namespace engine

namespace ZMAutoPlay {

// Seconds between the local seat getting its move and its card leaving the hand.
inline constexpr float kThinkTime = 0.6f;

void playLocalSeatIfDue(engine::Node* table);

}  // namespace ZMAutoPlay
