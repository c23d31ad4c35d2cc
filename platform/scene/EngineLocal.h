#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace tr {

/// The values of every `EngineLocal` slot for one engine, kept in the order they were first used
/// and destroyed in reverse order when the engine goes away (after its scene, so that components
/// may still reach them while they are torn down).
class EngineLocalStore {
public:
    EngineLocalStore() = default;
    EngineLocalStore(const EngineLocalStore&) = delete;
    EngineLocalStore& operator=(const EngineLocalStore&) = delete;
    ~EngineLocalStore() { Clear(); }

    /// The value of the slot named by `key`, or null when it was never used.
    void* Find(const void* key) const {
        for (const auto& entry : entries_)
            if (entry.key == key) return entry.value;
        return nullptr;
    }

    /// The value of the slot named by `key`, made by `make()` on first use.
    template <typename T, typename Make>
    T& GetOrCreate(const void* key, Make&& make) {
        if (void* found = Find(key)) return *static_cast<T*>(found);
        auto holder = std::make_unique<Holder<T>>(std::in_place, std::forward<Make>(make));
        T& value = holder->value;
        entries_.push_back(Entry{key, &value, std::move(holder)});
        return value;
    }

    /// Destroys every value, newest first. A value's destructor may use slots made before it.
    void Clear() {
        while (!entries_.empty()) {
            std::unique_ptr<HolderBase> last = std::move(entries_.back().holder);
            entries_.pop_back();
            last.reset();
        }
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <typename T>
    struct Holder : HolderBase {
        // note: the tag keeps this constructor from standing in for a copy or move of a holder.
        template <typename Make>
        Holder(std::in_place_t, Make&& make) : value(std::forward<Make>(make)()) {}
        T value;
    };
    struct Entry {
        const void* key;
        void* value;
        std::unique_ptr<HolderBase> holder;
    };
    std::vector<Entry> entries_;
};

/// The store of the running engine, or, while no engine exists, the one store of engine-less code
/// (tools, and start-up before the engine exists). The two never share values.
EngineLocalStore& CurrentEngineLocals();

/// State that belongs to the running engine rather than to the process. A static
/// `EngineLocal<T>` names the slot; each engine holds its own value, made from `T{}` (or from
/// the initial value given here) on first use and destroyed when the engine is destroyed. A new
/// engine, such as each test world, therefore starts from the initial values with nothing to
/// reset by hand.
///
///     static inline EngineLocal<bool> ScriptReady{false};
///     if (!ScriptReady) ScriptReady = true;
template <typename T>
class EngineLocal {
public:
    constexpr EngineLocal() = default;
    explicit constexpr EngineLocal(T initial) : initial_(std::move(initial)) {}
    EngineLocal(const EngineLocal&) = delete;
    EngineLocal& operator=(const EngineLocal&) = delete;

    T& Get() const {
        return CurrentEngineLocals().template GetOrCreate<T>(this, [this] { return initial_; });
    }
    operator T&() const { return Get(); }  // NOLINT(google-explicit-constructor): reads like the value
    T* operator->() const { return &Get(); }
    EngineLocal& operator=(T value) {
        Get() = std::move(value);
        return *this;
    }

private:
    T initial_{};
};

}  // namespace tr
