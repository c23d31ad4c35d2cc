#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace tr {

/// The rules that turn "which colliders touch after this step" into trigger and collision
/// notices, apart from Bullet and from the components that hear them. Each step the world hands
/// over the pairs touching now; the tracker compares them with the pairs of the step before:
///
/// - a pair touching now but not before begins: a trigger pair (either side a trigger) sends a
///   trigger enter, any other pair a collision enter;
/// - a pair touching before and now stays, and says nothing;
/// - a pair touching before but not now ends: a trigger pair sends a trigger exit, a collision
///   pair ends silently. Two exceptions keep an unseen pair: either side was held (its Bullet
///   object was re-added since the last step and its contacts are still forming), or both sides
///   rest (asleep or static), as Bullet does not test such pairs;
/// - a collider switched off, deactivated or destroyed ends its pairs at once (End), with trigger
///   exits for its trigger pairs.
///
/// A pair is kept with its smaller key first; the enters of a step come before its exits, each
/// in pair order. `Key` is anything ordered and copyable (the world uses collider pointers).
template <typename Key>
class ContactTracker {
public:
    using Pair = std::pair<Key, Key>;

    enum class NoticeKind { TriggerEnter, TriggerExit, CollisionEnter };
    /// One notice to deliver: `first` hears of `second` before `second` hears of `first`.
    struct Notice {
        NoticeKind kind;
        Key first;
        Key second;
        bool operator==(const Notice&) const = default;
    };
    /// A pair touching after a step.
    struct Touch {
        Pair pair;
        /// Either side is a trigger.
        bool trigger = false;
    };

    /// The pair of `a` and `b` in the tracker's order.
    static Pair Ordered(const Key& a, const Key& b) { return b < a ? Pair{b, a} : Pair{a, b}; }

    /// Keeps the pairs of `key` through the next step even when they are not seen touching.
    void Hold(const Key& key) { held_.push_back(key); }

    /// Takes the pairs touching after a step (any order; a pair listed twice counts once) and
    /// returns the notices they make. `resting(key)` tells whether a side is asleep or static;
    /// it is asked only about the sides of pairs that were not seen.
    template <typename IsResting>
    std::vector<Notice> Step(const std::vector<Touch>& touching, IsResting&& resting) {
        std::vector<Notice> notices;
        std::map<Pair, bool> next;
        for (const Touch& touch : touching)
            next.emplace(Ordered(touch.pair.first, touch.pair.second), touch.trigger);
        for (const auto& [pair, trigger] : next) {
            if (!pairs_.count(pair))
                notices.push_back({trigger ? NoticeKind::TriggerEnter : NoticeKind::CollisionEnter,
                                   pair.first, pair.second});
        }
        for (const auto& [pair, trigger] : pairs_) {
            if (next.count(pair)) continue;
            if (IsHeld(pair.first) || IsHeld(pair.second) || (resting(pair.first) && resting(pair.second))) {
                next.emplace(pair, trigger);
                continue;
            }
            if (trigger) notices.push_back({NoticeKind::TriggerExit, pair.first, pair.second});
        }
        pairs_ = std::move(next);
        held_.clear();
        return notices;
    }

    /// Ends every pair of `key` now and returns the trigger exits, in pair order: the other side
    /// hears first (`first`), then `key` itself (`second`).
    std::vector<Notice> End(const Key& key) {
        std::erase(held_, key);
        std::vector<Notice> exits;
        for (auto it = pairs_.begin(); it != pairs_.end();) {
            const auto& [pair, trigger] = *it;
            if (pair.first != key && pair.second != key) {
                ++it;
                continue;
            }
            if (trigger)
                exits.push_back({NoticeKind::TriggerExit, pair.first == key ? pair.second : pair.first, key});
            it = pairs_.erase(it);
        }
        return exits;
    }

    /// Pairs in contact (triggers included) after the last step.
    std::size_t PairCount() const { return pairs_.size(); }

private:
    bool IsHeld(const Key& key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }

    std::map<Pair, bool> pairs_;  // value: trigger pair
    std::vector<Key> held_;
};

}  // namespace tr
