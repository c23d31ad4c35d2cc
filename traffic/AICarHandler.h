#pragma once

#include "platform/core/Vector3.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

struct CarData;
class TrafficLaneManager;

/// On every traffic vehicle: reacts to collisions (a hit by the player or a dynamic vehicle knocks
/// the vehicle off its lane with its hazard lights on; other hits throw a spark and play an impact
/// sound) and shows one of the two hazard-light sets.
class AICarHandler : public Component {
public:
    /// Seconds between two blink phases of the hazard lights.
    static constexpr float kBlinkInterval = 0.5f;
    /// Seconds during which collisions are ignored after an impact effect.
    static constexpr float kImpactCooldown = 0.1f;

    Handle<Rigidbody> SelfRigidbody;
    /// Index of the vehicle in the manager's spawned vehicles (its `CarData`).
    int SelfCarID = -1;
    bool IsHazardLightsEnabled = false;
    Handle<SceneObject> HazardLights_Enabled;
    Handle<SceneObject> HazardLights_Disabled;
    /// Blink phase.
    bool IsHLEnabled = false;
    /// Local position that hides a light set.
    Vector3 HLMovedPos{0.0f, -10000.0f, 0.0f};
    /// Local position that shows a light set.
    Vector3 HLOrigPos;
    /// Blink timer, seconds.
    float TimeSinceHLChange = 0.0f;
    /// While positive, collisions are ignored; seconds.
    float ImpactCooldown = 0.0f;

    /// Stores the body and the vehicle's id; the "off" set's local position becomes the shown one.
    void Setup(Rigidbody* NewRigidbody, int NewCarID, SceneObject* InHazardLightsOff,
               SceneObject* InHazardLightsOn);
    void SetHazardLights(bool DoEnable);
    /// The blink step: flips the lit set every half second while the hazard lights are on.
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void ShowSet(const Handle<SceneObject>& set, bool shown) const;
};

}  // namespace tr
