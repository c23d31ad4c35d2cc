#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Collider;
class SceneObject;

/// Keeps its object turned towards the player's vehicle while the vehicle is inside the object's
/// trigger volume (a sign that faces the rider), turning only about the vertical axis: it never
/// tilts up or down, however high or low the player is.
class LookAtTarget : public Component {
public:
    /// Tag of the object that is followed.
    static constexpr const char* kPlayerTag = "Player";

    /// The vehicle being faced; empty while none is inside the trigger.
    Handle<SceneObject> player;

    /// The trigger notices, by the object whose collider entered or left. Objects not tagged
    /// "Player" are ignored; leaving clears `player` only when it is the one followed.
    void PlayerEntered(SceneObject& other);
    void PlayerLeft(SceneObject& other);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    void Update() override;
};

}  // namespace tr
