/*
 * Lets a component be switched on and off, run routines and name its own class. The component
 * holds the flags, while the scene does the enabling work and the engine's scheduler runs the
 * routines, both reached through object_.
 */
#include "platform/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tr {

Component::~Component() = default;

Transform& Component::GetTransform() const { return object_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Set before the scene is called, so code run from there reads the new state.
    enabled_ = enabled;
    // Before Awake, or once destruction has begun, the change is recorded but the scene is not
    // told.
    if (!object_ || destroying_ || !awoken_) return;
    Scene& scene = object_->GetScene();
    if (enabled) {
        if (object_->ActiveInHierarchy()) scene.EnableComponent(*this);
    } else if (live_) {
        scene.DisableComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const { return enabled_ && object_ && object_->ActiveInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled() || destroying_) {
        Log::Warningf("{} on '{}' cannot start a routine while it is inactive", TypeName(),
                      object_ ? object_->Name() : std::string("?"));
        return {};
    }
    return object_->GetScene().GetEngine().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (object_) object_->GetScene().GetEngine().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (object_) object_->GetScene().GetEngine().Routines().StopAll(this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the deleter has to be std::free.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Turns tr::SkidMarks into SkidMarks.
    if (name.rfind("tr::", 0) == 0) name.erase(0, 4);
    return name;
}

}  // namespace tr
