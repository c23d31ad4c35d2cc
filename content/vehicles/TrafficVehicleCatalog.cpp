/*
 * Describes five kinds of traffic vehicle as rows of measurements and turns each row into a recipe
 * that assembles the vehicle from simple shapes. Build on the catalog only records the recipes;
 * the objects are made when a recipe is run on a root. BuildTrafficVehicle then adds the collider,
 * body, wheels, horn and hazard lamps, and gathers them in VehicleRefData for other code to use.
 * In the vehicle's space z runs forward, y = 0 is the road and x = 0 the centre line, and the
 * shape functions derive their coordinates from the row. Wheel order matters, since steering is
 * decided by index.
 */
#include "content/vehicles/TrafficVehicleCatalog.h"

#include <cmath>
#include <string>

#include "content/vehicles/ContactShadow.h"
#include "content/vehicles/VehicleBuild.h"
#include "content/vehicles/VehicleModel.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "traffic/VehicleRefData.h"

namespace tr {
namespace {

// Slots 0 to 5 index the list from TrafficMaterials. The tyre and rim slots below start again at 0
// because wheels are separate models with their own list from WheelMaterials.
constexpr int kPaint = 0;
constexpr int kTrim = 1;
constexpr int kGlass = 2;
constexpr int kLamp = 3;
constexpr int kCargo = 4;
constexpr int kTailLamp = 5;
constexpr int kTyre = 0;
constexpr int kRim = 1;

// Selects the body builder in AddBodyParts; a new value needs a case there, or the vehicle gets
// bumpers and lamps but no body.
enum class Shape { Hatchback, Sedan, Van, Bus, Truck };

struct TrafficSetting {
    const char* name;
    Shape shape;
    float mass;
    float length;
    float width;
    float height;
    float wheelRadius;
    /// Axle positions along the length, metres from the centre (front first).
    std::vector<float> axles;
    Color paint;
};

// The list is built on the first call and lives until the program ends. The recipes keep pointers
// to its elements, so it must stay unchanged after that.
const std::vector<TrafficSetting>& TrafficSettings() {
    static const std::vector<TrafficSetting> settings = {
        {"TrafficHatchback",
         Shape::Hatchback,
         1050.0f,
         3.9f,
         1.7f,
         1.45f,
         0.3f,
         {1.25f, -1.2f},
         {0.2f, 0.55f, 0.3f}},
        {"TrafficSedan",
         Shape::Sedan,
         1400.0f,
         4.7f,
         1.8f,
         1.45f,
         0.32f,
         {1.45f, -1.4f},
         {0.55f, 0.56f, 0.6f}},
        {"TrafficVan", Shape::Van, 2300.0f, 5.1f, 2.0f, 2.3f, 0.35f, {1.7f, -1.6f}, {0.92f, 0.92f, 0.9f}},
        {"TrafficBus", Shape::Bus, 11000.0f, 11.5f, 2.5f, 3.1f, 0.5f, {3.9f, -3.4f}, {0.95f, 0.62f, 0.05f}},
        {"TrafficTruck",
         Shape::Truck,
         9000.0f,
         8.6f,
         2.5f,
         3.4f,
         0.5f,
         {3.1f, -1.9f, -3.2f},
         {0.7f, 0.12f, 0.1f}},
    };
    return settings;
}

// The order must follow the slot constants. The paint's name starts with the vehicle's name
// because its colour differs by vehicle, while the other materials are the same for all of them
// and share plain names.
std::vector<VehicleMaterial> TrafficMaterials(const TrafficSetting& setting) {
    return {{std::string(setting.name) + "Paint", setting.paint, 0.6f, false},
            {"Trim", {0.1f, 0.1f, 0.11f}, 0.2f, false},
            {"Glass", {0.10f, 0.14f, 0.18f}, 0.9f, false},
            {"Lamp", {1.0f, 0.96f, 0.8f}, 0.5f, true},
            {"Cargo", {0.85f, 0.85f, 0.82f}, 0.2f, false},
            {"TailLamp", {0.85f, 0.08f, 0.06f}, 0.5f, true}};
}

// A single-entry list, which is why the hazard lamps use slot 0. The lit and dark versions have
// different names as well as colours, so they stay two distinct materials.
std::vector<VehicleMaterial> HazardMaterials(bool lit) {
    return {{lit ? "HazardLit" : "HazardDark", lit ? Color{1.0f, 0.72f, 0.12f} : Color{0.40f, 0.26f, 0.07f},
             0.5f, lit}};
}

std::vector<VehicleMaterial> WheelMaterials() {
    return {{"Tyre", {0.06f, 0.06f, 0.06f}, 0.05f, false}, {"Rim", {0.55f, 0.56f, 0.6f}, 0.7f, false}};
}

/// Heights of a traffic vehicle's body, metres over the road: the underside, the beltline, the
/// top of the wheel arches.
struct TrafficFrame {
    explicit TrafficFrame(const TrafficSetting& setting)
        : clearance(setting.wheelRadius * 0.7f),
          belt(clearance + (setting.height - clearance) * 0.5f),
          arch(setting.wheelRadius * 2.0f + 0.05f),
          archHalf(setting.wheelRadius + 0.08f) {}
    // The declaration order matters: members are initialised in this order and `belt` is computed
    // from `clearance`. For the sedan, clearance is 0.32 * 0.7 = 0.224, belt 0.224 + 1.226 * 0.5 =
    // 0.837, arch 0.69 and archHalf, half the width of a wheel opening, 0.40.
    float clearance, belt, arch, archHalf;
};

/// A car's glass house on the beltline between `rearBase` and `frontBase`, its roof from
/// `roofRear` to `roofFront`, with the roof and a pillar in paint.
void AddCabin(VehicleModel& model, const TrafficSetting& setting, float belt, float rearBase, float roofRear,
              float roofFront, float frontBase) {
    const float width = setting.width * 0.9f, roof = setting.height;
    constexpr float kLean = 0.8f;
    model.AddPart(VehicleBuild::Profile(
        width, {{rearBase, belt}, {roofRear, roof}, {roofFront, roof}, {frontBase, belt}}, kLean, kGlass));
    // The roof panel takes the glass width narrowed by kLean plus 4 cm, so it overhangs the glass
    // slightly: 1.8 * 0.9 * 0.8 + 0.04 = 1.336 m on the sedan. Its top stands 3 cm above the
    // glass.
    model.AddPart(VehicleBuild::Profile(width * kLean + 0.04f,
                                        {{roofRear - 0.05f, roof - 0.04f},
                                         {roofRear, roof + 0.03f},
                                         {roofFront, roof + 0.03f},
                                         {roofFront + 0.05f, roof - 0.04f}},
                                        1.0f, kPaint));
    // The pillar stands midway along the roof, 12 cm long and 2 cm wider than the glass, so the
    // paint shows on both sides. On the sedan the roof runs from -0.9 to 0.8, which puts it at z =
    // -0.05.
    const float pillar = (roofRear + roofFront) * 0.5f;
    model.AddPart(VehicleBuild::Profile(
        width + 0.02f,
        {{pillar - 0.06f, belt}, {pillar - 0.06f, roof}, {pillar + 0.06f, roof}, {pillar + 0.06f, belt}},
        kLean, kPaint));
}

/// Hatchback and saloon: a lower body cut round the wheels and a glass house (upright at the back
/// of the hatchback, with a boot behind it on the saloon).
void AddCarBody(VehicleModel& model, const TrafficSetting& setting, const TrafficFrame& f) {
    const float half = setting.length * 0.5f, c = f.clearance, belt = f.belt;
    const bool hatch = setting.shape == Shape::Hatchback;
    // Side view as (z, y) points, from the rear underside up the back, forward along the top and
    // down the nose. The deck lies 3 to 4 cm above the beltline where the cabin stands, so the
    // foot of the glass is sunk into the body and leaves no gap.
    const std::vector<Vector2> outline{{-half + 0.2f, c},
                                       {-half, c + 0.12f},
                                       {-half, belt + (hatch ? 0.02f : -0.06f)},
                                       {-half + 0.45f, belt + 0.03f},
                                       {half - 0.85f, belt + 0.04f},
                                       {half - 0.12f, belt - 0.1f},
                                       {half, belt - 0.2f},
                                       {half, c + 0.1f},
                                       {half - 0.2f, c}};
    VehicleBuild::BodyWithArches(model, setting.width, outline, 0.94f, setting.axles, f.archHalf, f.arch,
                                 kPaint);
    const float frontBase = half - 0.9f;
    if (hatch) {
        AddCabin(model, setting, belt, -half + 0.06f, -half + 0.22f, frontBase - 0.6f, frontBase);
    } else {
        // Starting the glass 1 m in from the tail leaves room for the boot: on the sedan it stands
        // from z = -1.35 to 1.45.
        AddCabin(model, setting, belt, -half + 1.0f, -half + 1.45f, frontBase - 0.65f, frontBase);
    }
}

/// Van and bus: a tall body cut round the wheels, a raked windscreen and a band of side glass.
void AddBoxBody(VehicleModel& model, const TrafficSetting& setting, const TrafficFrame& f) {
    const float half = setting.length * 0.5f, c = f.clearance, h = setting.height;
    const bool bus = setting.shape == Shape::Bus;
    const float nose = bus ? 0.25f : 0.9f;  // how far the windscreen leans back
    // The bus screen starts lower, at 30% of the body height above the underside, or 0.35 + 2.75 *
    // 0.3 = 1.175 m; the van's starts 10 cm above its beltline, at about 1.37 m.
    const float screenFoot = bus ? c + (h - c) * 0.3f : f.belt + 0.1f;
    const std::vector<Vector2> outline{{-half + 0.15f, c}, {-half, c + 0.15f}, {-half, h - 0.1f},
                                       {-half + 0.1f, h},  {half - nose, h},   {half, screenFoot},
                                       {half, c + 0.15f},  {half - 0.15f, c}};
    VehicleBuild::BodyWithArches(model, setting.width, outline, 0.97f, setting.axles, f.archHalf, f.arch,
                                 kPaint);
    // The windscreen on the slope, and the side glass along the body (through it, showing both sides).
    const float rise = h - 0.12f - screenFoot, run = nose - 0.08f;
    // The lean from vertical in degrees, from the screen's run back over its rise. The van's 0.82
    // over 0.8075 gives about 45 degrees, the bus's 0.17 over 1.805 about 5. It is negated below
    // so that the top tips backwards.
    const float angle = std::atan2(run, rise) * 57.29578f;
    const float screenLength = std::sqrt(rise * rise + run * run);
    model.AddPart(VehicleBuild::Box({setting.width * 0.86f, screenLength, 0.04f},
                                    {0.0f, screenFoot + rise * 0.5f, half - nose * 0.5f + 0.04f}, kGlass,
                                    {-angle, 0.0f, 0.0f}));
    const float glassLow = bus ? screenFoot + 0.1f : f.belt + 0.15f, glassHigh = h - 0.25f;
    // On the bus the band runs nearly the full length, from z = -5.15 to 5.45. On the van it
    // covers just the 0.85 m behind the windscreen, from 0.75 to 1.6, leaving the load area
    // closed.
    const float glassFrom = bus ? -half + 0.6f : half - nose - 0.9f, glassTo = half - nose - 0.05f;
    model.AddPart(VehicleBuild::Box({setting.width + 0.02f, glassHigh - glassLow, glassTo - glassFrom},
                                    {0.0f, (glassLow + glassHigh) * 0.5f, (glassFrom + glassTo) * 0.5f},
                                    kGlass));
    if (bus)
        model.AddPart(VehicleBuild::Box({setting.width * 0.5f, 0.22f, 0.04f},
                                        {0.0f, h - 0.2f, half - nose + 0.01f},
                                        kLamp));  // the destination board
}

/// Truck: a cab with a raked screen and a cargo box standing over the rear wheels on a chassis.
void AddTruckBody(VehicleModel& model, const TrafficSetting& setting, const TrafficFrame& f) {
    const float half = setting.length * 0.5f, c = f.clearance, h = setting.height;
    constexpr float kCab = 2.2f;
    const float cabTop = h * 0.8f, back = half - kCab;
    const std::vector<Vector2> cab{
        {back, c}, {back, cabTop}, {half - 0.4f, cabTop}, {half, cabTop - 0.8f}, {half, c}};
    // Only the front axle is passed, because the cab covers z = 2.1 to 4.3 and the rear axles at
    // -1.9 and -3.2 lie outside that outline.
    VehicleBuild::BodyWithArches(model, setting.width, cab, 1.0f, {setting.axles.front()}, f.archHalf, f.arch,
                                 kPaint);
    // The fixed 26 degrees follows the cab's sloping edge, which goes back 0.4 m over a drop of
    // 0.8 m (about 26.6 degrees). Changing either figure in the outline means changing this angle
    // and the position too.
    model.AddPart(VehicleBuild::Box({setting.width * 0.86f, 0.85f, 0.04f},
                                    {0.0f, cabTop - 0.45f, half - 0.18f}, kGlass, {-26.0f, 0.0f, 0.0f}));
    model.AddPart(
        VehicleBuild::Box({setting.width + 0.02f, 0.6f, 1.0f}, {0.0f, cabTop - 0.5f, half - 1.0f}, kGlass));
    // Leaves a 0.2 m gap behind the cab: the box is 8.6 - 2.2 - 0.2 = 6.2 m long, from z = -4.3 to
    // 1.9. Its floor is at 1.15 m, clear of the wheel tops at 1.0 m.
    const float boxLength = setting.length - kCab - 0.2f, boxFoot = f.arch + 0.1f;
    model.AddPart(VehicleBuild::Box({setting.width, h - boxFoot, boxLength},
                                    {0.0f, (h + boxFoot) * 0.5f, -half + boxLength * 0.5f}, kCargo));
    // Runs under both cab and box and fills the gap between them, so the two read as one vehicle.
    model.AddPart(VehicleBuild::Box({setting.width * 0.3f, 0.3f, setting.length * 0.95f},
                                    {0.0f, c + 0.15f, 0.0f},
                                    kTrim));  // chassis
}

void AddBodyParts(VehicleModel& model, const TrafficSetting& setting) {
    const TrafficFrame frame(setting);
    const float w = setting.width, l = setting.length, c = frame.clearance;
    switch (setting.shape) {
        case Shape::Hatchback:
        case Shape::Sedan:
            AddCarBody(model, setting, frame);
            break;
        case Shape::Van:
        case Shape::Bus:
            AddBoxBody(model, setting, frame);
            break;
        case Shape::Truck:
            AddTruckBody(model, setting, frame);
            break;
    }
    // Bumpers, head lamps and tail lamps.
    model.AddPart(VehicleBuild::Box({w * 1.02f, 0.15f, 0.12f}, {0.0f, c + 0.1f, l * 0.5f}, kTrim));
    model.AddPart(VehicleBuild::Box({w * 1.02f, 0.15f, 0.12f}, {0.0f, c + 0.1f, -l * 0.5f}, kTrim));
    for (int side = -1; side <= 1; side += 2) {
        const float x = static_cast<float>(side) * w * 0.36f;
        model.AddPart(VehicleBuild::Box({0.26f, 0.12f, 0.05f}, {x, c + 0.35f, l * 0.5f + 0.01f}, kLamp));
        model.AddPart(VehicleBuild::Box({0.22f, 0.12f, 0.05f}, {x, c + 0.5f, -l * 0.5f - 0.01f}, kTailLamp));
    }
}

/// Four amber lamps at the corners, lit or dark; big enough to read blinking from a car length or two.
void AddHazardLamps(SceneObject& set, const TrafficSetting& setting, bool lit) {
    VehicleModel& lamps = VehicleBuild::Model(set, HazardMaterials(lit));
    // The same height as the clearance in TrafficFrame plus 0.4 m, or 0.624 m on the sedan. Both
    // sets use the same local positions, so the lit lamps line up with the dark ones when their
    // parent is at y = 0.
    float y = setting.wheelRadius * 0.7f + 0.4f;
    for (int side = -1; side <= 1; side += 2) {
        for (int end = -1; end <= 1; end += 2) {
            lamps.AddPart(VehicleBuild::Box({0.30f, 0.16f, 0.06f},
                                            {static_cast<float>(side) * setting.width * 0.45f, y,
                                             static_cast<float>(end) * (setting.length * 0.5f + 0.04f)},
                                            0));
        }
    }
}

void BuildTrafficVehicle(SceneObject& root, const TrafficSetting& setting, SoundBank& bank) {
    int aiLayer = Layers::NameToLayer("AI");
    // Layer 0 is the fallback when no "AI" layer is defined, since the lookup gives a negative
    // index then.
    root.SetLayer(aiLayer >= 0 ? aiLayer : 0);
    Transform& rootT = root.GetTransform();

    SceneObject& colliderObj =
        VehicleBuild::Child(rootT, std::string(TrafficVehicleCatalog::kCollider), Vector3::Zero());
    auto& box = colliderObj.AddComponent<BoxCollider>();
    float clearance = setting.wheelRadius * 0.7f;
    // The box spans from the underside to the roof, leaving the space below the body open. On the
    // sedan it is 1.226 m high and centred at 0.837, so it reaches from 0.224 to 1.45.
    box.SetSize({setting.width, setting.height - clearance, setting.length});
    box.SetCenter({0.0f, (setting.height + clearance) * 0.5f, 0.0f});

    // Lane traffic is moved by the traffic code; a knocked vehicle becomes a free body later.
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(setting.mass);
    // At 35% of the height, below the middle of the body, which makes a vehicle harder to tip over
    // once it moves freely.
    body.SetCenterOfMass({0.0f, setting.height * 0.35f, 0.0f});
    body.SetKinematic(true);
    body.SetUseGravity(false);

    SceneObject& bodyObj =
        VehicleBuild::Child(rootT, std::string(TrafficVehicleCatalog::kBody), Vector3::Zero());
    AddBodyParts(VehicleBuild::Model(bodyObj, TrafficMaterials(setting)), setting);

    auto& refs = root.AddComponent<VehicleRefData>();
    int index = 0;
    for (float z : setting.axles) {
        for (int side = -1; side <= 1; side += 2) {
            // The wheel centres sit 12 cm inside the body's sides, at x = 0.78 on the sedan.
            // Placing them one radius up makes the tyres touch the road at y = 0.
            float x = static_cast<float>(side) * (setting.width * 0.5f - 0.12f);
            // The index runs on across axles: Wheel0 and Wheel1 are the front pair, and the
            // three-axle truck goes up to Wheel5.
            SceneObject& wheel =
                VehicleBuild::Child(rootT, "Wheel" + std::to_string(index++), {x, setting.wheelRadius, z});
            VehicleBuild::AddWheelParts(VehicleBuild::Model(wheel, WheelMaterials()), setting.wheelRadius,
                                        0.22f, kTyre, kRim);
            refs.Wheels.push_back(&wheel);
        }
    }

    AudioSource& horn =
        VehicleBuild::Sound(rootT, std::string(TrafficVehicleCatalog::kHorn), bank, GameSound::Horn, false);
    horn.GetTransform().SetLocalPosition({0.0f, setting.height * 0.4f, setting.length * 0.45f});
    horn.SetMaxDistance(120.0f);

    // Both sets share the shown position; the "on" set starts hidden far below.
    SceneObject& lightsOff =
        VehicleBuild::Child(rootT, std::string(TrafficVehicleCatalog::kHazardLightsOff), Vector3::Zero());
    AddHazardLamps(lightsOff, setting, false);
    SceneObject& lightsOn = VehicleBuild::Child(rootT, std::string(TrafficVehicleCatalog::kHazardLightsOn),
                                                {0.0f, TrafficVehicleCatalog::kHiddenLightY, 0.0f});
    AddHazardLamps(lightsOn, setting, true);

    refs.HornAudio = &horn;
    refs.ColliderObj = &colliderObj;
    refs.Rigidbody = &body;
    refs.HazardLightsOff = &lightsOff;
    refs.HazardLightsOn = &lightsOn;
    auto& shadow = root.AddComponent<ContactShadow>();
    // The shadow reaches 0.45 m past each side and 0.6 m past each end, so the sedan's is 2.7 by
    // 5.9 m.
    shadow.size = {setting.width + 0.9f, setting.length + 1.2f};
    shadow.followGround = false;  // the root keeps to the road surface
    VehicleBuild::AttachRenderers(root);
    // The look's wheels in the order they were built (front axle first, left before right); the
    // front axle steers.
    VehicleLook& look = VehicleBuild::AddLook(root);
    // The first two wheels steer, which relies on `axles` listing the front axle first and on two
    // wheels being added per axle. A wheel whose reference no longer resolves is skipped.
    for (std::size_t i = 0; i < refs.Wheels.size(); ++i)
        if (SceneObject* wheel = refs.Wheels[i].Get()) look.AddWheel(*wheel, i < 2);
}

}  // namespace

std::vector<Recipe> TrafficVehicleCatalog::Build(std::shared_ptr<SoundBank> sounds) {
    // Without a bank, one default-constructed SoundBank is shared by all the recipes, so the
    // dereference in the build function is valid.
    if (!sounds) sounds = std::make_shared<SoundBank>();
    std::vector<Recipe> recipes;
    for (const TrafficSetting& setting : TrafficSettings()) {
        Recipe recipe;
        recipe.name = setting.name;
        const TrafficSetting* settingPtr = &setting;
        // The recipe may run long after this function returns. It therefore holds its own share of
        // the sound bank, and a pointer into the static settings list instead of a reference to
        // the loop variable.
        recipe.build = [settingPtr, sounds](SceneObject& root) {
            BuildTrafficVehicle(root, *settingPtr, *sounds);
        };
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

}  // namespace tr
