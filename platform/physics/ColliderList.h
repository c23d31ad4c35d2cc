#pragma once

#include <cstddef>
#include <vector>

namespace tr {

/// Colliders in the order they were added, with removal in constant time: each collider keeps its
/// place in the list in a slot of its own (`Slot`, a pointer to an int member, −1 when not
/// listed); a removed entry leaves a hole that iteration skips, and the holes are squeezed out,
/// order kept, once they are half the list. A map holds thousands of static colliders, and
/// erasing them one by one from a plain vector made a level change quadratic.
template <class T, int T::*Slot>
class ColliderList {
public:
    bool Contains(const T& item) const { return item.*Slot >= 0; }
    bool Empty() const { return items_.size() == holes_; }

    void Add(T& item) {
        if (Contains(item)) return;
        item.*Slot = static_cast<int>(items_.size());
        items_.push_back(&item);
    }

    void Remove(T& item) {
        if (!Contains(item)) return;
        items_[static_cast<std::size_t>(item.*Slot)] = nullptr;
        item.*Slot = -1;
        ++holes_;
        if (holes_ > 32 && holes_ * 2 > items_.size()) Squeeze();
    }

    void Clear() {
        for (T* item : items_)
            if (item) item->*Slot = -1;
        items_.clear();
        holes_ = 0;
    }

    /// The listed items, in order, as a copy: safe to walk while the walk adds or removes.
    std::vector<T*> Snapshot() const {
        std::vector<T*> live;
        live.reserve(items_.size() - holes_);
        for (T* item : items_)
            if (item) live.push_back(item);
        return live;
    }

    /// Calls `visit` on each listed item in order; `visit` must not add or remove.
    template <class F>
    void ForEach(F&& visit) const {
        for (T* item : items_)
            if (item) visit(*item);
    }

private:
    void Squeeze() {
        std::size_t kept = 0;
        for (T* item : items_) {
            if (!item) continue;
            item->*Slot = static_cast<int>(kept);
            items_[kept++] = item;
        }
        items_.resize(kept);
        holes_ = 0;
    }

    std::vector<T*> items_;
    std::size_t holes_ = 0;
};

}  // namespace tr
