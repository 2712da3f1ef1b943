// Action storage hands a block out again only once its object is gone, and under the address
// sanitizer a kept block is poisoned, so that a use after release is reported.

#include "engine_fixture.h"

#include "engine/action_storage.h"
#include "engine/actions_instant.h"
#include "engine/actions_interval.h"

#include <set>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace engine::test {
namespace {

TEST(ActionStorage, AReleasedBlockIsHandedOutAgainForItsSizeOnly) {
    void* block = action_storage::allocate(40);
    action_storage::release(block, 40);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_TRUE(__asan_address_is_poisoned(block));
#endif
    void* larger = action_storage::allocate(200);
    EXPECT_NE(larger, block);
    void* again = action_storage::allocate(33);  // the same 48-byte class
    EXPECT_EQ(again, block);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_FALSE(__asan_address_is_poisoned(again));
#endif
    action_storage::release(again, 33);
    action_storage::release(larger, 200);
}

class ActionStorageReuse : public EngineTest {};

// Actions kept by a caller keep their blocks through many actions made and dropped; once let
// go, their blocks serve new actions.
TEST_F(ActionStorageReuse, AHeldActionsBlockIsNeverHandedToAnother) {
    std::vector<RefPtr<Action>> held;
    std::set<const void*> heldBlocks;
    for (int i = 0; i < 20; ++i) {
        held.emplace_back(MoveBy::create(1, {1, 0}));
        heldBlocks.insert(held.back().get());
    }
    for (int round = 0; round < 5; ++round) {
        Node* node = addNode();
        for (int i = 0; i < 40; ++i) {
            Action* made = node->runAction(MoveBy::create(0.1f, {1, 0}));
            EXPECT_EQ(heldBlocks.count(made), 0u);
        }
        harness.advance(1);  // the runs end and the pool lets the actions go
    }
    held.clear();
    harness.advance(0);
    int reused = 0;
    std::vector<RefPtr<Action>> fresh;
    for (int i = 0; i < 20; ++i) {
        fresh.emplace_back(MoveBy::create(1, {1, 0}));
        reused += static_cast<int>(heldBlocks.count(fresh.back().get()));
    }
    EXPECT_GT(reused, 0);
}

}  // namespace
}  // namespace engine::test
