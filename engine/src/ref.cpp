#include "engine/ref.h"

#include <cassert>
#include <utility>

namespace engine {

void Ref::release() {
    assert(refs_ > 0 && "released more often than retained");
    if (--refs_ == 0) delete this;
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; keep going until empty.
    // The two lists trade places, so that the pool keeps its storage from frame to frame.
    while (!objects_.empty()) {
        std::vector<Ref*> batch = std::exchange(objects_, std::move(spare_));
        for (Ref* object : batch) object->release();
        batch.clear();
        spare_ = std::move(batch);
    }
}

}  // namespace engine
