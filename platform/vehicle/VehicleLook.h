#pragma once

#include <memory>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The outward signs of a vehicle that its driving code sets from outside: how far each visible
/// wheel has rolled, the steering angle, and which lamps are lit. It reads no physics and only turns
/// and repaints the parts its recipe registered, so bikes, traffic and anything else drive it alike:
///
///     VehicleLook* look = root.GetComponent<VehicleLook>();   // on every vehicle's root
///     look->SetWheelSpin(0, spinDegrees);                     // per wheel, whenever it rolls
///     look->SetSteerAngle(steerDegrees);                      // + turns right, as WheelCollider
///     look->SetHeadLights(true);
///     look->SetBrakeLights(braking);
///
/// Wheel indices follow the recipe: bikes 0 front, 1 back; traffic front axle first, left before
/// right. A registered part's local rotation is its rotation as built, then the steering about its
/// own Y axis (steering wheels and pivots only), then the spin about its own X axis (wheels only).
/// The player's cars are the exception for wheels: their WheelVisual components follow the
/// suspension wheels, so their look registers lamps only.
///
/// Lamps: head lamps shine (unlit, full colour) while the head lights are on and are plain lit
/// glass otherwise; tail lamps glow dimly with the head lights, fully while braking, and are plain
/// glass with neither. A new look has its head lights on and its brake lights off.
class VehicleLook : public Component {
public:
    enum class LampKind { Head, Tail };

    /// Registers a visible wheel (rolling about its local X axis); `steers`: it also turns with the
    /// steering. Returns its index.
    int AddWheel(SceneObject& wheel, bool steers);
    /// Registers an object that turns with the steering and does not roll (a bike's steering head,
    /// which carries the front wheel).
    void AddSteerPivot(SceneObject& pivot);
    /// Registers one material slot of a renderer as a lamp; its current material is the lamp's
    /// colour.
    void AddLamp(MeshRenderer& renderer, int slot, LampKind kind);

    int WheelCount() const { return static_cast<int>(wheels_.size()); }
    int LampCount(LampKind kind) const;

    /// How far wheel `wheel` has rolled, degrees (any value; whole turns are dropped). An index
    /// out of range is ignored.
    void SetWheelSpin(int wheel, float degrees);
    float WheelSpin(int wheel) const;
    /// Steering angle, degrees; positive turns right (the sign of WheelCollider's steer angle).
    void SetSteerAngle(float degrees);
    float SteerAngle() const { return steer_; }

    void SetHeadLights(bool on);
    bool HeadLightsOn() const { return headLights_; }
    void SetBrakeLights(bool on);
    bool BrakeLightsOn() const { return brakeLights_; }

private:
    struct Turning {
        Handle<SceneObject> object;
        Quaternion rest;
        bool steers = false;
        bool rolls = false;
        float spin = 0.0f;
    };
    struct Lamp {
        Handle<MeshRenderer> renderer;
        int slot = 0;
        LampKind kind = LampKind::Head;
        std::shared_ptr<Material> shining, glowing, dark;
    };

    void Pose(const Turning& part) const;
    void PaintLamps();

    std::vector<Turning> wheels_;
    std::vector<Turning> pivots_;
    std::vector<Lamp> lamps_;
    float steer_ = 0.0f;
    bool headLights_ = true;
    bool brakeLights_ = false;
};

}  // namespace tr
