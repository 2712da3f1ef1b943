#include "engine/action_storage.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>

#include <vector>
#endif

namespace engine::action_storage::detail {

std::array<KeptBlock*, kLargest / kStep> kept{};

void* fromHeap(std::size_t bytes) { return ::operator new(bytes <= kLargest ? blockBytes(bytes) : bytes); }

#if defined(__SANITIZE_ADDRESS__)
namespace {

// The leak checker does not follow pointers held in poisoned memory, so the links between
// kept blocks are invisible to it; each size's kept blocks are listed here as well, in the
// same order, for it to see them.
std::array<std::vector<void*>, kLargest / kStep>& shown() {
    static auto* blocks = new std::array<std::vector<void*>, kLargest / kStep>;
    return *blocks;
}

}  // namespace

void keeping(void* block, std::size_t bytes) {
    ASAN_POISON_MEMORY_REGION(block, blockBytes(bytes));
    shown()[sizeClass(bytes)].push_back(block);
}

void taking(void* block, std::size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(block, blockBytes(bytes));
    shown()[sizeClass(bytes)].pop_back();
}
#endif

}  // namespace engine::action_storage::detail
