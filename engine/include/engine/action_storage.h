#pragma once
// Storage for actions and their step lists. Every animation makes actions and drops them a
// moment later, so their blocks are kept by size for the next ones instead of going back to
// the heap. A block is kept only once its object is destroyed (its last reference released);
// address-sanitizer builds poison kept blocks, so a use after that is reported. Main thread
// only, like the reference counts of the objects kept in it.

#include <cstddef>

namespace engine::action_storage {

void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes);

// For the containers inside actions.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) {}  // NOLINT: converts like std::allocator
    T* allocate(std::size_t n) { return static_cast<T*>(action_storage::allocate(n * sizeof(T))); }
    void deallocate(T* block, std::size_t n) { action_storage::release(block, n * sizeof(T)); }
    template <typename U>
    bool operator==(const Allocator<U>&) const { return true; }
};

}  // namespace engine::action_storage
