#pragma once

#include "platform/scene/EngineLocal.h"
#include "platform/scene/Object.h"

namespace tr {

/// The one registered implementation of an interface that another component calls through (the
/// game manager reaching the traffic manager, say), held together with the object that owns it.
/// It reads empty before a registration and once the owner is destroyed, so a caller never
/// reaches a dead implementation and never needs to know the concrete type. Main thread only.
///
/// An interface keeps its slot per engine:
///
///     static inline EngineLocal<RoleSlot<TrafficPopulation>> Slot;
///     if (TrafficPopulation* traffic = Slot->Get()) traffic->DespawnAllTraffic();
template <typename Role>
class RoleSlot {
public:
    /// The registered implementation, or null when none is registered or its owner is gone.
    Role* Get() const { return owner_ ? role_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    /// Registers `role`, owned by `owner` (the component that implements it, usually the same
    /// object), replacing any earlier registration. The owner decides whether it takes the place
    /// (most managers register only when they became their own shared instance).
    void Register(Role* role, const Object* owner) {
        role_ = owner ? role : nullptr;
        owner_ = owner ? const_cast<Object*>(owner) : nullptr;
    }
    /// Clears the slot if `role` holds it.
    void Unregister(const Role* role) {
        if (role_ != role) return;
        role_ = nullptr;
        owner_.Reset();
    }

private:
    Role* role_ = nullptr;
    Handle<Object> owner_;
};

/// Base of an interface that one component implements for the others: the registration calls
/// and the lookup, on an engine-owned slot of the interface's own.
///
///     class TrafficPopulation : public RoleInterface<TrafficPopulation> { ... };
///     TrafficPopulation::Register(*this, *this);       // the traffic manager, when it registers
///     if (auto* traffic = TrafficPopulation::Current()) traffic->DespawnAllTraffic();
template <typename Role>
class RoleInterface {
public:
    /// The registered implementation; null when none is (the caller then skips its step).
    static Role* Current() { return Slot().Get(); }
    static void Register(Role& role, const Object& owner) { Slot().Register(&role, &owner); }
    static void Unregister(const Role& role) { Slot().Unregister(&role); }

protected:
    RoleInterface() = default;
    ~RoleInterface() = default;

private:
    static RoleSlot<Role>& Slot() {
        static EngineLocal<RoleSlot<Role>> slot;
        return slot.Get();
    }
};

}  // namespace tr
