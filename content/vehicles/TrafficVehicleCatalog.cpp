#include "content/vehicles/TrafficVehicleCatalog.h"

#include <string>

#include "content/vehicles/VehicleBuild.h"
#include "content/vehicles/VehicleModel.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Layers.h"
#include "traffic/VehicleRefData.h"

namespace tr {
namespace {

constexpr int kPaint = 0;
constexpr int kTrim = 1;
constexpr int kGlass = 2;
constexpr int kLamp = 3;
constexpr int kCargo = 4;
constexpr int kTyre = 0;
constexpr int kRim = 1;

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

std::vector<VehicleMaterial> TrafficMaterials(const TrafficSetting& setting) {
    return {{std::string(setting.name) + "Paint", setting.paint, 0.6f, false},
            {"Trim", {0.1f, 0.1f, 0.11f}, 0.2f, false},
            {"Glass", {0.15f, 0.22f, 0.28f, 0.7f}, 0.9f, false},
            {"Lamp", {1.0f, 0.96f, 0.8f}, 0.5f, true},
            {"Cargo", {0.85f, 0.85f, 0.82f}, 0.2f, false}};
}

std::vector<VehicleMaterial> HazardMaterials(bool lit) {
    return {{lit ? "HazardLit" : "HazardDark", lit ? Color{1.0f, 0.6f, 0.05f} : Color{0.45f, 0.3f, 0.08f},
             0.5f, lit}};
}

std::vector<VehicleMaterial> WheelMaterials() {
    return {{"Tyre", {0.06f, 0.06f, 0.06f}, 0.05f, false}, {"Rim", {0.55f, 0.56f, 0.6f}, 0.7f, false}};
}

void AddBodyParts(VehicleModel& model, const TrafficSetting& setting) {
    float clearance = setting.wheelRadius * 0.7f;
    float w = setting.width;
    float l = setting.length;
    float h = setting.height;
    switch (setting.shape) {
        case Shape::Hatchback:
        case Shape::Sedan: {
            float belt = clearance + (h - clearance) * 0.5f;
            model.AddPart(
                VehicleBuild::Box({w, belt - clearance, l}, {0.0f, (belt + clearance) * 0.5f, 0.0f}, kPaint));
            float cabin = setting.shape == Shape::Sedan ? l * 0.45f : l * 0.55f;
            float cabinZ = setting.shape == Shape::Sedan ? -0.1f : -l * 0.15f;
            model.AddPart(
                VehicleBuild::Box({w * 0.86f, h - belt, cabin}, {0.0f, (h + belt) * 0.5f, cabinZ}, kPaint));
            model.AddPart(VehicleBuild::Box({w * 0.88f, (h - belt) * 0.7f, cabin * 0.9f},
                                            {0.0f, (h + belt) * 0.5f, cabinZ}, kGlass));
            break;
        }
        case Shape::Van:
        case Shape::Bus: {
            model.AddPart(
                VehicleBuild::Box({w, h - clearance, l}, {0.0f, (h + clearance) * 0.5f, 0.0f}, kPaint));
            float windowY = clearance + (h - clearance) * 0.68f;
            model.AddPart(VehicleBuild::Box(
                {w * 1.01f, (h - clearance) * 0.28f, l * (setting.shape == Shape::Bus ? 0.9f : 0.35f)},
                {0.0f, windowY, setting.shape == Shape::Bus ? 0.0f : l * 0.28f}, kGlass));
            break;
        }
        case Shape::Truck: {
            float cabLength = 2.2f;
            float cabZ = l * 0.5f - cabLength * 0.5f;
            model.AddPart(VehicleBuild::Box({w, h * 0.8f - clearance, cabLength},
                                            {0.0f, (h * 0.8f + clearance) * 0.5f, cabZ}, kPaint));
            model.AddPart(
                VehicleBuild::Box({w * 0.9f, h * 0.2f, 0.05f}, {0.0f, h * 0.62f, l * 0.5f + 0.01f}, kGlass));
            float boxLength = l - cabLength - 0.2f;
            model.AddPart(VehicleBuild::Box(
                {w, h - clearance - 0.2f, boxLength},
                {0.0f, (h + clearance + 0.2f) * 0.5f, -l * 0.5f + boxLength * 0.5f}, kCargo));
            model.AddPart(VehicleBuild::Box({w * 0.3f, 0.3f, l * 0.95f}, {0.0f, clearance + 0.15f, 0.0f},
                                            kTrim));  // chassis
            break;
        }
    }
    // Bumpers and headlamps.
    model.AddPart(VehicleBuild::Box({w * 1.02f, 0.15f, 0.12f}, {0.0f, clearance + 0.1f, l * 0.5f}, kTrim));
    model.AddPart(VehicleBuild::Box({w * 1.02f, 0.15f, 0.12f}, {0.0f, clearance + 0.1f, -l * 0.5f}, kTrim));
    for (int side = -1; side <= 1; side += 2)
        model.AddPart(VehicleBuild::Box(
            {0.25f, 0.12f, 0.04f},
            {static_cast<float>(side) * w * 0.36f, clearance + 0.35f, l * 0.5f + 0.03f}, kLamp));
}

/// Four amber lamps at the corners, lit or dark.
void AddHazardLamps(SceneObject& set, const TrafficSetting& setting, bool lit) {
    VehicleModel& lamps = VehicleBuild::Model(set, HazardMaterials(lit));
    float y = setting.wheelRadius * 0.7f + 0.4f;
    for (int side = -1; side <= 1; side += 2) {
        for (int end = -1; end <= 1; end += 2) {
            lamps.AddPart(VehicleBuild::Box({0.14f, 0.1f, 0.05f},
                                            {static_cast<float>(side) * setting.width * 0.45f, y,
                                             static_cast<float>(end) * (setting.length * 0.5f + 0.04f)},
                                            0));
        }
    }
}

void BuildTrafficVehicle(SceneObject& root, const TrafficSetting& setting, SoundBank& bank) {
    int aiLayer = Layers::NameToLayer("AI");
    root.SetLayer(aiLayer >= 0 ? aiLayer : 0);
    Transform& rootT = root.GetTransform();

    SceneObject& colliderObj =
        VehicleBuild::Child(rootT, std::string(TrafficVehicleCatalog::kCollider), Vector3::Zero());
    auto& box = colliderObj.AddComponent<BoxCollider>();
    float clearance = setting.wheelRadius * 0.7f;
    box.SetSize({setting.width, setting.height - clearance, setting.length});
    box.SetCenter({0.0f, (setting.height + clearance) * 0.5f, 0.0f});

    // Lane traffic is moved by the traffic code; a knocked vehicle becomes a free body later.
    auto& body = root.AddComponent<Rigidbody>();
    body.SetMass(setting.mass);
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
            float x = static_cast<float>(side) * (setting.width * 0.5f - 0.12f);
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
    VehicleBuild::AttachRenderers(root);
}

}  // namespace

std::vector<Recipe> TrafficVehicleCatalog::Build(std::shared_ptr<SoundBank> sounds) {
    if (!sounds) sounds = std::make_shared<SoundBank>();
    std::vector<Recipe> recipes;
    for (const TrafficSetting& setting : TrafficSettings()) {
        Recipe recipe;
        recipe.name = setting.name;
        const TrafficSetting* settingPtr = &setting;
        recipe.build = [settingPtr, sounds](SceneObject& root) {
            BuildTrafficVehicle(root, *settingPtr, *sounds);
        };
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

}  // namespace tr
