#pragma once
// The result of an operation that completes on the service's worker thread. A Future can be
// queried without blocking (status), waited on (wait), and released (release) when the caller
// no longer needs it. A default-constructed or released Future is Invalid.
//
// The worker side holds a Promise. When the last copy of a Promise goes away without having
// completed (the service shut down before running the operation), its Future fails, so nobody
// waits for ever.

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace sdk {

enum class FutureStatus { Invalid, Pending, Complete, Failed };

namespace detail {

template <typename T>
using FutureValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename T>
struct FutureState {
    mutable std::mutex mutex;
    std::condition_variable settled;
    FutureStatus status = FutureStatus::Pending;
    FutureValue<T> value{};
    std::string error;
    std::vector<std::function<void()>> completions;

    void settle(FutureStatus outcome, FutureValue<T> result, std::string message) {
        std::vector<std::function<void()>> run;
        {
            std::lock_guard lock(mutex);
            if (status != FutureStatus::Pending) return;
            status = outcome;
            value = std::move(result);
            error = std::move(message);
            run.swap(completions);
        }
        settled.notify_all();
        for (const auto& completion : run) completion();
    }
};

}  // namespace detail

template <typename T>
class Promise;

template <typename T>
class Future {
public:
    Future() = default;

    FutureStatus status() const {
        if (!state_) return FutureStatus::Invalid;
        std::lock_guard lock(state_->mutex);
        return state_->status;
    }

    // Blocks until the operation has completed or failed; returns the outcome.
    FutureStatus wait() const {
        if (!state_) return FutureStatus::Invalid;
        std::unique_lock lock(state_->mutex);
        state_->settled.wait(lock, [&] { return state_->status != FutureStatus::Pending; });
        return state_->status;
    }

    // The value of a completed operation; the value-initialised T otherwise.
    T result() const
        requires(!std::is_void_v<T>)
    {
        if (!state_) return T{};
        std::lock_guard lock(state_->mutex);
        return state_->status == FutureStatus::Complete ? state_->value : T{};
    }

    // Why the operation failed; empty unless Failed.
    std::string error() const {
        if (!state_) return {};
        std::lock_guard lock(state_->mutex);
        return state_->error;
    }

    // Runs `completion` with this future once it has completed or failed: on the thread that
    // settles it, or at once on the caller's thread when it already has. Nothing for an
    // Invalid future.
    void onCompletion(std::function<void(const Future<T>&)> completion) const {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->status == FutureStatus::Pending) {
                state_->completions.push_back([completion, self = *this] { completion(self); });
                return;
            }
        }
        completion(*this);
    }

    void release() { state_.reset(); }

private:
    friend class Promise<T>;
    explicit Future(std::shared_ptr<detail::FutureState<T>> state) : state_(std::move(state)) {}

    std::shared_ptr<detail::FutureState<T>> state_;
};

template <typename T>
class Promise {
public:
    Promise() : owner_(std::make_shared<Owner>()) {}

    Future<T> future() const { return Future<T>(owner_->state); }

    void complete(detail::FutureValue<T> value = {}) const {
        owner_->state->settle(FutureStatus::Complete, std::move(value), {});
    }
    void fail(std::string message) const {
        owner_->state->settle(FutureStatus::Failed, {}, std::move(message));
    }

private:
    // Shared by the copies of one Promise; fails the operation when the last copy goes away
    // before it was settled.
    struct Owner {
        std::shared_ptr<detail::FutureState<T>> state = std::make_shared<detail::FutureState<T>>();
        ~Owner() { state->settle(FutureStatus::Failed, {}, "the service stopped before completing"); }
    };
    std::shared_ptr<Owner> owner_;
};

}  // namespace sdk
