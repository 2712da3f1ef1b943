#pragma once
// Intrusive reference counting, as the game's code relies on it:
//  - an object made by create() starts with one reference owned by the autorelease pool,
//    so it is handed out unowned and dies at the end of the frame unless someone keeps it;
//  - a parent keeps its children, and a record keeps an object through RefPtr;
//  - the pool is drained by the director after every frame (and by the test harness).

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refs_; }
    void release();            // deletes the object when the count reaches zero
    Ref* autorelease();        // hands one reference to the current pool
    std::uint32_t referenceCount() const { return refs_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    std::uint32_t refs_ = 1;
};

// Objects waiting for the end of the frame to drop the reference create() gave them.
class AutoreleasePool {
public:
    // Reached by every create(), so answered inline.
    static AutoreleasePool& instance() {
        static AutoreleasePool pool;
        return pool;
    }
    void add(Ref* object) { objects_.push_back(object); }
    void drain();              // releases every pooled reference, including ones added while draining
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> spare_;  // empty; the storage the next drain hands to objects_
};

inline Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

// Makes an object whose one reference is in the pool: T::create() is built on this.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    object->autorelease();
    return object;
}

// A record's strong reference: retains what it holds and releases it when replaced.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit like a raw pointer
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { if (p_) p_->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }  // NOLINT: reads like the raw pointer it replaces

private:
    T* p_ = nullptr;
};

}  // namespace engine
