#include "riding/VehicleManager.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "core/CameraRig.h"
#include "core/FuelTank.h"
#include "core/GameManager.h"
#include "core/SaveDataManager.h"
#include "core/ScreenManager.h"
#include "core/TrafficPopulation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Prefs.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Label.h"
#include "platform/vehicle/CarAudio.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarSoundSlot.h"
#include "platform/vehicle/TireEffects.h"
#include "riding/BikeControl.h"
#include "riding/IngameMessages.h"
#include "riding/RiderLink.h"
#include "riding/SirenSwitch.h"
#include "riding/VehicleHandler.h"

namespace tr {
namespace {
constexpr float kMphPerMetrePerSecond = 2.23694f;
constexpr const char* kDriveDistanceKey = "DriveDistance";
constexpr const char* kCarKey = "Car";
}  // namespace

void IngameMessages::Show(const std::string& text, float holdSeconds, float fadeSeconds, bool force) {
    if (IngameMessages* messages = Current())
        messages->ShowMessage(text, holdSeconds, fadeSeconds, force);
    else
        Log::Info("In-game message: " + text);
}

// --- creation ------------------------------------------------------------------------------------

void VehicleManager::Awake() {
    if (RegisterFirstInstance(Instance, this)) VehicleRegistry::Register(*this, *this);
    TotalDriveDistance = Prefs::GetFloat(kDriveDistanceKey, 0.0f);
}

void VehicleManager::OnDestroy() {
    VehicleRegistry::Unregister(*this);
    UnregisterInstance(Instance, this);
}

void VehicleManager::Start() {
    for (int id = 0; id < VehicleCount(); ++id) {
        VehicleData& vehicle = Vehicles[static_cast<std::size_t>(id)];
        if (!vehicle.IsUnlocked && CanUseVehicle(id)) vehicle.IsUnlocked = true;
    }
    OnVehicleChanged(Prefs::GetInt(kCarKey, 0));
}

// --- lookup --------------------------------------------------------------------------------------

const VehicleData* VehicleManager::VehicleAt(int id) const {
    if (id < 0 || id >= VehicleCount()) return nullptr;
    return &Vehicles[static_cast<std::size_t>(id)];
}

VehicleData* VehicleManager::GetActiveVehicle() {
    return const_cast<VehicleData*>(VehicleAt(ActiveVehicleId));
}

PlayerVehicleParts VehicleManager::GetVehicleParts(int id) const {
    PlayerVehicleParts parts;
    const VehicleData* vehicle = VehicleAt(id);
    if (!vehicle) return parts;
    parts.Container = vehicle->Container;
    if (VehicleHandler* car = vehicle->CarScript.Get()) parts.Car = &car->GetObject();
    if (BikeControl* bike = vehicle->BikeScript.Get()) parts.Bike = &bike->GetObject();
    parts.SelfRigidbody = vehicle->SelfRigidbody;
    parts.Camera3rdPersonTransform = vehicle->Camera3rdPersonTransform;
    return parts;
}

float VehicleManager::GetSpeed() const {
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    if (!vehicle) return 0.0f;
    if (const VehicleHandler* car = vehicle->CarScript.Get()) {
        if (const CarController* controller = car->Controller())
            return controller->ForwardSpeed() * kMphPerMetrePerSecond;
        return 0.0f;
    }
    if (const BikeControl* bike = vehicle->BikeScript.Get()) return bike->Speed;
    return 0.0f;
}

// --- selection and unlocks -----------------------------------------------------------------------

bool VehicleManager::CanUseVehicle(int id) {
    const VehicleData* vehicle = VehicleAt(id);
    if (!vehicle) return false;
    const SaveDataManager* save = SaveDataManager::Instance.Get();
    const int money = save ? save->PlayerAnalytics.PlayerMoney : 0;
    if (money >= vehicle->moneyToUnlock) return true;
    // why: the vehicle list tells the player to drive the miles a vehicle needs, and the garage
    // opens it by them; driving them makes it usable here too, as the list promises.
    if (vehicle->MilageNeededToUse > 0.0f && TotalDriveDistance >= vehicle->MilageNeededToUse) return true;
    return Prefs::GetInt(vehicle->carID, 0) > 0;
}

void VehicleManager::OnVehicleChanged(int id) {
    SaveDriveDistance();
    if (!VehicleAt(id)) {
        Log::Warning("Selected player vehicle does not exist in the PlayerVehicles list!");
        return;
    }
    const int old = ActiveVehicleId;
    ActiveVehicleId = id;
    VehicleData& next = Vehicles[static_cast<std::size_t>(id)];
    if (const VehicleData* previous = VehicleAt(old)) {
        SceneObject* oldContainer = previous->Container.Get();
        SceneObject* newContainer = next.Container.Get();
        if (oldContainer) oldContainer->SetActive(false);
        if (newContainer) {
            if (oldContainer) {
                const Transform& from = oldContainer->GetTransform();
                newContainer->GetTransform().SetPositionAndRotation(from.Position(), from.Rotation());
            }
            newContainer->SetActive(true);
        }
        if (TrafficPopulation* traffic = TrafficPopulation::Current())
            traffic->SetActiveVehicle(newContainer ? &newContainer->GetTransform() : nullptr);
        if (CameraRig* camera = CameraRig::Current()) {
            SceneObject* anchor = next.Camera3rdPersonTransform.Get();
            camera->SetFollowTarget(anchor ? &anchor->GetTransform() : nullptr);
        }
    }
    if (SaveDataManager* save = SaveDataManager::Instance.Get()) {
        save->PlayerAnalytics.LastSelectedVehicleID = id;
        save->SaveSingle(SaveDataTypes::SavedData_Analytics);
    }
}

void VehicleManager::LoadSavedVehicleSelection() {
    const SaveDataManager* save = SaveDataManager::Instance.Get();
    OnVehicleChanged(save ? save->PlayerAnalytics.LastSelectedVehicleID : 0);
}

void VehicleManager::CheckCarToUnlock() {
    for (int id = 0; id < VehicleCount(); ++id) {
        VehicleData& vehicle = Vehicles[static_cast<std::size_t>(id)];
        if (vehicle.IsUnlocked || !CanUseVehicle(id)) continue;
        vehicle.IsUnlocked = true;
        IngameMessages::Show("New car unlocked!\n" + vehicle.BikeName, 5.0f, 1.0f, true);
        if (GameManager* game = GameManager::Instance.Get()) game->SetIngameBikeSelectFlashState(true);
    }
}

float VehicleManager::MilesNeededVehicle(int id) const {
    const VehicleData* vehicle = VehicleAt(id);
    return vehicle ? vehicle->MilageNeededToUse - TotalDriveDistance : 0.0f;
}

// --- every frame: speed, miles, labels -----------------------------------------------------------

void VehicleManager::Update() {
    TR_PROFILE_SCOPE("VehicleManager.Update");
    StepSirenFades(Time::UnscaledDeltaTime());
    const ScreenManager* screens = ScreenManager::Instance.Get();
    if (!screens || !screens->IsIngame()) return;
    const float speed = GetSpeed();
    float miles = 0.0f;
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    if (vehicle && (vehicle->CarScript || vehicle->BikeScript)) {
        if (vehicle->CarScript) UpdateChaseOverride(*vehicle);
        const float magnitude = Mathf::Abs(speed);
        miles = magnitude / 60.0f / 60.0f * Time::DeltaTime();
        const int rounded = static_cast<int>(Mathf::Round(magnitude));
        if (rounded != LastSpeed) UpdateSpeedLabel(rounded);
    }
    const std::string distance = fmt::format("{:.2f}", TotalDriveDistance);
    if (distance != LastDriveDistance) UpdateDistanceLabel(distance);
    TotalDriveDistance += miles;
    TotalDriveDistanceSession += miles;
    const GameManager* game = GameManager::Instance.Get();
    if (game && game->IsAndroidTVBuild) return;  // the TV build rides on an endless tank
    if (FuelTank* tank = FuelTank::Current()) tank->DrainFuel(miles);
}

void VehicleManager::UpdateChaseOverride(const VehicleData& vehicle) {
    CameraRig* camera = CameraRig::Current();
    if (!camera) return;
    const VehicleHandler* car = vehicle.CarScript.Get();
    const TireEffects* tyres = car ? car->TyreEffects() : nullptr;
    const SceneObject* anchor = vehicle.Camera3rdPersonTransform.Get();
    if (tyres && anchor && tyres->IsAnyTireSkiddingLongerThan(0.0f))
        camera->EnableOverrideVelocity(anchor->GetTransform().Forward());
    else
        camera->DisableOverrideVelocity();
}

void VehicleManager::UpdateSpeedLabel(int value) {
    Label* label = IngameSpeedometerLabel.Get();
    if (!label) return;
    LastSpeed = value;
    label->SetText(std::to_string(std::abs(value)) + " mph");
}

void VehicleManager::UpdateDistanceLabel(const std::string& text) {
    Label* label = IngameTotalDriveDistanceLabel.Get();
    if (!label) return;
    LastDriveDistance = text;
    label->SetText(text + " miles");
}

// --- every physics step --------------------------------------------------------------------------

void VehicleManager::FixedUpdate() {
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    const Rigidbody* body = vehicle ? vehicle->SelfRigidbody.Get() : nullptr;
    if (!body) return;
    LastVelocity = body->Velocity();
    LastAngularVelocity = body->AngularVelocity();
}

void VehicleManager::RestoreLastPlayerVelocities() {
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    Rigidbody* body = vehicle ? vehicle->SelfRigidbody.Get() : nullptr;
    if (!body) return;
    body->SetVelocity(LastVelocity);
    body->SetAngularVelocity(LastAngularVelocity);
}

// --- storing the miles ---------------------------------------------------------------------------

void VehicleManager::SaveDriveDistance() {
    if (const VehicleData* vehicle = VehicleAt(ActiveVehicleId)) player = vehicle->Container;
    Prefs::SetFloat(kDriveDistanceKey, TotalDriveDistance);
    Prefs::Save();
}

void VehicleManager::OnApplicationPause(bool paused) {
    if (paused) SaveDriveDistance();
}

void VehicleManager::OnApplicationQuit() { SaveDriveDistance(); }

// --- flip, repair, reset -------------------------------------------------------------------------

void VehicleManager::FlipVehicle() {
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    if (!vehicle || !(vehicle->CarScript || vehicle->BikeScript)) return;
    GameManager* game = GameManager::Instance.Get();
    if (!game) return;
    game->CleanupLevel();
    game->EnterGame();
}

void VehicleManager::RepairVehicle() {
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    if (VehicleHandler* car = vehicle ? vehicle->CarScript.Get() : nullptr) car->RepairVehicle();
}

void VehicleManager::RespawnRider(int id) {
    const VehicleData* vehicle = VehicleAt(id);
    BikeControl* bike = vehicle ? vehicle->BikeScript.Get() : nullptr;
    if (!bike) return;
    if (RiderLink* rider = bike->Rider()) {
        rider->Respawn();
        return;
    }
    // note: without a rider the bike is only stood up where it is.
    Transform& t = bike->GetTransform();
    t.SetRotation(Quaternion::Euler(0.0f, t.EulerAngles().y, 0.0f));
    bike->Crashed = false;
}

void VehicleManager::ResetVehicle(int id) {
    const VehicleData* vehicle = VehicleAt(id);
    if (VehicleHandler* car = vehicle ? vehicle->CarScript.Get() : nullptr) car->ResetVehicle();
}

// --- sirens --------------------------------------------------------------------------------------

namespace {

using SirenVoice = VehicleManager::SirenVoice;

SirenVoice VoiceOf(const Handle<AudioSource>& handle) {
    SirenVoice voice;
    voice.identity = handle.Get();
    voice.play = [handle] {
        if (AudioSource* s = handle.Get()) s->Play();
    };
    voice.stop = [handle] {
        if (AudioSource* s = handle.Get()) s->Stop();
    };
    voice.playing = [handle] {
        const AudioSource* s = handle.Get();
        return s && s->IsPlaying();
    };
    voice.volume = [handle](float v) {
        if (AudioSource* s = handle.Get()) s->SetVolume(v);
    };
    return voice;
}

SirenVoice VoiceOf(CarSoundSlot* slot) {
    // note: a car's slots live as long as the car, which outlives the manager's frames.
    return {slot, [slot] { slot->Play(); }, [slot] { slot->Stop(); }, [slot] { return slot->IsPlaying(); },
            [slot](float v) { slot->SetVolume(v); }};
}

}  // namespace

/// A siren source as the siren switch sees it: a stop of a sounding tone becomes a short release
/// that the manager steps down each frame (a cut mid-swing is a click).
class VehicleManager::SirenSlot final : public CarSoundSlot {
public:
    SirenSlot(SirenVoice voice, VehicleManager& manager) : voice_(std::move(voice)), manager_(manager) {}
    void Play() override {
        manager_.CancelSirenRelease(voice_.identity);
        voice_.play();
    }
    void Stop() override {
        if (voice_.playing())
            manager_.ReleaseSiren(voice_);
        else
            voice_.stop();
    }
    bool IsPlaying() const override { return voice_.playing(); }
    void SetVolume(float volume) override { voice_.volume(volume); }
    void SetPitch(float) override {}
    const SirenVoice& Voice() const { return voice_; }

private:
    SirenVoice voice_;
    VehicleManager& manager_;
};

SirenSources VehicleManager::SirenSourcesOf(const VehicleData& vehicle, std::deque<SirenSlot>& slots) {
    SirenSources sources;
    auto slot = [&](SirenVoice voice) -> CarSoundSlot* {
        return &slots.emplace_back(std::move(voice), *this);
    };
    if (const BikeControl* bike = vehicle.BikeScript.Get()) {
        for (auto [field, source] : {std::pair{&sources.Stinger, &bike->BikeSounds.StingerSiren},
                                     std::pair{&sources.Wail, &bike->BikeSounds.WailSiren},
                                     std::pair{&sources.Yelp, &bike->BikeSounds.YelpSiren}})
            *field = *source ? slot(VoiceOf(*source)) : nullptr;
    } else if (const VehicleHandler* car = vehicle.CarScript.Get()) {
        if (const CarAudio* audio = car->Audio()) {
            for (auto [field, source] :
                 {std::pair{&sources.Stinger, audio->StingerSiren},
                  std::pair{&sources.Wail, audio->WailSiren}, std::pair{&sources.Yelp, audio->YelpSiren}})
                *field = source ? slot(VoiceOf(source)) : nullptr;
        }
    }
    return sources;
}

void VehicleManager::ContinuePlaySiren() { ChangeSirenType(static_cast<int>(activeSiren)); }

void VehicleManager::NextSiren() {
    const VehicleData* vehicle = GetActiveVehicle();
    if (!vehicle) return;
    ChangeSirenType(static_cast<int>(SirenSwitch::Next(vehicle->ActiveSirenType)));
}

bool VehicleManager::HasActiveVehicleGotSiren() {
    const VehicleData* vehicle = GetActiveVehicle();
    if (!vehicle) return false;
    std::deque<SirenSlot> slots;
    return SirenSourcesOf(*vehicle, slots).HasSiren();
}

bool VehicleManager::IsActiveVehicleSirenOn() {
    const VehicleData* vehicle = GetActiveVehicle();
    return vehicle && HasActiveVehicleGotSiren() && vehicle->ActiveSirenType != SirenTypes::None;
}

int VehicleManager::GetActiveVehicleSirenType() const {
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    return vehicle ? static_cast<int>(vehicle->ActiveSirenType) : 0;
}

void VehicleManager::ChangeSirenType(int sirenType) {
    if (sirenType < 0 || sirenType > 3) {
        Log::Warning("Unknown siren type " + std::to_string(sirenType));
        return;
    }
    std::deque<SirenSlot> slots;
    auto sourcesOf = [this, &slots](const VehicleData& vehicle) { return SirenSourcesOf(vehicle, slots); };
    // note: the in-game siren label follows GetActiveVehicleSirenType by itself.
    activeSiren = SirenSwitch::ChangeSirenType(Vehicles, ActiveVehicleId, sourcesOf,
                                               static_cast<SirenTypes>(sirenType));
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    const bool sounding = vehicle && sourcesOf(*vehicle).For(activeSiren) != nullptr;
    sirenAttacks_.clear();
    if (sounding) {
        // why: a tone that starts at full volume starts mid-swing; it comes up over a few frames.
        std::deque<SirenSlot> probe;
        CarSoundSlot* played = SirenSourcesOf(*vehicle, probe).For(activeSiren);
        played->SetVolume(0.0f);
        sirenAttacks_.push_back({static_cast<SirenSlot*>(played)->Voice(), 0.0f});
    }
    // Traffic makes way while a siren sounds (a pattern without its source plays nothing).
    if (TrafficPopulation* traffic = TrafficPopulation::Current()) traffic->SetPlayerSiren(sounding);
}

void VehicleManager::ReleaseSiren(const SirenVoice& voice) {
    CancelSirenRelease(voice.identity);
    sirenReleases_.push_back({voice, 1.0f});
}

void VehicleManager::CancelSirenRelease(const void* identity) {
    std::erase_if(sirenReleases_,
                  [identity](const SirenFade& fade) { return fade.voice.identity == identity; });
    std::erase_if(sirenAttacks_,
                  [identity](const SirenFade& fade) { return fade.voice.identity == identity; });
}

void VehicleManager::StepSirenFades(float dt) {
    for (SirenFade& fade : sirenAttacks_) {
        fade.volume = std::min(1.0f, fade.volume + dt / kSirenAttackSeconds);
        fade.voice.volume(fade.volume);
    }
    std::erase_if(sirenAttacks_, [](const SirenFade& fade) { return fade.volume >= 1.0f; });
    for (SirenFade& fade : sirenReleases_) {
        fade.volume = std::max(0.0f, fade.volume - dt / kSirenReleaseSeconds);
        fade.voice.volume(fade.volume);
        if (fade.volume > 0.0f) continue;
        fade.voice.stop();
        fade.voice.volume(1.0f);
    }
    std::erase_if(sirenReleases_, [](const SirenFade& fade) { return fade.volume <= 0.0f; });
}

}  // namespace tr
