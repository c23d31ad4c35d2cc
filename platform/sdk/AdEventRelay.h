#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/MainThreadQueue.h"

namespace tr {

/// Hands advert events from the SDK's threads to the main thread. Each wrapped handler posts its
/// call to the MainThreadQueue; the call runs at the start of the next frame, and only if the relay
/// has not been detached by then. Detaching is how the game drops the handlers of an advert object
/// it replaces: events that were already on their way are then ignored too.
class AdEventRelay {
public:
    AdEventRelay() : attached_(std::make_shared<std::atomic<bool>>(true)) {}
    ~AdEventRelay() { Detach(); }
    AdEventRelay(const AdEventRelay&) = delete;
    AdEventRelay& operator=(const AdEventRelay&) = delete;

    /// A handler that may be called from any thread and runs `handler` on the main thread.
    template <typename... Args>
    std::function<void(Args...)> OnMainThread(
        std::type_identity_t<std::function<void(Args...)>> handler) const {
        return [attached = attached_, handler = std::move(handler)](Args... args) {
            MainThreadQueue::Post([attached, handler, args...] {
                if (attached->load()) handler(args...);
            });
        };
    }
    std::function<void()> OnMainThread(std::function<void()> handler) const {
        return OnMainThread<>(std::move(handler));
    }

    /// From now on, events wrapped by this relay (including those already posted) do nothing.
    void Detach() { attached_->store(false); }
    /// Starts a fresh attachment: handlers wrapped from now on work again; old ones stay dead.
    void Reattach() {
        Detach();
        attached_ = std::make_shared<std::atomic<bool>>(true);
    }
    bool Attached() const { return attached_->load(); }

private:
    std::shared_ptr<std::atomic<bool>> attached_;
};

}  // namespace tr
