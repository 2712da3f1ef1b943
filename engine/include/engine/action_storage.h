#pragma once
// Storage for actions and their step lists. Every animation makes actions and drops them a
// moment later, so their blocks are kept by size for the next ones instead of going back to
// the heap. A block is kept only once its object is destroyed (its last reference released);
// address-sanitizer builds poison kept blocks, so a use after that is reported. Main thread
// only, like the reference counts of the objects kept in it.
//
// Taking and keeping a block are inline: every action, run and step list passes through
// them, and their sizes are known where they are made.

#include <array>
#include <cstddef>
#include <new>

namespace engine::action_storage {

namespace detail {

// Sizes in steps of 16 bytes up to 256 cover every action and short step list; larger
// blocks go to the heap as usual.
inline constexpr std::size_t kStep = 16;
inline constexpr std::size_t kLargest = 256;
constexpr std::size_t sizeClass(std::size_t bytes) { return (bytes - 1) / kStep; }
constexpr std::size_t blockBytes(std::size_t bytes) { return (sizeClass(bytes) + 1) * kStep; }

// A kept block holds the link to the next kept block of its size, so keeping one and taking
// one back touch nothing but the block and the head of its list.
struct KeptBlock {
    KeptBlock* next;
};

// The first kept block of each size. Plain pointers, set before any code runs; the blocks
// never go back to the heap, since actions held by statics are released after every other
// static is gone.
extern std::array<KeptBlock*, kLargest / kStep> kept;

// A block from the heap, for a size with none kept or one too large to keep.
void* fromHeap(std::size_t bytes);

#if defined(__SANITIZE_ADDRESS__)
// Poisons a block as it is kept and unpoisons it as it is taken (see action_storage.cpp).
void keeping(void* block, std::size_t bytes);
void taking(void* block, std::size_t bytes);
#else
inline void keeping(void*, std::size_t) {}
inline void taking(void*, std::size_t) {}
#endif

}  // namespace detail

inline void* allocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes <= detail::kLargest) {
        detail::KeptBlock*& head = detail::kept[detail::sizeClass(bytes)];
        if (detail::KeptBlock* block = head) {
            detail::taking(block, bytes);
            head = block->next;
            return block;
        }
    }
    return detail::fromHeap(bytes);
}

inline void release(void* block, std::size_t bytes) {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > detail::kLargest) {
        ::operator delete(block);
        return;
    }
    detail::KeptBlock*& head = detail::kept[detail::sizeClass(bytes)];
    head = ::new (block) detail::KeptBlock{head};
    detail::keeping(block, bytes);
}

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
