#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tr {

/// Token returned by Event::Add; pass it to Event::Remove. Zero is never a valid token.
using EventToken = std::uint64_t;

/// A multicast callback. Handlers run in the order they were added. Adding or removing handlers
/// while the event is being raised is safe: a handler removed during a raise does not run if it
/// has not run yet, and a handler added during a raise first runs on the next raise.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler handler) {
        auto entry = std::make_shared<Entry>();
        entry->token = ++lastToken_;
        entry->handler = std::move(handler);
        handlers_.push_back(std::move(entry));
        return lastToken_;
    }

    /// Removes the handler with this token; false when there was none.
    bool Remove(EventToken token) {
        auto it = std::find_if(handlers_.begin(), handlers_.end(),
                               [token](const auto& entry) { return entry->token == token; });
        if (it == handlers_.end()) return false;
        (*it)->removed = true;
        handlers_.erase(it);
        return true;
    }

    void Clear() {
        for (auto& entry : handlers_)
            entry->removed = true;
        handlers_.clear();
    }

    bool Empty() const { return handlers_.empty(); }
    std::size_t Count() const { return handlers_.size(); }

    /// Calls every handler with the given arguments.
    void Raise(Args... args) const {
        // note: a snapshot, so that handlers may change the list while we walk it.
        auto snapshot = handlers_;
        for (const auto& entry : snapshot) {
            if (!entry->removed) entry->handler(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

private:
    struct Entry {
        EventToken token = 0;
        Handler handler;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> handlers_;
    EventToken lastToken_ = 0;
};

}  // namespace tr
