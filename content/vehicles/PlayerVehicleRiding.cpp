#include "content/vehicles/PlayerVehicleRiding.h"

#include <array>
#include <string_view>

#include "content/vehicles/PoliceLivery.h"
#include "content/vehicles/SirenLightTiming.h"
#include "missions/DriftScoreCounter.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarAudio.h"
#include "platform/vehicle/CarController.h"
#include "riding/BikeControl.h"
#include "riding/CarDrivingInput.h"
#include "riding/PoliceCheck.h"
#include "riding/SirenHandler.h"
#include "riding/VehicleHandler.h"
#include "riding/VehicleNitro.h"

namespace tr {
namespace {

/// One bike model's riding values; what is not listed keeps the BikeSetting default.
struct BikeTune {
    std::string_view key;
    float bikePower;
    float shiftPower;
    float brakePower;
    std::vector<float> gears;
    float limitForwardSpeed;
    float maxTurn;
    float maxWheelie;
    float speedWheelie;
    float stiffness;
    float maxSteerAngle;
    float slipBrake;
    float drag;
    /// Mass of each physics wheel, kg: the heavier, the slower the rear wheel spins up.
    float wheelWeight;
};

const std::vector<BikeTune>& Tunes() {
    // note: the torque factors sit well below the record's default so that the rear tyre, not
    // the engine, sets the pull off the line: the wheel then turns with the road and the gearbox
    // shifts with the speed instead of on a spinning wheel.
    // Street Hornet is the all-rounder; Dune Runner is light with short gearing, a strong
    // wheelie, deep lean and soft grip for loose ground; Torus GT is heavy, tall-geared and fast,
    // with firm grip and little wheelie.
    static const std::vector<BikeTune> tunes = {
        {"Bike_StreetHornet",
         30.0f,
         37.5f,
         8000.0f,
         {-10.0f, 9.0f, 6.0f, 4.5f, 3.0f, 2.5f},
         220.0f,
         1.5f,
         20.0f,
         30.0f,
         3.0f,
         30.0f,
         3.0f,
         0.008f,
         100.0f},
        {"Bike_DuneRunner",
         28.0f,
         34.0f,
         6500.0f,
         {-10.0f, 11.0f, 7.5f, 5.5f, 4.2f, 3.5f},
         220.0f,
         1.8f,
         35.0f,
         45.0f,
         2.6f,
         34.0f,
         3.5f,
         0.011f,
         100.0f},
        {"Bike_TorusGT",
         34.0f,
         43.0f,
         9500.0f,
         {-10.0f, 8.0f, 5.4f, 4.0f, 3.0f, 2.4f, 2.0f},
         220.0f,
         1.3f,
         10.0f,
         20.0f,
         3.2f,
         26.0f,
         2.5f,
         0.007f,
         110.0f},
    };
    return tunes;
}

const BikeTune* FindTune(std::string_view key) {
    for (const BikeTune& tune : Tunes()) {
        if (tune.key == key) return &tune;
    }
    return nullptr;
}

/// One car model's engine, gearbox, brakes and handling.
struct CarTune {
    std::string_view key;
    /// Torque, N·m, at even steps from 0 to maxRpm.
    std::vector<float> torqueCurve;
    float maxRpm;
    std::vector<float> ratios;
    float finalDrive;
    float shiftUpRpm;
    float shiftDownRpm;
    /// No drive above this, m/s.
    float topSpeed;
    /// Per wheel at full brake, N·m.
    float maxBrakeTorque;
    float maxSteerAngle;
    float highSpeedSteerFactor;
    /// Linear drag of the body, 1/s.
    float drag;
    /// Traction control and anti-lock slip limits.
    float tractionSlip;
    float antiLockSlip;
    /// Grip of the tyres (both directions), times the kit's curves.
    float tyreGrip;
};

const std::vector<CarTune>& CarTunes() {
    // Metro Coupe is an everyday sedan: a soft, flat torque curve, tall ratios for cruising, a
    // wide steering lock and gentle brakes. Vortex Hyper is a sports car: a strong curve that
    // peaks high and revs on, close ratios, firm brakes and a quick, narrower lock.
    static const std::vector<CarTune> tunes = {
        {"Car_MetroCoupe",
         {150.0f, 190.0f, 215.0f, 230.0f, 235.0f, 228.0f, 210.0f, 180.0f},
         6200.0f,
         {3.5f, 2.1f, 1.4f, 1.05f, 0.82f},
         3.9f,
         5400.0f,
         2200.0f,
         53.0f,
         1100.0f,
         36.0f,
         0.3f,
         0.02f,
         0.25f,
         0.35f,
         1.0f},
        {"Car_VortexHyper",
         {320.0f, 420.0f, 500.0f, 560.0f, 590.0f, 600.0f, 585.0f, 540.0f, 470.0f},
         7800.0f,
         {3.2f, 2.2f, 1.65f, 1.3f, 1.05f, 0.86f},
         3.6f,
         7200.0f,
         3200.0f,
         68.0f,
         1300.0f,
         30.0f,
         0.25f,
         0.012f,
         0.3f,
         0.35f,
         1.25f},
    };
    return tunes;
}

/// The first object named `name` below `root`, depth first.
SceneObject* FindBelow(SceneObject& root, std::string_view name) {
    for (Transform* child : root.GetTransform().Children()) {
        SceneObject& object = child->GetObject();
        if (object.Name() == name) return &object;
        if (SceneObject* found = FindBelow(object, name)) return found;
    }
    return nullptr;
}

AudioSource* SoundNamed(SceneObject& root, std::string_view name) {
    SceneObject* sounds = root.FindChild(PlayerVehicleCatalog::kSounds);
    SceneObject* holder = sounds ? sounds->FindChild(name) : nullptr;
    return holder ? holder->GetComponent<AudioSource>() : nullptr;
}

/// Dust and spray thrown up at a wheel: a small emitter and the sound source beside it.
Recipe WheelParticleRecipe() {
    Recipe recipe;
    recipe.name = "WheelParticle";
    recipe.build = [](SceneObject& root) {
        auto& emitter = root.AddComponent<ParticleEmitter>();
        emitter.playOnAwake = false;
        emitter.emissionRate = 40.0f;
        emitter.startSize = 0.25f;
        emitter.endSize = 1.2f;
        emitter.startSpeed = 1.5f;
        emitter.startLifetime = 0.8f;
        emitter.coneAngle = 35.0f;
        emitter.maxParticles = 120;
        auto& sound = root.AddComponent<AudioSource>();
        sound.SetLoop(true);
        sound.SetSpatialBlend(1.0f);
    };
    return recipe;
}

/// What the wheels show and play per ground: asphalt, grass, sand and the water's edge.
std::vector<HitGround> SurfaceTable(SoundBank& bank) {
    const auto& skid = bank.Get(GameSound::NitroBurn);
    return {
        {"street", false, skid, nullptr, {0.75f, 0.75f, 0.75f, 0.6f}},
        {"Grass", true, skid, skid, {0.45f, 0.38f, 0.22f, 0.8f}},
        {"Sand", true, skid, skid, {0.85f, 0.75f, 0.5f, 0.9f}},
        {"Water", true, bank.Get(GameSound::WaterSplash), skid, {0.8f, 0.9f, 1.0f, 0.7f}},
    };
}

void AttachBike(SceneObject& root, const PlayerVehicleEntry& entry, SoundBank& bank, VehicleData& data) {
    auto& bike = root.AddComponent<BikeControl>();
    bike.BikeSettings = PlayerVehicleRiding::BikeTuning(entry.key);
    bike.BikeSettings.HitGroundData = SurfaceTable(bank);
    SceneObject* mainBody = FindBelow(root, PlayerVehicleCatalog::kMainBody);
    bike.BikeSettings.MainBody = mainBody;
    bike.BikeSettings.BikeSteer = FindBelow(root, PlayerVehicleCatalog::kBikeSteer);
    bike.BikeWheels.Setting = PlayerVehicleRiding::BikeWheelTuning(entry.key);
    bike.BikeWheels.Wheels.WheelFront = FindBelow(root, PlayerVehicleCatalog::kWheelFront);
    bike.BikeWheels.Wheels.WheelBack = FindBelow(root, PlayerVehicleCatalog::kWheelBack);
    bike.BikeWheels.Wheels.AxleFront = FindBelow(root, PlayerVehicleCatalog::kAxleFront);
    bike.BikeWheels.Wheels.AxleBack = FindBelow(root, PlayerVehicleCatalog::kAxleBack);
    BikeSound& sounds = bike.BikeSounds;
    sounds.IdleEngine = SoundNamed(root, "IdleEngine");
    sounds.LowEngine = SoundNamed(root, "LowEngine");
    sounds.HighEngine = SoundNamed(root, "HighEngine");
    sounds.LowCrash = SoundNamed(root, "LowCrash");
    sounds.Nitro = SoundNamed(root, "Nitro");
    sounds.SwitchGear = SoundNamed(root, "SwitchGear");
    for (AudioSource* layer : {sounds.IdleEngine.Get(), sounds.LowEngine.Get(), sounds.HighEngine.Get()}) {
        if (!layer) continue;
        layer->SetVolume(0.0f);
        layer->SetPlayOnAwake(true);
    }
    bike.BikeParticles.BrakeParticlePrefab = WheelParticleRecipe();
    if (Rigidbody* body = root.GetComponent<Rigidbody>())
        body->SetDrag(PlayerVehicleRiding::BikeDrag(entry.key));
    bike.DriftCounter = &root.AddComponent<DriftScoreCounter>();
    data.BikeScript = &bike;
}

/// The light bar's flasher, and the check that turns the model into its police version when the
/// player chose it. Only the police version has a siren: its sources are handed to the bike (or
/// back to the car's audio) once the police paint is on.
void AttachSiren(SceneObject& root, VehicleData& data) {
    PoliceLivery* livery = root.GetComponentInChildren<PoliceLivery>(true);
    SceneObject* bar = livery ? livery->siren.Get() : nullptr;
    if (!bar) return;
    auto& lights = bar->AddComponent<SirenHandler>();
    for (SirenLightTiming* timing : bar->GetComponentsInChildren<SirenLightTiming>(true)) {
        lights.SirenLights.emplace_back(&timing->GetObject());
        lights.SirenTimingsStart.push_back(timing->start);
        lights.SirenTimingsEnd.push_back(timing->end);
        lights.SirenTimingsWait.push_back(timing->wait);
    }
    data.Siren = &lights;
    CarAudio* audio = root.GetComponent<CarAudio>();
    std::array<CarSoundSlot*, 3> carSirens{};
    if (audio) {
        carSirens = {audio->StingerSiren, audio->WailSiren, audio->YelpSiren};
        audio->StingerSiren = audio->WailSiren = audio->YelpSiren = nullptr;
    }
    auto& check = root.AddComponent<PoliceCheck>();
    check.siren = bar;
    Handle<PoliceLivery> paint = livery;
    Handle<BikeControl> bike = data.BikeScript;
    Handle<CarAudio> car = audio;
    Handle<SceneObject> sources = bar;
    check.applyPoliceMaterials = [paint, bike, car, sources, carSirens] {
        if (BikeControl* b = bike.Get(); b && sources) {
            auto named = [&sources](std::string_view name) -> AudioSource* {
                SceneObject* holder = sources->FindChild(name);
                return holder ? holder->GetComponent<AudioSource>() : nullptr;
            };
            b->BikeSounds.StingerSiren = named("StingerSiren");
            b->BikeSounds.WailSiren = named("WailSiren");
            b->BikeSounds.YelpSiren = named("YelpSiren");
        }
        if (CarAudio* a = car.Get()) {
            a->StingerSiren = carSirens[0];
            a->WailSiren = carSirens[1];
            a->YelpSiren = carSirens[2];
        }
        PoliceLivery* l = paint.Get();
        return l && l->ApplyPolice();
    };
}

void AttachCar(SceneObject& root, const PlayerVehicleEntry& entry, VehicleData& data) {
    if (CarController* controller = root.GetComponent<CarController>())
        PlayerVehicleRiding::TuneCar(entry.key, *controller, root.GetComponent<Rigidbody>());
    auto& handler = root.AddComponent<VehicleHandler>();
    root.AddComponent<CarDrivingInput>();
    root.AddComponent<VehicleNitro>();
    root.AddComponent<DriftScoreCounter>();  // fed by the car kit's tyre effects beside it
    data.CarScript = &handler;
}

}  // namespace

BikeSetting PlayerVehicleRiding::BikeTuning(std::string_view key) {
    BikeSetting setting;
    const BikeTune* tune = FindTune(key);
    if (!tune) return setting;
    setting.BikePower = tune->bikePower;
    setting.ShiftPower = tune->shiftPower;
    setting.BrakePower = tune->brakePower;
    setting.Gears = tune->gears;
    setting.LimitForwardSpeed = tune->limitForwardSpeed;
    setting.MaxTurn = tune->maxTurn;
    setting.MaxWheelie = tune->maxWheelie;
    setting.SpeedWheelie = tune->speedWheelie;
    setting.Stiffness = tune->stiffness;
    setting.MaxSteerAngle = tune->maxSteerAngle;
    setting.SlipBrake = tune->slipBrake;
    return setting;
}

WheelSetting PlayerVehicleRiding::BikeWheelTuning(std::string_view key) {
    WheelSetting setting;
    if (const BikeTune* tune = FindTune(key)) setting.Weight = tune->wheelWeight;
    if (key == "Bike_DuneRunner") setting.Radius = 0.34f;
    if (key == "Bike_TorusGT") setting.Radius = 0.31f;
    return setting;
}

float PlayerVehicleRiding::BikeDrag(std::string_view key) {
    const BikeTune* tune = FindTune(key);
    return tune ? tune->drag : 0.0f;
}

void PlayerVehicleRiding::TuneCar(std::string_view key, CarController& car, Rigidbody* body) {
    const CarTune* tune = nullptr;
    for (const CarTune& candidate : CarTunes()) {
        if (candidate.key == key) tune = &candidate;
    }
    if (!tune) return;
    car.engine.torqueCurve = tune->torqueCurve;
    car.engine.maxRpm = tune->maxRpm;
    car.gearbox.ratios = tune->ratios;
    car.gearbox.finalDrive = tune->finalDrive;
    car.gearbox.shiftUpRpm = tune->shiftUpRpm;
    car.gearbox.shiftDownRpm = tune->shiftDownRpm;
    car.topSpeed = tune->topSpeed;
    car.maxBrakeTorque = tune->maxBrakeTorque;
    car.maxSteerAngle = tune->maxSteerAngle;
    car.highSpeedSteerFactor = tune->highSpeedSteerFactor;
    car.tractionSlip = tune->tractionSlip;
    car.antiLockSlip = tune->antiLockSlip;
    car.SetTyreGrip(tune->tyreGrip);
    if (body) body->SetDrag(tune->drag);
}

VehicleData PlayerVehicleRiding::Attach(const PlayerVehicleEntry& entry, SceneObject& root, SoundBank& bank) {
    VehicleData data = PlayerVehicleCatalog::MakeVehicleData(entry, root);
    const bool wasActive = root.ActiveSelf();
    // why: the components wake when the object is next active, with their scene values set.
    root.SetActive(false);
    if (entry.isCar)
        AttachCar(root, entry, data);
    else
        AttachBike(root, entry, bank, data);
    AttachSiren(root, data);
    root.SetActive(wasActive);
    return data;
}

}  // namespace tr
