#pragma once

#include <memory>

namespace tr {

class Object;

/// Shared between an object and the handles that point at it; emptied when the object dies.
struct ObjectLife {
    Object* object = nullptr;
};

/// Base of scene objects and components: what a weak `Handle` can point at.
class Object {
public:
    Object() : life_(std::make_shared<ObjectLife>(ObjectLife{this})) {}
    virtual ~Object() { life_->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<ObjectLife>& Life() const { return life_; }

private:
    std::shared_ptr<ObjectLife> life_;
};

/// A weak reference to a scene object or component. It reads empty once the object is gone
/// (destroyed at the end of a frame, or with its scene), so it never dangles. Code that resumes
/// after a wait re-checks its handles.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) {  // NOLINT(google-explicit-constructor): handles stand in for pointers
        if (object) life_ = static_cast<const Object*>(object)->Life();
    }
    template <typename U>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get())) {}

    T* Get() const { return life_ && life_->object ? static_cast<T*>(life_->object) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { life_.reset(); }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.Get() == b; }

private:
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace tr
