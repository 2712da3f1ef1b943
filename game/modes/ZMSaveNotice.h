#pragma once
// The table's line saying that progress cannot be saved: shown while a write of the store
// failed and its values are only in memory (a full disk, a read-only data directory), so the
// player knows before leaving that coins won or spent may not be kept; gone once a later
// write reached the disk. Main thread only.

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace ZMSaveNotice {

// Its tag among the table's children.
inline constexpr int kTag = 4401;

// Shows the notice on `table` when `unsaved`, hides it otherwise; made the first time it shows.
void follow(engine::Node* table, bool unsaved);
// The notice on `table`, or null when it never showed.
engine::Label* on(const engine::Node* table);

}  // namespace ZMSaveNotice
