#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class BikeAnimation;
class BikeControl;

/// The bike's body sensor: a trigger around the bike's body that tells the rider about impacts
/// and tells the bike whether its body touches the world. Colliders on the layers "Player" and
/// "Bike" (the player's own vehicle and rider) are not counted.
class CrashCollisionHandler : public Component {
public:
    Handle<BikeControl> SelfBikeControl;
    Handle<BikeAnimation> SelfBikeAnimation;
    /// World colliders inside the trigger now.
    int TotalWorldCollisions = 0;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    static bool IsWorld(const Collider& other);
};

}  // namespace tr
