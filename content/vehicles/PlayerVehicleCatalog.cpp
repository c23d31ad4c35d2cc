#include "content/vehicles/PlayerVehicleCatalog.h"

#include <string>

#include "content/vehicles/AudioSourceSoundSlot.h"
#include "content/vehicles/BikeRiderSetup.h"
#include "content/vehicles/ContactShadow.h"
#include "content/vehicles/PoliceLivery.h"
#include "content/vehicles/RiderRig.h"
#include "content/vehicles/SirenLightTiming.h"
#include "content/vehicles/VehicleBuild.h"
#include "content/vehicles/VehicleModel.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Layers.h"
#include "platform/vehicle/CarAudio.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarDamage.h"
#include "platform/vehicle/TireEffects.h"
#include "platform/vehicle/WheelVisual.h"
#include "rider/WaterCollisionHandler.h"

namespace tr {
namespace {

// Material slots of a body model. Slot 3 is the second paint that one car's police version
// repaints as well.
constexpr int kPaint = 0;
constexpr int kTrim = 1;
constexpr int kChrome = 2;
constexpr int kAccent = 3;
constexpr int kGlass = 4;
constexpr int kLamp = 5;
constexpr int kTailLamp = 6;

// Slots of wheels and light bars.
constexpr int kTyre = 0;
constexpr int kRim = 1;
constexpr int kRed = 0;
constexpr int kBlue = 1;
constexpr int kBar = 2;

const VehicleMaterial kPolicePaint{"PoliceLivery", {0.93f, 0.94f, 0.96f}, 0.7f, false};
const VehicleMaterial kPoliceStripe{"PoliceStripe", {0.05f, 0.12f, 0.45f}, 0.7f, false};

std::vector<VehicleMaterial> BodyMaterials(const std::string& key, const Color& paint, const Color& accent) {
    return {{key + "Paint", paint, 0.7f, false},
            {"Trim", {0.08f, 0.08f, 0.09f}, 0.2f, false},
            {"Chrome", {0.75f, 0.76f, 0.78f}, 0.95f, false},
            {key + "Accent", accent, 0.7f, false},
            {"Glass", {0.10f, 0.14f, 0.18f}, 0.9f, false},
            {"Lamp", {1.0f, 0.96f, 0.8f}, 0.5f, true},
            {"TailLamp", {0.85f, 0.08f, 0.06f}, 0.5f, true}};
}

std::vector<VehicleMaterial> WheelMaterials() {
    return {{"Tyre", {0.06f, 0.06f, 0.06f}, 0.05f, false}, {"Rim", {0.6f, 0.62f, 0.65f}, 0.8f, false}};
}

std::vector<VehicleMaterial> LightBarMaterials() {
    return {{"SirenRed", {1.0f, 0.1f, 0.1f}, 0.5f, true},
            {"SirenBlue", {0.1f, 0.3f, 1.0f}, 0.5f, true},
            {"SirenBar", {0.1f, 0.1f, 0.12f}, 0.3f, false}};
}

int LayerOr(std::string_view name, int fallback) {
    int layer = Layers::NameToLayer(name);
    return layer >= 0 ? layer : fallback;
}

/// The light bar with its lights and the three siren sources; hidden until the police version.
SceneObject& BuildLightBar(Transform& parent, const Vector3& position, float width, SoundBank& bank) {
    SceneObject& siren = VehicleBuild::Child(parent, std::string(PlayerVehicleCatalog::kSiren), position);
    VehicleModel& bar = VehicleBuild::Model(siren, LightBarMaterials());
    bar.AddPart(VehicleBuild::Box({width, 0.06f, 0.18f}, Vector3::Zero(), kBar));
    const int lights = 4;
    for (int i = 0; i < lights; ++i) {
        float x = (static_cast<float>(i) + 0.5f) / lights * width - width * 0.5f;
        SceneObject& light =
            VehicleBuild::Child(siren.GetTransform(), "SirenLight" + std::to_string(i), {x, 0.06f, 0.0f});
        VehicleModel& lamp = VehicleBuild::Model(light, LightBarMaterials());
        lamp.AddPart(
            VehicleBuild::Box({width / lights * 0.8f, 0.07f, 0.14f}, Vector3::Zero(), i < 2 ? kRed : kBlue));
        // Red and blue take turns, a quarter second each.
        auto& timing = light.AddComponent<SirenLightTiming>();
        timing.start = i < 2 ? 0.0f : 0.25f;
        timing.end = 0.25f;
        timing.wait = i < 2 ? 0.25f : 0.0f;
    }
    VehicleBuild::Sound(siren.GetTransform(), "StingerSiren", bank, GameSound::SirenStinger, true);
    VehicleBuild::Sound(siren.GetTransform(), "WailSiren", bank, GameSound::SirenWail, true);
    VehicleBuild::Sound(siren.GetTransform(), "YelpSiren", bank, GameSound::SirenYelp, true);
    siren.SetActive(false);
    return siren;
}

void AddPoliceLivery(SceneObject& root, VehicleModel& body, SceneObject& siren, bool extraSlot) {
    auto& livery = root.AddComponent<PoliceLivery>();
    livery.body = &body;
    livery.materialNumber = kPaint;
    livery.policeMaterial = kPolicePaint;
    livery.standartMat = *body.Material(kPaint);
    livery.buggati = extraSlot;
    livery.buggatiExtraMat = kPoliceStripe;
    livery.siren = &siren;
}

// --- bikes ---------------------------------------------------------------------------------------

enum class BikeStyle { Street, Dirt, Tourer };

struct BikeSetting {
    const char* name;
    const char* key;
    int money;
    float miles;
    BikeStyle style;
    /// Bike and rider, kg.
    float mass;
    float wheelRadius;
    float wheelbase;
    Color paint;
    Color accent;
};

constexpr BikeSetting kBikes[] = {
    {"Street Hornet",
     "Bike_StreetHornet",
     0,
     0.0f,
     BikeStyle::Street,
     210.0f,
     0.3f,
     1.4f,
     {0.95f, 0.75f, 0.05f},
     {0.1f, 0.1f, 0.1f}},
    {"Dune Runner",
     "Bike_DuneRunner",
     15000,
     25.0f,
     BikeStyle::Dirt,
     180.0f,
     0.34f,
     1.5f,
     {0.9f, 0.35f, 0.05f},
     {0.95f, 0.95f, 0.95f}},
    {"Torus GT",
     "Bike_TorusGT",
     60000,
     100.0f,
     BikeStyle::Tourer,
     260.0f,
     0.31f,
     1.55f,
     {0.1f, 0.25f, 0.6f},
     {0.8f, 0.8f, 0.85f}},
};

// Suspension of the bikes' physics wheels (the riding code tunes them further).
constexpr float kBikeTravel = 0.2f;
constexpr float kBikeSpring = 3500.0f;
constexpr float kBikeDamper = 4000.0f;
constexpr float kBikeWheelMass = 1000.0f;

/// Where a bike's parts sit, metres, in the space of its root (and of its main body, which starts
/// at the root).
struct BikeFrame {
    explicit BikeFrame(const BikeSetting& setting)
        : half(setting.wheelbase * 0.5f),
          radius(setting.wheelRadius),
          axleY(-kBikeTravel * 0.5f),
          ground(axleY - radius),
          seatY(ground + (setting.style == BikeStyle::Dirt ? 0.92f : 0.82f)),
          head{0.0f, seatY + 0.1f, half - 0.3f},
          frontAxle{0.0f, axleY, half} {}

    /// Half the wheelbase.
    float half;
    /// Wheel radius.
    float radius;
    /// The root sits where the physics wheels are mounted; at rest the axles hang half the travel
    /// below it and the ground is one radius lower still.
    float axleY;
    float ground;
    float seatY;
    /// The steering head; the fork, the bars and the front axle hang from it.
    Vector3 head;
    Vector3 frontAxle;
};

// The grips, relative to the steering head.
constexpr Vector3 kGripLeftOffset{-0.32f, 0.12f, 0.05f};
constexpr Vector3 kGripRightOffset{0.32f, 0.12f, 0.05f};

constexpr Vector3 kBikeShellCentre{0.0f, 0.25f, 0.0f};
Vector3 BikeShellSize(const BikeSetting& setting) { return {0.4f, 0.55f, setting.wheelbase * 0.9f}; }

/// Body shell for knocks against the world, clear of the ground, and the bike's body.
void AddBikeShell(SceneObject& root, const BikeSetting& setting) {
    SceneObject& colliderObj = VehicleBuild::Child(
        root.GetTransform(), std::string(PlayerVehicleCatalog::kCollider), Vector3::Zero());
    auto& shell = colliderObj.AddComponent<BoxCollider>();
    shell.SetSize(BikeShellSize(setting));
    shell.SetCenter(kBikeShellCentre);

    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(setting.mass);
    body.SetCenterOfMass({0.0f, -0.1f, 0.0f});
    // The rider balances the bike: its roll is frozen and the lean is written by the riding code.
    body.SetConstraints(kFreezeRotationZ);
    body.SetInterpolate(true);
}

/// Engine, tank, seat, tail, exhaust and swing arm; fairing and screen on road bikes, panniers on
/// the tourer.
void AddBikeBodyParts(VehicleModel& shape, const BikeSetting& setting, const BikeFrame& frame) {
    const float half = frame.half;
    const float seatY = frame.seatY;
    shape.AddPart(
        VehicleBuild::Box({0.3f, 0.3f, 0.45f}, {0.0f, frame.ground + 0.45f, 0.0f}, kTrim));  // engine
    shape.AddPart(
        VehicleBuild::Box({0.34f, 0.22f, 0.5f}, {0.0f, seatY - 0.02f, 0.18f}, kPaint, {-8.0f, 0.0f, 0.0f}));
    shape.AddPart(VehicleBuild::Box({0.28f, 0.1f, 0.55f}, {0.0f, seatY, -0.3f}, kTrim));  // seat
    shape.AddPart(VehicleBuild::Box({0.22f, 0.12f, 0.45f}, {0.0f, seatY - 0.05f, -half + 0.15f}, kAccent,
                                    {-12.0f, 0.0f, 0.0f}));  // tail
    shape.AddPart(
        VehicleBuild::Cylinder(0.09f, 0.7f, 2, {0.16f, frame.ground + 0.3f, -0.35f}, kChrome));  // exhaust
    shape.AddPart(VehicleBuild::Box({0.08f, 0.08f, half * 1.6f}, {0.0f, frame.axleY + 0.1f, -half * 0.5f},
                                    kTrim, {-6.0f, 0.0f, 0.0f}));  // swing arm
    if (setting.style != BikeStyle::Dirt) {
        float fairingHeight = setting.style == BikeStyle::Tourer ? 0.5f : 0.38f;
        shape.AddPart(VehicleBuild::Box({0.42f, fairingHeight, 0.3f}, {0.0f, seatY + 0.05f, half - 0.35f},
                                        kPaint, {-25.0f, 0.0f, 0.0f}));
        shape.AddPart(VehicleBuild::Box({0.32f, 0.22f, 0.02f}, {0.0f, seatY + 0.3f, half - 0.42f}, kGlass,
                                        {-35.0f, 0.0f, 0.0f}));
    }
    if (setting.style == BikeStyle::Tourer) {
        for (int side = -1; side <= 1; side += 2)
            shape.AddPart(VehicleBuild::Box({0.18f, 0.3f, 0.45f},
                                            {0.28f * static_cast<float>(side), seatY - 0.2f, -half + 0.35f},
                                            kAccent));
    }
    shape.AddPart(
        VehicleBuild::Box({0.12f, 0.08f, 0.04f}, {0.0f, seatY + 0.02f, half - 0.2f}, kLamp));  // headlamp
    shape.AddPart(VehicleBuild::Box({0.1f, 0.05f, 0.04f}, {0.0f, seatY - 0.02f, -half - 0.06f}, kTailLamp));
}

/// Steering head, fork and bars with the grips; the front axle and wheel hang from it.
void BuildBikeSteer(Transform& mainBody, const BikeSetting& setting, const BikeFrame& frame) {
    const Vector3& head = frame.head;
    SceneObject& steer = VehicleBuild::Child(mainBody, std::string(PlayerVehicleCatalog::kBikeSteer), head);
    VehicleModel& fork =
        VehicleBuild::Model(steer, BodyMaterials(setting.key, setting.paint, setting.accent));
    Vector3 forkCentre = (frame.frontAxle - head) * 0.5f;
    float forkLength = (frame.frontAxle - head).Magnitude();
    for (int side = -1; side <= 1; side += 2)
        fork.AddPart({PrimitiveKind::Cylinder,
                      {0.05f, forkLength, 0.05f},
                      forkCentre + Vector3{0.09f * static_cast<float>(side), 0.0f, 0.0f},
                      {-20.0f, 0.0f, 0.0f},
                      kChrome});
    fork.AddPart(VehicleBuild::Cylinder(0.035f, 0.7f, 0, {0.0f, 0.12f, 0.05f}, kTrim));  // handlebar
    if (setting.style == BikeStyle::Dirt)
        fork.AddPart(VehicleBuild::Box(
            {0.2f, 0.03f, 0.4f}, {0.0f, frame.axleY + frame.radius + 0.05f - head.y, frame.half - head.z},
            kPaint));
    VehicleBuild::Child(steer.GetTransform(), std::string(PlayerVehicleCatalog::kGripLeft), kGripLeftOffset);
    VehicleBuild::Child(steer.GetTransform(), std::string(PlayerVehicleCatalog::kGripRight),
                        kGripRightOffset);

    SceneObject& axleFront = VehicleBuild::Child(
        steer.GetTransform(), std::string(PlayerVehicleCatalog::kAxleFront), frame.frontAxle - head);
    SceneObject& wheelFront = VehicleBuild::Child(
        axleFront.GetTransform(), std::string(PlayerVehicleCatalog::kWheelFront), Vector3::Zero());
    VehicleBuild::AddWheelParts(VehicleBuild::Model(wheelFront, WheelMaterials()), frame.radius, 0.12f, kTyre,
                                kRim);
}

void BuildBikeBackWheel(Transform& mainBody, const BikeFrame& frame) {
    SceneObject& axleBack = VehicleBuild::Child(mainBody, std::string(PlayerVehicleCatalog::kAxleBack),
                                                {0.0f, frame.axleY, -frame.half});
    SceneObject& wheelBack = VehicleBuild::Child(
        axleBack.GetTransform(), std::string(PlayerVehicleCatalog::kWheelBack), Vector3::Zero());
    VehicleBuild::AddWheelParts(VehicleBuild::Model(wheelBack, WheelMaterials()), frame.radius, 0.16f, kTyre,
                                kRim);
}

/// The foot pegs and the rider, who reaches for the grips and pegs where they are in the main
/// body's space.
void AddBikeRider(Transform& mainBody, const BikeSetting& setting, const BikeFrame& frame) {
    Vector3 pegLeft{-0.2f, frame.ground + 0.35f, -0.1f};
    Vector3 pegRight{0.2f, frame.ground + 0.35f, -0.1f};
    VehicleBuild::Child(mainBody, std::string(PlayerVehicleCatalog::kPegLeft), pegLeft);
    VehicleBuild::Child(mainBody, std::string(PlayerVehicleCatalog::kPegRight), pegRight);

    RiderPose pose;
    pose.seat = {0.0f, frame.seatY + 0.05f, -0.3f};
    pose.leftGrip = frame.head + kGripLeftOffset;
    pose.rightGrip = frame.head + kGripRightOffset;
    pose.leftPeg = pegLeft;
    pose.rightPeg = pegRight;
    pose.helmet = setting.paint;
    SceneObject& rider = RiderRig::Build(mainBody, pose);
    // The grips and pegs are turned as the hands and feet are in the riding pose, so a hand
    // pinned to its grip with full rotation weight keeps its pose and turns with the bars.
    const std::pair<std::string_view, std::string_view> points[] = {
        {RiderRig::kHandLeft, PlayerVehicleCatalog::kGripLeft},
        {RiderRig::kHandRight, PlayerVehicleCatalog::kGripRight},
        {RiderRig::kFootLeft, PlayerVehicleCatalog::kPegLeft},
        {RiderRig::kFootRight, PlayerVehicleCatalog::kPegRight},
    };
    for (const auto& [boneName, pointName] : points) {
        SceneObject* bone = RiderRig::FindBone(rider, boneName);
        Transform* point = mainBody.Find(std::string(pointName));
        if (!point)
            point =
                mainBody.Find(std::string(PlayerVehicleCatalog::kBikeSteer) + "/" + std::string(pointName));
        if (bone && point) point->SetRotation(bone->GetTransform().Rotation());
    }
}

/// One physics wheel directly under the root, named after its wheel node: the front one steers,
/// the rear one drives.
void AddBikePhysicsWheel(Transform& root, bool front, const BikeFrame& frame) {
    std::string name =
        std::string(front ? PlayerVehicleCatalog::kWheelFront : PlayerVehicleCatalog::kWheelBack) +
        std::string(PlayerVehicleCatalog::kPhysicsWheelSuffix);
    SceneObject& mount = VehicleBuild::Child(root, name, {0.0f, 0.0f, front ? frame.half : -frame.half});
    auto& wheel = mount.AddComponent<WheelCollider>();
    wheel.SetRadius(frame.radius);
    wheel.SetMass(kBikeWheelMass);
    wheel.SetSuspensionDistance(kBikeTravel);
    SuspensionSpring spring;
    spring.spring = kBikeSpring;
    spring.damper = kBikeDamper;
    wheel.SetSuspensionSpring(spring);
    WheelFrictionCurve forward = WheelFrictionCurve::DefaultForward();
    forward.asymptoteValue = 0.5f;
    forward.extremumSlip = 0.4f;
    forward.asymptoteSlip = 0.8f;
    WheelFrictionCurve sideways = WheelFrictionCurve::DefaultSideways();
    sideways.asymptoteValue = 0.75f;
    sideways.extremumSlip = 0.2f;
    sideways.asymptoteSlip = 0.5f;
    wheel.SetForwardFriction(forward);
    wheel.SetSidewaysFriction(sideways);
}

/// The chase and first-person camera points and the engine, crash, nitro and gear sounds.
void AddBikeCamerasAndSounds(Transform& root, const BikeFrame& frame, SoundBank& bank) {
    VehicleBuild::Child(root, std::string(PlayerVehicleCatalog::kCamera3rdPerson),
                        {0.0f, frame.seatY + 0.3f, 0.0f});
    // The eye looks over the bars, ahead of the rider's own helmet.
    VehicleBuild::Child(root, std::string(PlayerVehicleCatalog::kCamera1stPerson),
                        {0.0f, frame.seatY + 0.8f, frame.half - 0.2f});

    SceneObject& sounds =
        VehicleBuild::Child(root, std::string(PlayerVehicleCatalog::kSounds), Vector3::Zero());
    VehicleBuild::Sound(sounds.GetTransform(), "IdleEngine", bank, GameSound::EngineIdle, true);
    VehicleBuild::Sound(sounds.GetTransform(), "LowEngine", bank, GameSound::EngineLow, true);
    VehicleBuild::Sound(sounds.GetTransform(), "HighEngine", bank, GameSound::EngineHigh, true);
    VehicleBuild::Sound(sounds.GetTransform(), "LowCrash", bank, GameSound::ImpactLight, false);
    VehicleBuild::Sound(sounds.GetTransform(), "Nitro", bank, GameSound::NitroBurn, true);
    VehicleBuild::Sound(sounds.GetTransform(), "SwitchGear", bank, GameSound::GearClick, false);
}

/// The bike's look: the steering head turns with the steering, carrying the front wheel; wheel 0
/// is the front one, 1 the back one.
void AddBikeLook(SceneObject& root, const Transform& mainBody) {
    VehicleLook& look = VehicleBuild::AddLook(root);
    Transform* steer = mainBody.Find(PlayerVehicleCatalog::kBikeSteer);
    Transform* front = steer ? steer->Find(std::string(PlayerVehicleCatalog::kAxleFront) + "/" +
                                           std::string(PlayerVehicleCatalog::kWheelFront))
                             : nullptr;
    Transform* back = mainBody.Find(std::string(PlayerVehicleCatalog::kAxleBack) + "/" +
                                    std::string(PlayerVehicleCatalog::kWheelBack));
    if (steer) look.AddSteerPivot(steer->GetObject());
    if (front) look.AddWheel(front->GetObject(), false);
    if (back) look.AddWheel(back->GetObject(), false);
}

void BuildBike(SceneObject& root, const BikeSetting& setting, SoundBank& bank) {
    root.SetLayer(LayerOr("Bike", 0));
    root.SetTag("Player");
    Transform& rootT = root.GetTransform();
    const BikeFrame frame(setting);
    AddBikeShell(root, setting);

    // Visual body, pitched as one in a wheelie.
    SceneObject& mainBody =
        VehicleBuild::Child(rootT, std::string(PlayerVehicleCatalog::kMainBody), Vector3::Zero());
    VehicleModel& shape =
        VehicleBuild::Model(mainBody, BodyMaterials(setting.key, setting.paint, setting.accent));
    AddBikeBodyParts(shape, setting, frame);
    BuildBikeSteer(mainBody.GetTransform(), setting, frame);
    BuildBikeBackWheel(mainBody.GetTransform(), frame);
    AddBikeRider(mainBody.GetTransform(), setting, frame);

    AddBikePhysicsWheel(rootT, true, frame);
    AddBikePhysicsWheel(rootT, false, frame);
    AddBikeCamerasAndSounds(rootT, frame, bank);
    BikeRiderSetup::Add(root, bank, BikeShellSize(setting), kBikeShellCentre);

    SceneObject& siren =
        BuildLightBar(mainBody.GetTransform(), {0.0f, frame.seatY + 0.25f, -frame.half + 0.1f}, 0.3f, bank);
    AddPoliceLivery(root, shape, siren, false);
    root.AddComponent<ContactShadow>().size = {1.2f, setting.wheelbase + 1.5f};
    VehicleBuild::AttachRenderers(root);
    AddBikeLook(root, mainBody.GetTransform());
}

// --- cars ----------------------------------------------------------------------------------------

struct CarSetting {
    const char* name;
    const char* key;
    int money;
    float miles;
    bool extraPoliceSlot;
    float mass;
    float length;
    float width;
    float height;
    float wheelRadius;
    float halfTrack;
    float halfBase;
    Color paint;
    Color accent;
};

constexpr CarSetting kCars[] = {
    {"Metro Coupe",
     "Car_MetroCoupe",
     25000,
     40.0f,
     false,
     1250.0f,
     4.3f,
     1.8f,
     1.35f,
     0.33f,
     0.78f,
     1.3f,
     {0.75f, 0.1f, 0.12f},
     {0.1f, 0.1f, 0.1f}},
    {"Vortex Hyper",
     "Car_VortexHyper",
     150000,
     250.0f,
     true,
     1450.0f,
     4.5f,
     2.0f,
     1.15f,
     0.35f,
     0.85f,
     1.35f,
     {0.05f, 0.2f, 0.55f},
     {0.03f, 0.03f, 0.04f}},
};

// Wheel mounts hang below the body origin; the body's underside stays clear of the ground.
constexpr float kCarMountY = -0.35f;
constexpr float kCarTravel = 0.25f;

/// Heights and the cabin of a car, metres, in its root's space.
struct CarFrame {
    explicit CarFrame(const CarSetting& setting)
        : radius(setting.wheelRadius),
          ground(kCarMountY - kCarTravel * 0.5f - radius),
          sill(ground + 0.18f),
          beltline(sill + setting.height * 0.5f),
          roof(ground + setting.height),
          cabinLength(setting.length * (setting.extraPoliceSlot ? 0.4f : 0.5f)),
          cabinZ(setting.extraPoliceSlot ? -0.1f : -0.15f) {}

    /// Wheel radius.
    float radius;
    float ground;
    float sill;
    float beltline;
    float roof;
    float cabinLength;
    /// Centre of the cabin along the car.
    float cabinZ;
};

/// Body shell for knocks against the world, from the sills to the beltline, and the car's body.
void AddCarShell(SceneObject& root, const CarSetting& setting, const CarFrame& frame) {
    SceneObject& colliderObj = VehicleBuild::Child(
        root.GetTransform(), std::string(PlayerVehicleCatalog::kCollider), Vector3::Zero());
    auto& shell = colliderObj.AddComponent<BoxCollider>();
    shell.SetSize({setting.width, frame.beltline - frame.sill, setting.length});
    shell.SetCenter({0.0f, (frame.beltline + frame.sill) * 0.5f, 0.0f});

    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(setting.mass);
    body.SetCenterOfMass({0.0f, kCarMountY, 0.0f});
    body.SetInterpolate(true);
}

/// The side outline of a car's lower body (z along, y up): a boot, a bonnet sloping to the nose,
/// chamfered at the foot. The hyper car is a long low wedge.
std::vector<Vector2> LowerBodyOutline(const CarSetting& setting, const CarFrame& frame) {
    const float half = setting.length * 0.5f, sill = frame.sill, belt = frame.beltline;
    if (setting.extraPoliceSlot) {
        return {{-half + 0.2f, sill},        {-half, sill + 0.14f},       {-half, belt + 0.06f},
                {-half + 0.6f, belt + 0.1f}, {half - 1.3f, belt + 0.06f}, {half - 0.35f, belt - 0.1f},
                {half, sill + 0.18f},        {half - 0.2f, sill}};
    }
    return {{-half + 0.25f, sill},        {-half, sill + 0.12f},        {-half, belt - 0.08f},
            {-half + 0.5f, belt + 0.02f}, {half - 0.95f, belt + 0.04f}, {half - 0.15f, belt - 0.1f},
            {half, belt - 0.22f},         {half, sill + 0.12f},         {half - 0.25f, sill}};
}

/// The glass house on the beltline: windscreen raked further than the rear window, glass leaning
/// in towards the roof; the roof and the pillars between the side windows in paint.
void AddCarCabin(VehicleModel& shape, const CarSetting& setting, const CarFrame& frame) {
    const float belt = frame.beltline, roof = frame.roof, length = frame.cabinLength, z = frame.cabinZ;
    const float rearBase = z - length * 0.5f, frontBase = z + length * 0.5f;
    const float roofRear = z - length * (setting.extraPoliceSlot ? 0.22f : 0.3f);
    const float roofFront = z + length * (setting.extraPoliceSlot ? 0.02f : 0.12f);
    const float width = setting.width * 0.9f;
    constexpr float kLean = 0.78f;
    shape.AddPart(VehicleBuild::Profile(
        width, {{rearBase, belt}, {roofRear, roof}, {roofFront, roof}, {frontBase, belt}}, kLean, kGlass));
    const int roofSlot = setting.extraPoliceSlot ? kAccent : kPaint;  // the hyper car's roof is two-tone
    shape.AddPart(VehicleBuild::Profile(width * kLean + 0.04f,
                                        {{roofRear - 0.05f, roof - 0.04f},
                                         {roofRear, roof + 0.03f},
                                         {roofFront, roof + 0.03f},
                                         {roofFront + 0.05f, roof - 0.04f}},
                                        1.0f, roofSlot));
    const float pillarZ = (roofRear + roofFront) * 0.5f - 0.1f;
    shape.AddPart(VehicleBuild::Profile(
        width + 0.02f,
        {{pillarZ - 0.06f, belt}, {pillarZ - 0.06f, roof}, {pillarZ + 0.06f, roof}, {pillarZ + 0.06f, belt}},
        kLean, roofSlot));
    // Door mirrors at the foot of the windscreen.
    for (int side = -1; side <= 1; side += 2)
        shape.AddPart(VehicleBuild::Box(
            {0.12f, 0.09f, 0.16f},
            {static_cast<float>(side) * (width * 0.5f + 0.06f), belt + 0.1f, frontBase - 0.15f}, kTrim));
}

/// Lower body, cabin, bumpers, grille, head and tail lamps; intakes and a wing on the hyper car.
void AddCarBodyParts(VehicleModel& shape, const CarSetting& setting, const CarFrame& frame) {
    const float sill = frame.sill;
    const float beltline = frame.beltline;
    const float half = setting.length * 0.5f;
    // The wheels' arches: a hand's breadth round the tyre.
    const float axleY = kCarMountY - kCarTravel * 0.5f;
    // note: the hyper car sits so low that its arches close over the tyres' tops.
    VehicleBuild::BodyWithArches(shape, setting.width, LowerBodyOutline(setting, frame), 0.94f,
                                 {-setting.halfBase, setting.halfBase}, frame.radius + 0.08f,
                                 axleY + frame.radius + (setting.extraPoliceSlot ? -0.06f : 0.05f), kPaint);
    AddCarCabin(shape, setting, frame);
    shape.AddPart(
        VehicleBuild::Box({setting.width * 1.01f, 0.14f, 0.16f}, {0.0f, sill + 0.08f, half - 0.02f}, kTrim));
    shape.AddPart(
        VehicleBuild::Box({setting.width * 1.01f, 0.14f, 0.16f}, {0.0f, sill + 0.08f, -half + 0.02f}, kTrim));
    const float noseY = setting.extraPoliceSlot ? sill + 0.2f : beltline - 0.34f;
    shape.AddPart(VehicleBuild::Box({setting.width * 0.4f, 0.12f, 0.04f},
                                    {0.0f, noseY - 0.04f, half + 0.005f},
                                    kTrim));  // grille
    for (int side = -1; side <= 1; side += 2) {
        const float x = static_cast<float>(side) * setting.width * 0.34f;
        shape.AddPart(VehicleBuild::Box({0.34f, 0.1f, 0.06f}, {x, noseY, half - 0.01f}, kLamp));
        shape.AddPart(VehicleBuild::Box(
            {0.3f, 0.1f, 0.06f},
            {x, setting.extraPoliceSlot ? beltline - 0.06f : beltline - 0.16f, -half + 0.01f}, kTailLamp));
    }
    if (setting.extraPoliceSlot) {
        // Side intakes and a rear wing in the second paint.
        const float lower = beltline - sill;
        for (int side = -1; side <= 1; side += 2)
            shape.AddPart(VehicleBuild::Box(
                {0.06f, lower * 0.6f, setting.length * 0.25f},
                {static_cast<float>(side) * setting.width * 0.47f, (beltline + sill) * 0.5f, -0.4f},
                kAccent));
        shape.AddPart(VehicleBuild::Box({setting.width * 0.9f, 0.04f, 0.3f},
                                        {0.0f, beltline + 0.28f, -half + 0.18f}, kAccent));
        for (int side = -1; side <= 1; side += 2)
            shape.AddPart(VehicleBuild::Box(
                {0.05f, 0.24f, 0.18f},
                {static_cast<float>(side) * setting.width * 0.35f, beltline + 0.15f, -half + 0.2f}, kTrim));
    }
}

/// The car kit's controller (the riding side tunes its engine and gearbox), and four suspension wheels
/// (front ones steer, rear ones drive and hold the handbrake), each with its visible wheel.
void AddCarDrive(SceneObject& root, const CarSetting& setting, const CarFrame& frame) {
    Transform& rootT = root.GetTransform();
    auto& controller = root.AddComponent<CarController>();
    const char* wheelNames[] = {"FrontLeft", "FrontRight", "RearLeft", "RearRight"};
    for (int i = 0; i < 4; ++i) {
        bool front = i < 2;
        float x = (i % 2 == 0 ? -1.0f : 1.0f) * setting.halfTrack;
        float z = front ? setting.halfBase : -setting.halfBase;
        SceneObject& mount =
            VehicleBuild::Child(rootT, std::string("WheelCollider") + wheelNames[i], {x, kCarMountY, z});
        auto& wheel = mount.AddComponent<WheelCollider>();
        wheel.SetRadius(frame.radius);
        wheel.SetSuspensionDistance(kCarTravel);
        SuspensionSpring spring;
        spring.spring = 35000.0f;
        spring.damper = 4000.0f;
        wheel.SetSuspensionSpring(spring);
        controller.AddWheel(wheel, front, !front, !front);

        SceneObject& visual = VehicleBuild::Child(rootT, std::string("Wheel") + wheelNames[i],
                                                  {x, kCarMountY - kCarTravel * 0.5f, z});
        VehicleBuild::AddWheelParts(VehicleBuild::Model(visual, WheelMaterials()), frame.radius, 0.22f, kTyre,
                                    kRim);
        visual.AddComponent<WheelVisual>().collider = &wheel;
    }
}

/// The engine and skid sources, and the car kit's audio playing them and the light bar's sirens.
void AddCarSounds(SceneObject& root, SceneObject& siren, SoundBank& bank) {
    SceneObject& sounds =
        VehicleBuild::Child(root.GetTransform(), std::string(PlayerVehicleCatalog::kSounds), Vector3::Zero());
    AudioSource& engine =
        VehicleBuild::Sound(sounds.GetTransform(), "Engine", bank, GameSound::EngineLow, true);
    AudioSource& skid = VehicleBuild::Sound(sounds.GetTransform(), "Skid", bank, GameSound::NitroBurn, true);
    auto slotOn = [](AudioSource& source) -> CarSoundSlot* {
        auto& slot = source.GetObject().AddComponent<AudioSourceSoundSlot>();
        slot.source = &source;
        return &slot;
    };
    auto& audio = root.AddComponent<CarAudio>();
    audio.EngineSound = slotOn(engine);
    audio.SkidSound = slotOn(skid);
    audio.StingerSiren = slotOn(*siren.FindChild("StingerSiren")->GetComponent<AudioSource>());
    audio.WailSiren = slotOn(*siren.FindChild("WailSiren")->GetComponent<AudioSource>());
    audio.YelpSiren = slotOn(*siren.FindChild("YelpSiren")->GetComponent<AudioSource>());
}

void BuildCar(SceneObject& root, const CarSetting& setting, SoundBank& bank) {
    root.SetLayer(LayerOr("Player", 0));
    root.SetTag("Player");
    Transform& rootT = root.GetTransform();
    const CarFrame frame(setting);
    AddCarShell(root, setting, frame);

    SceneObject& bodyObj =
        VehicleBuild::Child(rootT, std::string(PlayerVehicleCatalog::kBody), Vector3::Zero());
    VehicleModel& shape =
        VehicleBuild::Model(bodyObj, BodyMaterials(setting.key, setting.paint, setting.accent));
    AddCarBodyParts(shape, setting, frame);

    AddCarDrive(root, setting, frame);
    root.AddComponent<TireEffects>();
    auto& damage = root.AddComponent<CarDamage>();
    damage.SetBodyVertices(shape.CornerVertices());

    VehicleBuild::Child(rootT, std::string(PlayerVehicleCatalog::kCamera3rdPerson), {0.0f, frame.roof, 0.0f});
    VehicleBuild::Child(
        rootT, std::string(PlayerVehicleCatalog::kCamera1stPerson),
        {-setting.halfTrack * 0.45f, frame.roof - 0.2f, frame.cabinZ + frame.cabinLength * 0.1f});

    SceneObject& siren =
        BuildLightBar(rootT, {0.0f, frame.roof + 0.04f, frame.cabinZ}, setting.width * 0.6f, bank);
    AddPoliceLivery(root, shape, siren, setting.extraPoliceSlot);
    AddCarSounds(root, siren, bank);
    root.AddComponent<ContactShadow>().size = {setting.width + 0.9f, setting.length + 1.2f};
    // A car that stays in water is written off.
    root.AddComponent<WaterCollisionHandler>();
    VehicleBuild::AttachRenderers(root);
    VehicleBuild::AddLook(root);  // lamps only: the visible wheels follow the suspension
}

}  // namespace

std::vector<PlayerVehicleEntry> PlayerVehicleCatalog::Build(std::shared_ptr<SoundBank> sounds) {
    if (!sounds) sounds = std::make_shared<SoundBank>();
    std::vector<PlayerVehicleEntry> entries;
    for (const BikeSetting& setting : kBikes) {
        PlayerVehicleEntry entry;
        entry.name = setting.name;
        entry.key = setting.key;
        entry.moneyToUnlock = setting.money;
        entry.milesToUnlock = setting.miles;
        entry.strength = 1.0f;
        entry.isCar = false;
        entry.recipe.name = setting.key;
        entry.recipe.build = [setting, sounds](SceneObject& root) { BuildBike(root, setting, *sounds); };
        entries.push_back(std::move(entry));
    }
    for (const CarSetting& setting : kCars) {
        PlayerVehicleEntry entry;
        entry.name = setting.name;
        entry.key = setting.key;
        entry.moneyToUnlock = setting.money;
        entry.milesToUnlock = setting.miles;
        entry.strength = 2.0f;
        entry.isCar = true;
        entry.extraPoliceSlot = setting.extraPoliceSlot;
        entry.recipe.name = setting.key;
        entry.recipe.build = [setting, sounds](SceneObject& root) { BuildCar(root, setting, *sounds); };
        entries.push_back(std::move(entry));
    }
    return entries;
}

VehicleData PlayerVehicleCatalog::MakeVehicleData(const PlayerVehicleEntry& entry, SceneObject& root) {
    VehicleData data;
    data.BikeName = entry.name;
    data.Container = &root;
    data.SelfRigidbody = root.GetComponent<Rigidbody>();
    data.Camera3rdPersonTransform = root.FindChild(kCamera3rdPerson);
    data.Camera1stPersonTransform = root.FindChild(kCamera1stPerson);
    data.MilageNeededToUse = entry.milesToUnlock;
    data.moneyToUnlock = entry.moneyToUnlock;
    data.Strength = entry.strength;
    data.carID = entry.key;
    return data;
}

}  // namespace tr
