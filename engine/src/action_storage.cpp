#include "engine/action_storage.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>

#include <vector>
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

// A kept block holds the link to the next kept block of its size, so keeping one and taking
// one back touch nothing but the block and the head of its list.
struct KeptBlock {
    KeptBlock* next;
};

// Plain pointers, set up before any code runs; the blocks are never handed back to the heap,
// since actions held by statics are released after every other static is gone.
std::array<KeptBlock*, kLargest / kStep> kept{};

#if defined(__SANITIZE_ADDRESS__)
// The leak checker does not follow pointers held in poisoned memory, so the links between
// kept blocks are invisible to it; each size's kept blocks are listed here as well, in the
// same order, for it to see them.
void showKept(std::size_t sizeClass, void* block) {
    static auto* shown = new std::array<std::vector<void*>, kLargest / kStep>;
    auto& blocks = (*shown)[sizeClass];
    if (block)
        blocks.push_back(block);
    else
        blocks.pop_back();
}
#define RONDA_SHOW_KEPT(sizeClass, block) showKept(sizeClass, block)
#else
#define RONDA_SHOW_KEPT(sizeClass, block) ((void)(sizeClass), (void)(block))
#endif

}  // namespace

void* allocate(std::size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) return ::operator new(bytes);
    KeptBlock*& head = kept[sizeClass(bytes)];
    KeptBlock* block = head;
    if (!block) return ::operator new(blockBytes(bytes));
    RONDA_UNPOISON(block, blockBytes(bytes));
    RONDA_SHOW_KEPT(sizeClass(bytes), nullptr);
    head = block->next;
    return block;
}

void release(void* block, std::size_t bytes) {
    if (!block) return;
    if (bytes == 0) bytes = 1;
    if (bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    KeptBlock*& head = kept[sizeClass(bytes)];
    head = ::new (block) KeptBlock{head};
    RONDA_POISON(block, blockBytes(bytes));
    RONDA_SHOW_KEPT(sizeClass(bytes), block);
}

}  // namespace engine::action_storage
