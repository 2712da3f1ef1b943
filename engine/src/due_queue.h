#pragma once
// What waits for its moment, kept earliest first (ties by the order it was created in), so
// that the clock finds what falls due next without looking at everything that waits. Each
// item knows its place in the queue, so that it can leave or move at once when it is stopped,
// paused or fired. An Item has `double due`, `std::uint64_t order` and `std::size_t queueSlot`.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

template <typename Item>
class DueQueue {
public:
    static constexpr std::size_t kNotQueued = std::numeric_limits<std::size_t>::max();

    bool empty() const { return heap_.empty(); }
    // The earliest item's moment; infinity when nothing waits.
    double nextDue() const { return heap_.empty() ? std::numeric_limits<double>::infinity() : heap_.front()->due; }
    Item* front() const { return heap_.front(); }

    // Queues the item for `due`, or moves it there when it is queued already. A moment that is
    // not a number never falls due.
    void place(Item* item, double due) {
        item->due = std::isnan(due) ? std::numeric_limits<double>::infinity() : due;
        if (item->queueSlot == kNotQueued) {
            // Last in the heap, it has nothing below it.
            item->queueSlot = heap_.size();
            heap_.push_back(item);
            climb(item->queueSlot);
            return;
        }
        settle(item->queueSlot);
    }

    void remove(Item* item) {
        const std::size_t slot = item->queueSlot;
        if (slot == kNotQueued) return;
        item->queueSlot = kNotQueued;
        Item* last = heap_.back();
        heap_.pop_back();
        if (last == item) return;
        put(slot, last);
        settle(slot);
    }

    void clear() {
        for (Item* item : heap_) item->queueSlot = kNotQueued;
        heap_.clear();
    }

private:
    static bool before(const Item* a, const Item* b) {
        return a->due < b->due || (a->due == b->due && a->order < b->order);
    }

    void put(std::size_t slot, Item* item) {
        heap_[slot] = item;
        item->queueSlot = slot;
    }

    // Moves the item at `slot` up to where it belongs; whether it moved.
    bool climb(std::size_t slot) {
        Item* item = heap_[slot];
        const std::size_t from = slot;
        while (slot > 0) {
            const std::size_t parent = (slot - 1) / 2;
            if (!before(item, heap_[parent])) break;
            put(slot, heap_[parent]);
            slot = parent;
        }
        put(slot, item);
        return slot != from;
    }

    // Moves the item at `slot` up or down to where it belongs.
    void settle(std::size_t slot) {
        if (climb(slot)) return;
        Item* item = heap_[slot];
        for (;;) {
            std::size_t child = 2 * slot + 1;
            if (child >= heap_.size()) break;
            if (child + 1 < heap_.size() && before(heap_[child + 1], heap_[child])) ++child;
            if (!before(heap_[child], item)) break;
            put(slot, heap_[child]);
            slot = child;
        }
        put(slot, item);
    }

    std::vector<Item*> heap_;
};

}  // namespace engine
