#include "rider/CrashCollisionHandler.h"

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"
#include "rider/BikeAnimation.h"
#include "riding/BikeControl.h"

namespace tr {

void CrashCollisionHandler::Awake() {
    if (!SelfBikeControl) SelfBikeControl = GetObject().GetComponentInParent<BikeControl>();
    if (!SelfBikeAnimation) SelfBikeAnimation = GetObject().GetComponentInParent<BikeAnimation>();
}

bool CrashCollisionHandler::IsWorld(const Collider& other) {
    int layer = other.GetObject().Layer();
    return layer != Layers::NameToLayer("Player") && layer != Layers::NameToLayer("Bike");
}

void CrashCollisionHandler::OnTriggerEnter(Collider& other) {
    if (!IsWorld(other)) return;
    if (BikeAnimation* rider = SelfBikeAnimation.Get())
        rider->OnBikeCrash(other.GetObject().CompareTag("Sand"));
    ++TotalWorldCollisions;
}

void CrashCollisionHandler::OnTriggerExit(Collider& other) {
    if (!IsWorld(other)) return;
    // note: a sensor switched off and on again hears the exits of what it entered before.
    TotalWorldCollisions = std::max(0, TotalWorldCollisions - 1);
}

void CrashCollisionHandler::OnDisable() { TotalWorldCollisions = 0; }

void CrashCollisionHandler::Update() {
    if (!SelfBikeControl) Awake();  // the bike's script may be fitted after the sensor
    if (BikeControl* bike = SelfBikeControl.Get()) bike->BikeTouchingGround = TotalWorldCollisions > 0;
}

}  // namespace tr
