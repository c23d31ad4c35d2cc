#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

class AICarHandler;

/// On every traffic vehicle template: the parts of the vehicle the traffic system drives. Set by
/// the template's content; read when a vehicle is spawned.
class VehicleRefData : public Component {
public:
    /// Wheel objects to spin (empty by default).
    std::vector<Handle<SceneObject>> Wheels;
    /// The horn.
    Handle<AudioSource> HornAudio;
    /// The vehicle's collider object.
    Handle<SceneObject> ColliderObj;
    /// The vehicle's collision component (added with the traffic handler; may be empty on a bare
    /// template).
    Handle<AICarHandler> CarHandlerScript;
    /// The vehicle's physics body.
    Handle<tr::Rigidbody> Rigidbody;
    /// The light set shown while the hazard lights are off.
    Handle<SceneObject> HazardLightsOff;
    /// The light set shown while the hazard lights are on.
    Handle<SceneObject> HazardLightsOn;

    /// True when every part the traffic system needs is set and alive: at least one wheel (each
    /// alive), the horn, the collider object, the body and both light sets. The collision
    /// component is not part of the check.
    bool HasAllParts() const;
};

}  // namespace tr
