/*
 * Drives a two-wheeled bike in two loops. Update turns input into Steer, Acceleration, Braking and
 * Wheelie, leans the body and picks the gear; FixedUpdate reads those and works the wheel physics:
 * a pass over both wheels for brakes, grip, nitro and ground contact, then engine speed, then
 * torque and steering. MotorRPM, Speed and Grounded flow back to the next Update for gear choice,
 * engine sound and crash checks. Wheels must hold the front wheel first and the driven back wheel
 * second. While Crashed is set the physics wheels are off and the body tumbles freely.
 */
#include "riding/BikeControl.h"

#include <cmath>
#include <string>

#include "core/CameraRig.h"
#include "core/GameManager.h"
#include "core/WorldWrap.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Mathf.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/TireEffects.h"
#include "riding/RiderLink.h"
#include "riding/SlideListener.h"
#include "riding/WheelSkidmarks.h"

namespace tr {
namespace {

// Added to the wheel node's name to find or make its physics wheel: a node WheelA pairs with
// WheelACollider. Content that lays the wheels out itself relies on this spelling.
constexpr const char* kPhysicsWheelSuffix = "Collider";
/// Engine speed above which the rev limiter cuts in, and where it drops it, rpm.
constexpr float kRevLimit = 5500.0f;
constexpr float kRevLimitDrop = 5200.0f;
/// Brake torque while standing with no throttle, and at the speed limit, N·m.
constexpr float kIdleBrakeTorque = 3000.0f;
constexpr float kLimitBrakeTorque = 2000.0f;
/// Extra downward push per airborne wheel, N.
constexpr float kAirborneForce = 10000.0f;
// why: the rear grip is Stiffness / Slip and Slip starts at 0; a handbrake held together with the
// brake from the very first step would leave it there and divide by zero.
constexpr float kMinSlip = 0.01f;
/// Turn of a physics wheel about the vertical away from the body's heading that is taken out,
/// degrees, and the least level length of the body's forward that still gives a heading.
constexpr float kMaxWheelDrift = 1.0f;
constexpr float kMinFacing = 0.3f;

/// An angle in degrees mapped into (−180, 180].
float SignedAngle(float degrees) {
    while (degrees < 0.0f)
        degrees += 360.0f;
    while (degrees > 360.0f)
        degrees -= 360.0f;
    if (degrees > 180.0f) degrees -= 360.0f;
    return degrees;
}

void LerpVolume(AudioSource* source, float target, float t, float pausedFactor) {
    if (!source) return;
    // The pause factor is applied to the stored volume, so a pause silences the source at once and
    // the sound fades in again from 0 afterwards.
    source->SetVolume(Mathf::Lerp(source->Volume(), target, t) * pausedFactor);
}

}  // namespace

// The handle holds a plain component, so this casts across to the rider interface; the result is
// null for an empty handle or a component that is no rider, and callers have to check it.
RiderLink* BikeControl::Rider() const { return dynamic_cast<RiderLink*>(SelfBikeAnimation.Get()); }

bool BikeControl::IsPaused() const {
    const GameManager* game = GameManager::Instance.Get();
    return game && game->IsPaused;
}

float BikeControl::PausedOr(float volume) const { return IsPaused() ? 0.0f : volume; }

// --- creation ------------------------------------------------------------------------------------

void BikeControl::Awake() {
    // With a manual box gear 0 stands for both reverse and neutral, and this flag tells them
    // apart; no shift of the automatic box touches it.
    NeutralGear = !BikeSettings.AutomaticGear;
    SelfRigidbody = GetObject().GetComponent<Rigidbody>();
    // Keeps the bar's rest pose. UpdateSteerVisuals builds the pose from it anew each frame, so
    // the turn does not add up.
    if (SceneObject* steer = BikeSettings.BikeSteer.Get())
        SteerRotation = steer->GetTransform().LocalRotation();
    BuildWheels();
}

void BikeControl::BuildWheels() {
    Wheels.clear();
    const ConnectWheel& nodes = BikeWheels.Wheels;
    Wheels.push_back(
        BuildWheel(nodes.WheelFront.Get(), nodes.AxleFront.Get(), false, BikeSettings.MaxSteerAngle));
    Wheels.push_back(BuildWheel(nodes.WheelBack.Get(), nodes.AxleBack.Get(), true, 0.0f));
    for (WheelComponent& wheel : Wheels) {
        if (WheelCollider* collider = wheel.Collider.Get()) {
            Transform& t = collider->GetTransform();
            const Vector3 local = t.LocalPosition();
            t.SetLocalPosition({0.0f, local.y, local.z});
            ConfigureWheel(*collider);
        }
    }
}

WheelComponent BikeControl::BuildWheel(SceneObject* wheelNode, SceneObject* axleNode, bool drive,
                                       float maxSteer) {
    WheelComponent wheel;
    wheel.Wheel = wheelNode;
    wheel.Axle = axleNode;
    wheel.Drive = drive;
    wheel.MaxSteer = maxSteer;
    if (axleNode) wheel.StartPos = axleNode->GetTransform().LocalPosition();
    if (!wheelNode) return wheel;
    // note: content may have laid the physics wheel out already; it is found by its name.
    const std::string name = wheelNode->Name() + kPhysicsWheelSuffix;
    SceneObject* mount = GetObject().FindChild(name);
    if (!mount) {
        // A child of the bike and not of the visible wheel, because that node is spun every
        // physics step. It takes the wheel's position but the bike's rotation.
        mount = &GetObject().GetScene().Create(name, &GetTransform());
        mount->GetTransform().SetPositionAndRotation(wheelNode->GetTransform().Position(),
                                                     GetTransform().Rotation());
        mount->SetLayer(GetObject().Layer());
    }
    WheelCollider* collider = mount->GetComponent<WheelCollider>();
    if (!collider) collider = &mount->AddComponent<WheelCollider>();
    wheel.Collider = collider;
    if (drive) {
        WheelSkidmarks* marks = mount->GetComponent<WheelSkidmarks>();
        if (!marks) marks = &mount->AddComponent<WheelSkidmarks>();
        marks->SetEnabled(false);
        wheel.SelfWheelSkidmarks = marks;
    }
    return wheel;
}

void BikeControl::ConfigureWheel(WheelCollider& collider) const {
    const WheelSetting& setting = BikeWheels.Setting;
    collider.SetSuspensionDistance(setting.Distance);
    SuspensionSpring spring = collider.GetSuspensionSpring();
    spring.spring = BikeSettings.Springs;
    spring.damper = BikeSettings.Dampers;
    collider.SetSuspensionSpring(spring);
    collider.SetRadius(setting.Radius);
    collider.SetMass(setting.Weight);
    // Reads the curve, changes four fields and writes it back, so the peak value stays as the
    // collider had it. The stiffness set here lasts on the front wheel; WheelPass rewrites the
    // back wheel's every step.
    WheelFrictionCurve forward = collider.ForwardFriction();
    forward.asymptoteValue = 0.5f;
    forward.extremumSlip = 0.4f;
    forward.asymptoteSlip = 0.8f;
    forward.stiffness = BikeSettings.Stiffness;
    collider.SetForwardFriction(forward);
    WheelFrictionCurve sideways = collider.SidewaysFriction();
    sideways.asymptoteValue = 0.75f;
    sideways.extremumSlip = 0.2f;
    sideways.asymptoteSlip = 0.5f;
    sideways.stiffness = BikeSettings.Stiffness;
    collider.SetSidewaysFriction(sideways);
}

// --- every frame ---------------------------------------------------------------------------------

void BikeControl::Update() {
    TR_PROFILE_SCOPE("BikeControl.Update");
    const float dt = Time::DeltaTime();
    CheckWorldWrap();
    UpdateSteerVisuals(dt);
    // Cleared before the controls are read, so a crashed rider, for whom RideControls is skipped,
    // neither brakes nor uses nitro.
    UsingNitro = false;
    Braking = false;
    const RidingInputs input = InputOverride ? *InputOverride : ReadRidingInputs();
    if (Crashed) {
        if (SceneObject* body = BikeSettings.MainBody.Get())
            body->GetTransform().SetLocalRotation(Quaternion::Identity());
        Wheelie = 0.0f;
        BikeTiltControl = 0.0f;
        Steer = 0.0f;
    } else {
        RideControls(input, dt);
    }
    // Has to come before RunReverse, which may flip the sign of Acceleration: the gearbox chooses
    // between first and reverse by the sign the rider gave.
    if (BikeSettings.AutomaticGear) RunGearbox();
    RunReverse();
    UpdateEngineSound(dt);
    ReportSlide();
}

void BikeControl::ReportSlide() {
    auto* listener = dynamic_cast<SlideListener*>(DriftCounter.Get());
    const WheelCollider* rear = Wheels.size() > 1 ? Wheels[1].Collider.Get() : nullptr;
    WheelHit hit;
    if (!listener || !rear || !rear->GetGroundHit(hit)) return;
    const SceneObject* ground = hit.collider ? &hit.collider->GetObject() : nullptr;
    listener->ReportBikeSlide(rear->BrakeTorque() > 0.0f, TireEffects::SlidingSpeed(*rear),
                              ground ? ground->Tag() : std::string(), ground ? ground->Layer() : 0);
}

void BikeControl::CheckWorldWrap() {
    const std::optional<Vector3> shift = WorldWrapShift(GetTransform().Position(), MapSize);
    if (!shift) return;
    if (GameManager* game = GameManager::Instance.Get()) {
        game->SeamlessTeleport(*shift);
    } else {
        // note: without a game manager (a bare scene) the bike moves itself as the game manager
        // would, and the camera with it.
        GetTransform().Translate(*shift, Space::World);
        if (CameraRig* camera = CameraRig::Current())
            camera->SeamlessTeleport(camera->GetCameraPosition() + *shift);
    }
}

void BikeControl::UpdateSteerVisuals(float dt) {
    const BikeSetting& s = BikeSettings;
    Steer2 = Mathf::LerpAngle(Steer2, -Steer * s.MaxSteerAngle, dt * 10.0f);
    // Lean grows with speed up to 100 mph: with MaxSteerAngle 30 and Steer at 1, Steer2 heads for
    // -30, and at 50 mph the lean heads for -15 times MaxTurn.
    MotorRotation = Mathf::LerpAngle(
        MotorRotation, Steer2 * s.MaxTurn * Mathf::Clamp(Speed / 100.0f, 0.0f, 1.0f), dt * 5.0f);
    SceneObject* steer = s.BikeSteer.Get();
    const WheelCollider* front = Wheels.empty() ? nullptr : Wheels[0].Collider.Get();
    if (steer && front)
        steer->GetTransform().SetLocalRotation(SteerRotation *
                                               Quaternion::Euler(0.0f, front->SteerAngle(), 0.0f));
}

void BikeControl::RideControls(const RidingInputs& input, float dt) {
    const float a = input.acceleration;
    const float t = input.turn;
    LeanAndPitch(dt);
    if (SceneObject* body = BikeSettings.MainBody.Get())
        body->GetTransform().SetLocalRotation(Quaternion::Euler(-Wheelie, 0.0f, 0.0f));
    Steer = Mathf::MoveTowards(Steer, t, dt * 10.0f);
    // A braking turn at speed becomes a power slide: full throttle with the rear wheel braked.
    if (a < 0.0f && t != 0.0f && Speed >= 35.0f) {
        Acceleration = 1.0f;
        Braking = input.handbrake > 0.0f || a == -1.0f;
    } else {
        // An ordinary brake stays a negative Acceleration, which BrakesAndSlip turns into brake
        // torque; Braking then stands for the handbrake alone.
        Acceleration = a;
        Braking = input.handbrake > 0.0f;
    }
    UsingNitro = Speed >= 130.0f || input.nitro > 0.0f;
    ApplyWheelie(input.wheelie, dt);
    if (Grounded) CheckCrash();
}

void BikeControl::LeanAndPitch(float dt) {
    Transform& t = GetTransform();
    const float z = SignedAngle(t.LocalEulerAngles().z);
    // Together with the second turn below, on the ground this adds (MotorRotation - 2z) * dt to
    // the roll, so these two alone settle at half of MotorRotation: a target of -20 ends at -10.
    DeltaRotation1 = Quaternion::Euler(0.0f, 0.0f, (MotorRotation - z) * dt);
    if (OnGround()) {
        t.SetLocalRotation(t.LocalRotation() * DeltaRotation1);
        TimeOffGround = 0.0f;
    } else {
        TimeOffGround += dt;
    }
    ActiveBikeTiltControl = Mathf::MoveTowards(ActiveBikeTiltControl, BikeTiltControl, dt * 5.0f);
    if (OnGround())
        t.SetLocalRotation(t.LocalRotation() * Quaternion::Euler(0.0f, 0.0f, -dt * z));
    else
        t.SetLocalRotation(t.LocalRotation() * Quaternion::Euler(-ActiveBikeTiltControl, 0.0f, 0.0f));
}

void BikeControl::ApplyWheelie(float w, float dt) {
    const BikeSetting& s = BikeSettings;
    if (w != 0.0f) {
        if (OnGround() && Speed >= 10.0f) {
            // The nose rises at SpeedWheelie degrees per second at 50 mph and half that at 25, for
            // a full lever; a negative lever lowers it, and the clamp stops it at level.
            Wheelie = Mathf::Clamp(Wheelie + w * s.SpeedWheelie * dt * Speed / 50.0f, 0.0f, s.MaxWheelie);
        } else if (Wheelie != 0.0f) {
            Wheelie = Mathf::MoveTowards(Wheelie, 0.0f, 2.0f * s.SpeedWheelie * dt * 1.3f);
            BikeTiltControl = 0.0f;
            ActiveBikeTiltControl = 0.0f;
        } else {
            // The longer the jump, the faster the tilt: after 1 s a full lever gives 50 degrees
            // per second, and from 6 s on 300. On the ground TimeOffGround is 0, so this yields no
            // tilt.
            BikeTiltControl = w * Mathf::Clamp(TimeOffGround * 50.0f, 0.0f, 300.0f) * dt;
        }
    } else if (OnGround()) {
        Wheelie = Mathf::MoveTowards(Wheelie, 0.0f, s.SpeedWheelie * dt);
        BikeTiltControl = 0.0f;
        ActiveBikeTiltControl = 0.0f;
    }
}

void BikeControl::CheckCrash() {
    const Vector3 euler = GetTransform().LocalEulerAngles();
    const float p = euler.x;
    const float r = euler.z;
    // Roll counts from 0 to 360: 100 is on its side, while 350 is a lean of 10 the other way. The
    // rider's own tip check uses the same limits, so change both together.
    const bool noseDown = p >= 80.0f && p <= 90.0f;
    const bool onItsSide = r >= 90.0f && r <= 275.0f;
    if (!noseDown && !onItsSide) return;
    // note: the rider decides what a crash does (and ignores one just after a level starts).
    if (RiderLink* rider = Rider()) rider->DoCrash();
}

void BikeControl::RunGearbox() {
    // Gear 0 is reverse. Changing between it and first needs near standstill, under 5 mph to go
    // forward and under 1 mph to go back; while a faster bike waits in these branches the rpm
    // rules below are not tried.
    if (CurrentGear == 0 && Acceleration > 0.0f) {
        if (Speed < 5.0f) ShiftUp();
    } else if (CurrentGear == 1 && Acceleration < 0.0f) {
        if (Speed < 1.0f) ShiftDown();
    } else if (MotorRPM > BikeSettings.ShiftUpRPM && Acceleration > 0.0f && Speed > 10.0f && !Braking) {
        ShiftUp();
    } else if (MotorRPM < BikeSettings.ShiftDownRPM && CurrentGear >= 2) {
        ShiftDown();
    }
}

void BikeControl::RunReverse() {
    if (Speed < 1.0f) Backwards = true;
    const std::vector<float>& gears = BikeSettings.Gears;
    // Needs a negative first gear ratio: at -2 the swap holds below 20 mph, and from there on the
    // brake input brakes again, which holds reverse speed down. RideControls rewrites Acceleration
    // every ridden frame, so the flip does not build up.
    if (CurrentGear == 0 && Backwards) {
        // In reverse the throttle and brake swap roles.
        if (!gears.empty() && Speed < gears[0] * -10.0f) Acceleration = -Acceleration;
    }
    if (CurrentGear != 0) Backwards = false;
}

void BikeControl::UpdateEngineSound(float dt) {
    const BikeSetting& s = BikeSettings;
    // Idle speed gives 1.2 and the upshift speed 2.2: with 1000 and 5000 rpm, 3000 gives 1.7. The
    // two settings must differ, or this divides by zero.
    Pitch = Mathf::Clamp((MotorRPM - s.IdleRPM) / (s.ShiftUpRPM - s.IdleRPM) + 1.2f, 1.0f, 10.0f);
    ShiftTime = Mathf::MoveTowards(ShiftTime, 0.0f, dt);
    const float paused = IsPaused() ? 0.0f : 1.0f;
    AudioSource* idle = BikeSounds.IdleEngine.Get();
    AudioSource* low = BikeSounds.LowEngine.Get();
    AudioSource* high = BikeSounds.HighEngine.Get();
    if (Pitch != 1.0f && CurrentGear != 0) {
        LerpVolume(idle, 1.8f - Pitch, dt * 5.0f, paused);
        // ShiftTime holds the low sample for 1 s after an upshift and 2 s after a downshift, so a
        // gear change is heard as a dip. MoveTowards lands on 0 exactly, which makes the equality
        // test work.
        const bool revving = (Pitch > PitchDelay || Acceleration > 0.0f) && ShiftTime == 0.0f;
        LerpVolume(low, revving ? 0.0f : 1.0f, dt * 10.0f, paused);
        LerpVolume(high, revving ? 1.0f : 0.0f, dt * 10.0f, paused);
        if (high) high->SetPitch(Pitch);
        if (low) low->SetPitch(Pitch);
        PitchDelay = Pitch;
    } else {
        LerpVolume(idle, 1.0f, dt * 5.0f, paused);
        LerpVolume(low, 0.5f, dt * 5.0f, paused);
        LerpVolume(high, 0.0f, dt * 5.0f, paused);
    }
}

// --- gear changes --------------------------------------------------------------------------------

void BikeControl::ShiftUp() {
    const float now = Time::TimeSinceLevelLoad();
    // The cast comes before the subtraction, so an empty gear table gives -1 and no shift, not a
    // huge unsigned number.
    const int top = static_cast<int>(BikeSettings.Gears.size()) - 1;
    if (now < ShiftDelay || CurrentGear >= top) return;
    if (AudioSource* click = BikeSounds.SwitchGear.Get()) click->Play();
    if (BikeSettings.AutomaticGear || CurrentGear != 0) {
        ++CurrentGear;
    } else {
        // Manual box from reverse: the first press makes it neutral (gear 0, flag set), the second
        // first gear (gear 1, flag clear).
        if (NeutralGear) CurrentGear = 1;
        NeutralGear = !NeutralGear;
    }
    ShiftDelay = now + 1.0f;
    ShiftTime = 1.0f;
}

void BikeControl::ShiftDown() {
    const float now = Time::TimeSinceLevelLoad();
    // Gear 0 without the neutral flag is reverse, the lowest step. ShiftDelay blocks further
    // shifts for 1 s after an upshift but 0.1 s after a downshift, so the bike can run down the
    // gears quickly.
    if (now < ShiftDelay || (CurrentGear <= 0 && !NeutralGear)) return;
    if (AudioSource* click = BikeSounds.SwitchGear.Get()) click->Play();
    const bool manualLowGear = !BikeSettings.AutomaticGear && (CurrentGear == 0 || CurrentGear == 1);
    if (!manualLowGear) {
        --CurrentGear;
    } else if (CurrentGear == 0) {
        NeutralGear = false;  // neutral to reverse
    } else {
        if (!NeutralGear) CurrentGear = 0;  // first to neutral
        NeutralGear = true;
    }
    ShiftTime = 2.0f;
    ShiftDelay = now + 0.1f;
}

// --- every physics step --------------------------------------------------------------------------

void BikeControl::FixedUpdate() {
    TR_PROFILE_SCOPE("BikeControl.FixedUpdate");
    Rigidbody* body = SelfRigidbody.Get();
    if (!body || Wheels.size() < 2) return;
    const float dt = Time::FixedDeltaTime();
    Speed = body->Velocity().Magnitude() * kMphPerMetrePerSecond;
    UpdateCentreOfMass();
    // Wheel speed the throttle asks for, closing a tenth of the gap per step: full throttle from 0
    // gives 550, then 1045, and tends to 5500. ApplyDrive gives no torque to a wheel already
    // turning faster.
    WantedRPM = Acceleration * 5500.0f * 0.1f + WantedRPM * 0.9f;
    float rpmSum = 0.0f;
    int rpmCount = 0;
    for (std::size_t i = 0; i < Wheels.size(); ++i)
        WheelPass(i, dt, rpmSum, rpmCount);
    // Comes after the wheel passes, which collect the wheel speeds and set the brakes; ApplyDrive
    // may then put the speed-limit brake on top.
    UpdateEngineSpeed(rpmSum, rpmCount);
    ApplyDrive();
}

void BikeControl::UpdateCentreOfMass() {
    Rigidbody& body = *SelfRigidbody;
    // The centre of mass doubles as the mark of which state is applied, so the constraints change
    // only with it. Riding locks roll in the physics because LeanAndPitch sets it; a crash frees
    // it.
    if (Crashed) {
        if (body.CenterOfMass() != Vector3::Zero()) {
            body.SetConstraints(kConstraintsNone);
            body.SetCenterOfMass(Vector3::Zero());
        }
    } else if (body.CenterOfMass() != BikeSettings.ShiftCenter) {
        body.SetConstraints(kFreezeRotationZ);
        body.SetCenterOfMass(BikeSettings.ShiftCenter);
    }
}

void BikeControl::WheelPass(std::size_t index, float dt, float& rpmSum, int& rpmCount) {
    WheelComponent& wheel = Wheels[index];
    WheelCollider* collider = wheel.Collider.Get();
    if (!collider) return;
    // The physics wheels stay upright while the body leans and pitches.
    Transform& mount = collider->GetTransform();
    mount.SetRotation(Quaternion::FromToRotation(mount.Up(), Vector3::Up()) * mount.Rotation());
    // ...and face where the body faces. why: righting a wheel tipped every way in a tumble turns
    // it about the vertical too; the bike then crabs along at that angle once stood up again.
    const Vector3 facing = GetTransform().Forward();
    // Skipped when the nose points within about 17 degrees of straight up or down, where the level
    // part of the forward is too short to give a heading.
    if (Vector3{facing.x, 0.0f, facing.z}.Magnitude() > kMinFacing) {
        const float drift = Mathf::DeltaAngle(Mathf::Heading(mount.Forward()), Mathf::Heading(facing));
        if (Mathf::Abs(drift) > kMaxWheelDrift)
            mount.SetRotation(Quaternion::AngleAxis(drift, Vector3::Up()) * mount.Rotation());
    }
    if (wheel.Drive) {
        float sample = collider->Rpm();
        // In neutral the wheels say nothing about the engine, so the throttle stands in: full
        // throttle counts as twice IdleRPM. Braking in first or reverse uses the throttle too,
        // since a locked wheel would report 0.
        if (NeutralGear)
            sample = BikeSettings.IdleRPM * 2.0f * Acceleration;
        else if (Braking && CurrentGear <= 1)
            sample = Acceleration * BikeSettings.IdleRPM;
        rpmSum += sample;
        ++rpmCount;
    }
    collider->SetEnabled(!Crashed);
    if (SceneObject* node = wheel.Wheel.Get()) {
        if (Collider* own = node->GetComponent<Collider>()) own->SetEnabled(true);
    }
    BrakesAndSlip(wheel, *collider);
    if (wheel.Drive) {
        // Slip 1 gives the full Stiffness and Slip 2 half of it, so a larger Slip lets the back
        // wheel slide out.
        const float stiffness = BikeSettings.Stiffness / Mathf::Max(Slip, kMinSlip);
        WheelFrictionCurve forward = collider->ForwardFriction();
        forward.stiffness = stiffness;
        collider->SetForwardFriction(forward);
        WheelFrictionCurve sideways = collider->SidewaysFriction();
        sideways.stiffness = stiffness;
        collider->SetSidewaysFriction(sideways);
    }
    RunNitro(dt);
    wheel.Rotation = Mathf::Repeat(wheel.Rotation + dt * collider->Rpm() * 260.0f / 60.0f, 360.0f);
    if (SceneObject* node = wheel.Wheel.Get())
        node->GetTransform().SetLocalRotation(Quaternion::Euler(wheel.Rotation, 0.0f, 0.0f));
    SceneObject* axle = wheel.Axle.Get();
    float axleY = axle ? axle->GetTransform().LocalPosition().y : 0.0f;
    GroundContact(index, wheel, *collider, dt, axleY);
    if (axle) {
        const Vector3 local = axle->GetTransform().LocalPosition();
        axle->GetTransform().SetLocalPosition({local.x, axleY, local.z});
    }
}

void BikeControl::BrakesAndSlip(WheelComponent& wheel, WheelCollider& collider) {
    if (!Braking && Acceleration >= 0.0f) {
        // Without throttle the bike is held by the idle brake, so it does not creep; opening the
        // throttle releases it.
        collider.SetBrakeTorque(Acceleration == 0.0f ? kIdleBrakeTorque : 0.0f);
        Slip = Mathf::Lerp(Slip, 1.0f, 0.02f);
        WheelRotation = wheel.Rotation;
    } else if (Acceleration < 0.0f || (Braking && wheel.Drive)) {
        // In a power slide Acceleration is 1, so Slip goes nine tenths of the way at once: from 1
        // towards a SlipBrake of 2 it reaches 1.9. It then returns to 1 by small steps, which lets
        // the grip come back gently.
        if (Braking && Speed >= 35.0f)
            Slip = Mathf::Lerp(Slip, BikeSettings.SlipBrake, Acceleration * 0.9f);
        else
            Slip = Mathf::Lerp(Slip, 1.0f, Speed > 1.0f ? 0.002f : 0.02f);
        WantedRPM = 0.0f;
        collider.SetBrakeTorque(BikeSettings.BrakePower);
        wheel.Rotation = WheelRotation;
    }
    // A handbrake with the throttle open leaves the front wheel's brakes and grip as they are.
}

void BikeControl::RunNitro(float dt) {
    const BikeSetting& s = BikeSettings;
    AudioSource* nitro = BikeSounds.Nitro.Get();
    ParticleEmitter* exhausts[] = {BikeParticles.ShiftParticle1.Get(), BikeParticles.ShiftParticle2.Get()};
    if (UsingNitro && CurrentGear >= 2 && Speed > 50.0f && ShiftMotor) {
        // ShiftMotor latches the boost: emptying PowerShift clears it, and it comes back once the
        // charge is above 20, so holding nitro on an empty charge does not stutter.
        if (PowerShift == 0.0f) ShiftMotor = false;
        PowerShift = Mathf::MoveTowards(PowerShift, 0.0f, dt * 10.0f);
        if (nitro) {
            nitro->SetVolume(PausedOr(Mathf::Lerp(nitro->Volume(), 1.0f, dt * 10.0f)));
            if (!nitro->IsPlaying()) nitro->Play();
        }
        CurTorque = PowerShift > 0.0f ? s.ShiftPower : s.BikePower;
        for (ParticleEmitter* emitter : exhausts) {
            if (emitter)
                emitter->emissionRate =
                    Mathf::MoveTowards(emitter->emissionRate, PowerShift > 0.0f ? 50.0f : 0.0f, dt * 10.0f);
        }
        return;
    }
    UsingNitro = false;
    if (PowerShift > 20.0f) ShiftMotor = true;
    if (nitro) {
        nitro->SetVolume(PausedOr(Mathf::MoveTowards(nitro->Volume(), 0.0f, 2.0f * dt)));
        if (nitro->Volume() == 0.0f && nitro->IsPlaying()) nitro->Stop();
    }
    PowerShift = Mathf::MoveTowards(PowerShift, 100.0f, dt * 5.0f);
    CurTorque = s.BikePower;
    if (exhausts[0] && exhausts[0]->emissionRate > 0.0f) {
        for (ParticleEmitter* emitter : exhausts) {
            if (emitter) emitter->emissionRate = Mathf::MoveTowards(emitter->emissionRate, 0.0f, dt * 10.0f);
        }
    }
}

void BikeControl::GroundContact(std::size_t index, WheelComponent& wheel, WheelCollider& collider, float dt,
                                float& axleY) {
    WheelHit hit;
    const bool hasHit = collider.GetGroundHit(hit);
    // In a wheelie the front wheel never counts as touching.
    const bool inContact = hasHit && (wheel.Drive || Wheelie == 0.0f);
    const float travel = BikeWheels.Setting.Distance;
    Rigidbody& body = *SelfRigidbody;
    if (inContact) {
        GroundEffects(index, wheel, hit, dt);
        if (SceneObject* node = wheel.Wheel.Get()) {
            // Height of the hub above the contact along the bike's up. With Radius 0.3 and a
            // height of 0.25 the axle goes up 0.05, kept within the suspension travel.
            const float d = Vector3::Dot(node->GetTransform().Position() - hit.point, GetTransform().Up());
            axleY = Mathf::Clamp(axleY - (d - collider.Radius()), wheel.StartPos.y - travel,
                                 wheel.StartPos.y + travel);
        }
        body.SetAngularDrag(Crashed ? 0.0f : 10.0f);
        // Both wheels write this in turn and the back one comes last, so it decides; that keeps
        // the bike grounded in a wheelie.
        Grounded = true;
        if (WheelSkidmarks* marks = wheel.SelfWheelSkidmarks.Get()) marks->SetEnabled(true);
        return;
    }
    Grounded = false;
    if (WheelSkidmarks* marks = wheel.SelfWheelSkidmarks.Get()) marks->SetEnabled(false);
    if (SceneObject* particles = ActiveParticles[index].Get()) {
        if (auto* emitter = particles->GetComponent<ParticleEmitter>()) emitter->Stop();
    }
    axleY = wheel.StartPos.y - travel;
    const WheelCollider* front = Wheels[0].Collider.Get();
    const WheelCollider* rear = Wheels[1].Collider.Get();
    // why: a crashed bike's physics wheels are off, so they never report ground; pushing it down
    // then would drive its shell through the road. It tumbles and lies on the road under gravity
    // alone, with the centre of mass the crash gave it.
    if (Crashed) {
        body.SetAngularDrag(1.0f);
        return;
    }
    // Runs for each airborne wheel, so a full jump gets the push twice, 20000 N.
    // UpdateCentreOfMass puts the centre back at the start of the next step.
    if (!(front && front->IsGrounded()) && !(rear && rear->IsGrounded())) {
        body.SetCenterOfMass({0.0f, 0.2f, 0.0f});
        body.SetAngularDrag(1.0f);
        body.AddForce({0.0f, -kAirborneForce, 0.0f});
    }
}

void BikeControl::GroundEffects(std::size_t index, WheelComponent& wheel, const WheelHit& hit, float dt) {
    const Recipe& prefab = BikeParticles.BrakeParticlePrefab;
    if (!prefab) return;
    SceneObject* wheelNode = wheel.Wheel.Get();
    if (!ActiveParticles[index] && wheelNode) {
        SceneObject& made = Instantiate(prefab, wheelNode->GetTransform().Position(), Quaternion::Identity());
        made.SetName("WheelParticle");
        made.GetTransform().SetParent(&GetTransform(), true);
        if (!made.GetComponent<AudioSource>()) made.AddComponent<AudioSource>();
        ActiveParticles[index] = &made;
    }
    SceneObject* particles = ActiveParticles[index].Get();
    if (!particles) return;
    ParticleEmitter* emitter = particles->GetComponent<ParticleEmitter>();
    AudioSource* sound = particles->GetComponent<AudioSource>();
    if (!emitter || !sound) return;
    const float sideSlip = Mathf::Abs(hit.sidewaysSlip);
    bool rolling = false;
    const std::string& tag = hit.collider ? hit.collider->GetObject().Tag() : std::string();
    for (const HitGround& row : BikeSettings.HitGroundData) {
        // Rows with the same tag overwrite each other, so the last match counts; ground with no
        // row never counts as rolling and can still skid.
        if (row.Tag != tag) continue;
        rolling = row.Grounded;
        if ((Braking || sideSlip > 0.5f) && Speed > 1.0f)
            sound->SetClip(row.BrakeSound);
        else if (sound->Clip() != row.GroundSound && !sound->IsPlaying())
            sound->SetClip(row.GroundSound);
        emitter->startColor = row.BrakeColor;
    }
    if (rolling && Speed > 5.0f && !Braking) {
        if (!emitter->IsPlaying()) emitter->Play();
        sound->SetVolume(PausedOr(0.5f));
        if (!sound->IsPlaying()) sound->Play();
        return;
    }
    const bool skidding = Braking || sideSlip > 0.6f;
    if (skidding && Speed > 1.0f) {
        if (Acceleration < 0.0f || wheel.Drive) {
            if (!sound->IsPlaying()) sound->Play();
            if (!emitter->IsPlaying()) emitter->Play();
            sound->SetVolume(PausedOr(Mathf::Clamp(Speed / 60.0f, 0.0f, 1.0f)));
        }
        return;
    }
    if (emitter->IsPlaying()) emitter->Stop();
    sound->SetVolume(PausedOr(Mathf::Lerp(sound->Volume(), 0.0f, dt * 10.0f)));
}

void BikeControl::UpdateEngineSpeed(float rpmSum, int rpmCount) {
    // One driven wheel needs no average, and with none the sum is already 0, so nothing is divided
    // by zero.
    const float rpm = rpmCount >= 2 ? rpmSum / static_cast<float>(rpmCount) : rpmSum;
    const std::vector<float>& gears = BikeSettings.Gears;
    const float ratio = CurrentGear >= 0 && CurrentGear < static_cast<int>(gears.size())
                            ? gears[static_cast<std::size_t>(CurrentGear)]
                            : 0.0f;
    // Moves a twentieth of the way per step: from 1000 towards 3000 gives 1100. The limiter below
    // drops the value to 5200 once it passes 5500, so an engine held at full speed swings between
    // the two.
    MotorRPM = MotorRPM * 0.95f + Mathf::Abs(rpm * ratio) * 0.05f;
    if (MotorRPM > kRevLimit) MotorRPM = kRevLimitDrop;
}

void BikeControl::ApplyDrive() {
    const BikeSetting& s = BikeSettings;
    const std::vector<float>& gears = s.Gears;
    const float ratio = CurrentGear >= 0 && CurrentGear < static_cast<int>(gears.size())
                            ? gears[static_cast<std::size_t>(CurrentGear)]
                            : 0.0f;
    // Limits the row to 0 through 20, so EfficiencyTable must have at least 21 entries.
    const float row = Mathf::Clamp(Mathf::Round(MotorRPM / EfficiencyTableStep), 0.0f, 20.0f);
    const float torque = CurTorque * ratio * EfficiencyTable[static_cast<std::size_t>(row)];
    // Steering gets narrower with speed: with MaxSteerAngle 30, up to 30 mph the divisor is 1, at
    // 60 mph it is 2 and full lock gives 15 degrees.
    const float steerDivisor = Mathf::Clamp(Speed / s.MaxSteerAngle, 1.0f, s.MaxSteerAngle);
    for (WheelComponent& wheel : Wheels) {
        WheelCollider* collider = wheel.Collider.Get();
        if (!collider) continue;
        if (wheel.Drive) {
            const bool withinLimit = (Speed < s.LimitForwardSpeed && CurrentGear > 0) ||
                                     (Speed < s.LimitBackwardSpeed && CurrentGear == 0);
            if (Mathf::Abs(collider->Rpm()) > Mathf::Abs(WantedRPM) || Braking || Acceleration == 0.0f ||
                NeutralGear) {
                collider->SetMotorTorque(0.0f);
            } else if (withinLimit) {
                // Carries over nine tenths of the last torque, so it builds up smoothly: T, 1.9T,
                // 2.71T, towards 10T while the throttle stays open.
                collider->SetMotorTorque(torque + 0.9f * collider->MotorTorque());
            } else {
                collider->SetMotorTorque(0.0f);
                collider->SetBrakeTorque(kLimitBrakeTorque);
            }
        }
        collider->SetSteerAngle(Steer * wheel.MaxSteer / steerDivisor);
    }
}

void BikeControl::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider) return;
    // Touching colliders on the player's own layer makes no knock.
    if (collision.collider->GetObject().Layer() == Layers::NameToLayer("Player")) return;
    if (AudioSource* knock = BikeSounds.LowCrash.Get()) knock->Play();
}

}  // namespace tr
