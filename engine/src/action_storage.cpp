#include "engine/action_storage.h"

#include <array>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define RONDA_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define RONDA_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define RONDA_POISON(block, bytes) ((void)(block), (void)(bytes))
#define RONDA_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace engine::action_storage {
namespace {

// Sizes in steps of 16 bytes up to 256 cover every action and short step list; larger
// blocks go to the heap as usual.
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 256;

std::size_t sizeClass(std::size_t bytes) { return (bytes - 1) / kStep; }
std::size_t blockBytes(std::size_t bytes) { return (sizeClass(bytes) + 1) * kStep; }

using Kept = std::array<std::vector<void*>, kLargest / kStep>;

// Never destroyed: actions held by statics are released after every other static is gone.
Kept& kept() {
    static Kept* blocks = new Kept;
    return *blocks;
}

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) return ::operator new(bytes);
    std::vector<void*>& blocks = kept()[sizeClass(bytes)];
    if (blocks.empty()) return ::operator new(blockBytes(bytes));
    void* block = blocks.back();
    blocks.pop_back();
    RONDA_UNPOISON(block, blockBytes(bytes));
    return block;
}

void release(void* block, std::size_t bytes) {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    RONDA_POISON(block, blockBytes(bytes));
    kept()[sizeClass(bytes)].push_back(block);
}

}  // namespace engine::action_storage
