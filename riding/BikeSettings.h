#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Object.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/SceneObject.h"

namespace tr {

class AudioClip;
class AudioSource;
class ParticleEmitter;
class WheelSkidmarks;
class WheelCollider;

/// One row of a bike's surface table: what the wheels show and play on ground of one tag.
struct HitGround {
    std::string Tag = "street";
    /// The surface counts as a rolling surface that throws dust at speed.
    bool Grounded = false;
    /// Played while skidding on it.
    std::shared_ptr<const AudioClip> BrakeSound;
    /// Played while rolling on it.
    std::shared_ptr<const AudioClip> GroundSound;
    /// Colour of the wheel particles on it.
    Color BrakeColor = Color::White();
};

/// The tunables of a motorbike; content fills the per-model values.
struct BikeSetting {
    std::vector<HitGround> HitGroundData;
    /// Rider model root; not read by the riding logic.
    Handle<SceneObject> BikeRiderCharacter;
    /// The visual body that pitches up in a wheelie.
    Handle<SceneObject> MainBody;
    /// The handlebar and fork node turned with the front wheel; optional.
    Handle<SceneObject> BikeSteer;
    /// Upper bound of the wheelie pitch, degrees.
    float MaxWheelie = 0.4f;
    /// Wheelie rate.
    float SpeedWheelie = 30.0f;
    /// Rear-wheel slip factor aimed at while power-sliding.
    float SlipBrake = 3.0f;
    /// Suspension spring and damper of both physics wheels.
    float Springs = 3500.0f;
    float Dampers = 4000.0f;
    /// Engine torque factor without and with nitro.
    float BikePower = 120.0f;
    float ShiftPower = 150.0f;
    /// Brake torque when braking, N·m.
    float BrakePower = 8000.0f;
    /// Centre of mass of the body while not crashed, local metres.
    Vector3 ShiftCenter{0.0f, -0.6f, 0.0f};
    /// Front wheel lock at low speed, degrees; also the steering speed divisor.
    float MaxSteerAngle = 30.0f;
    /// Lean multiplier.
    float MaxTurn = 1.5f;
    /// Automatic shift thresholds and idle, engine rpm.
    float ShiftDownRPM = 1500.0f;
    float ShiftUpRPM = 4000.0f;
    float IdleRPM = 700.0f;
    /// Base stiffness of both friction curves.
    float Stiffness = 1.0f;
    bool AutomaticGear = true;
    /// Gear ratios; index 0 is reverse.
    std::vector<float> Gears = {-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f};
    /// No drive torque at or above these speeds, mph.
    float LimitBackwardSpeed = 60.0f;
    float LimitForwardSpeed = 220.0f;
};

/// The visual wheel and axle nodes of a bike (each wheel node carries a plain collider).
struct ConnectWheel {
    Handle<SceneObject> WheelFront;
    Handle<SceneObject> WheelBack;
    Handle<SceneObject> AxleFront;
    Handle<SceneObject> AxleBack;
};

struct WheelSetting {
    /// Metres.
    float Radius = 0.3f;
    /// Mass of each physics wheel, kg.
    float Weight = 1000.0f;
    /// Suspension travel, also the visual axle travel, metres.
    float Distance = 0.2f;
};

struct BikeWheel {
    ConnectWheel Wheels;
    WheelSetting Setting;
};

/// The bike's sound sources (any may be empty).
struct BikeSound {
    Handle<AudioSource> IdleEngine;
    Handle<AudioSource> LowEngine;
    Handle<AudioSource> HighEngine;
    Handle<AudioSource> LowCrash;
    Handle<AudioSource> Nitro;
    Handle<AudioSource> SwitchGear;
    Handle<AudioSource> StingerSiren;
    Handle<AudioSource> WailSiren;
    Handle<AudioSource> YelpSiren;
};

struct BikeParticle {
    /// Template holding a particle emitter; copied per wheel on its first ground contact.
    Recipe BrakeParticlePrefab;
    /// Exhaust emitters driven by the nitro.
    Handle<ParticleEmitter> ShiftParticle1;
    Handle<ParticleEmitter> ShiftParticle2;
};

/// One physics wheel with its visual nodes, built when the bike is created.
struct WheelComponent {
    Handle<SceneObject> Wheel;
    Handle<SceneObject> Axle;
    Handle<WheelCollider> Collider;
    /// Rear wheel only.
    Handle<WheelSkidmarks> SelfWheelSkidmarks;
    /// The axle's local position at creation.
    Vector3 StartPos;
    /// Visual spin angle, degrees.
    float Rotation = 0.0f;
    /// Steering lock, degrees (0 for the rear wheel).
    float MaxSteer = 0.0f;
    bool Drive = false;
};

}  // namespace tr
