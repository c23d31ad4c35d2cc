/*
 * Keeps one vehicle of the list active and runs the player's driving through it. Update turns that
 * vehicle's speed into miles and feeds the labels, the camera and the fuel tank, while FixedUpdate
 * records body velocities for a later restore. Ids are resolved through VehicleAt, so an unknown
 * one ends in an early return or a default value. The miles count towards CanUseVehicle, whose
 * answer Start records silently and CheckCarToUnlock records with an announcement. Siren changes
 * end in ChangeSirenType, which gives the siren switch car and bike sources in one common form.
 */
#include "riding/VehicleManager.h"

#include <fmt/format.h>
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

// Callers need not check for a message display: without one the text goes to the log, and the
// timing and force arguments have no effect.
void IngameMessages::Show(const std::string& text, float holdSeconds, float fadeSeconds, bool force) {
    if (IngameMessages* messages = Current())
        messages->ShowMessage(text, holdSeconds, fadeSeconds, force);
    else
        Log::Info("In-game message: " + text);
}

// --- creation ------------------------------------------------------------------------------------

void VehicleManager::Awake() {
    // Only the first manager becomes the registry; a later one still loads the stored miles below.
    if (RegisterFirstInstance(Instance, this)) VehicleRegistry::Register(*this, *this);
    TotalDriveDistance = Prefs::GetFloat(kDriveDistanceKey, 0.0f);
}

void VehicleManager::OnDestroy() {
    VehicleRegistry::Unregister(*this);
    UnregisterInstance(Instance, this);
}

// Vehicles that are already usable are marked here without a message, so CheckCarToUnlock
// announces only those gained afterwards. This has to happen before the first such check.
void VehicleManager::Start() {
    for (int id = 0; id < VehicleCount(); ++id) {
        VehicleData& vehicle = Vehicles[static_cast<std::size_t>(id)];
        if (!vehicle.IsUnlocked && CanUseVehicle(id)) vehicle.IsUnlocked = true;
    }
    OnVehicleChanged(Prefs::GetInt(kCarKey, 0));
}

// --- lookup --------------------------------------------------------------------------------------

const VehicleData* VehicleManager::VehicleAt(int id) const {
    // The range test comes before the cast to size_t, where a negative id would turn into a huge
    // index. The returned pointer refers into the Vehicles vector and goes stale if that vector
    // reallocates.
    if (id < 0 || id >= VehicleCount()) return nullptr;
    return &Vehicles[static_cast<std::size_t>(id)];
}

VehicleData* VehicleManager::GetActiveVehicle() {
    // VehicleAt adds the const; the element itself is not const, because this method is only
    // callable on a non-const manager.
    return const_cast<VehicleData*>(VehicleAt(ActiveVehicleId));
}

PlayerVehicleParts VehicleManager::GetVehicleParts(int id) const {
    PlayerVehicleParts parts;
    const VehicleData* vehicle = VehicleAt(id);
    // An unknown id yields a default-constructed record rather than an error.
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
    // A car script takes precedence over a bike script, and a car without a controller reports 0
    // instead of falling through to the bike. The car's speed is converted, so 20 m/s gives about
    // 44.7 mph; the bike's value is returned as it is.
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
    // Without save data the player counts as having no money, so only a price of 0 or less passes
    // the next test.
    const int money = save ? save->PlayerAnalytics.PlayerMoney : 0;
    // Any one of three routes is enough: money, miles or a stored positive value under the
    // vehicle's carID. With a price of 5000, 3000 in hand, 20 miles needed and 25 driven, the
    // money test fails and the mileage test succeeds. Nothing is spent here. A mileage of 0 or
    // less means there is no mileage route, not that the vehicle is free.
    if (money >= vehicle->moneyToUnlock) return true;
    // why: the vehicle list tells the player to drive the miles a vehicle needs, and the garage
    // opens it by them; driving them makes it usable here too, as the list promises.
    if (vehicle->MilageNeededToUse > 0.0f && TotalDriveDistance >= vehicle->MilageNeededToUse) return true;
    return Prefs::GetInt(vehicle->carID, 0) > 0;
}

void VehicleManager::OnVehicleChanged(int id) {
    // The miles are stored before the id is checked, so even a rejected selection writes them.
    SaveDriveDistance();
    if (!VehicleAt(id)) {
        Log::Warning("Selected player vehicle does not exist in the PlayerVehicles list!");
        return;
    }
    const int old = ActiveVehicleId;
    ActiveVehicleId = id;
    VehicleData& next = Vehicles[static_cast<std::size_t>(id)];
    // The container, traffic and camera steps need the old id to be in the list; the choice is
    // saved below either way.
    if (const VehicleData* previous = VehicleAt(old)) {
        SceneObject* oldContainer = previous->Container.Get();
        SceneObject* newContainer = next.Container.Get();
        // Switching off must come before switching on. When the active id is selected again both
        // handles name the same container, and the opposite order would leave it inactive.
        if (oldContainer) oldContainer->SetActive(false);
        if (newContainer) {
            if (oldContainer) {
                const Transform& from = oldContainer->GetTransform();
                // The new vehicle takes over the place and heading of the old one before it is
                // activated, so it never appears at its former position.
                newContainer->GetTransform().SetPositionAndRotation(from.Position(), from.Rotation());
            }
            newContainer->SetActive(true);
        }
        // Traffic and camera hold on to a transform, so both are pointed at the new vehicle; a
        // missing container or anchor clears the target with null.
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
    // Falls back to vehicle 0 without save data. The call goes through the full switch, which also
    // writes the loaded id back.
    OnVehicleChanged(save ? save->PlayerAnalytics.LastSelectedVehicleID : 0);
}

void VehicleManager::CheckCarToUnlock() {
    for (int id = 0; id < VehicleCount(); ++id) {
        VehicleData& vehicle = Vehicles[static_cast<std::size_t>(id)];
        // IsUnlocked works as a latch: once set, the vehicle is skipped, so repeated calls do not
        // repeat the message.
        if (vehicle.IsUnlocked || !CanUseVehicle(id)) continue;
        vehicle.IsUnlocked = true;
        IngameMessages::Show("New car unlocked!\n" + vehicle.BikeName, 5.0f, 1.0f, true);
        if (GameManager* game = GameManager::Instance.Get()) game->SetIngameBikeSelectFlashState(true);
    }
}

float VehicleManager::MilesNeededVehicle(int id) const {
    const VehicleData* vehicle = VehicleAt(id);
    // With 20 miles needed and 12.5 driven the result is 7.5; after 25 miles it is -5. An unknown
    // id gives 0.
    return vehicle ? vehicle->MilageNeededToUse - TotalDriveDistance : 0.0f;
}

// --- every frame: speed, miles, labels -----------------------------------------------------------

void VehicleManager::Update() {
    TR_PROFILE_SCOPE("VehicleManager.Update");
    const ScreenManager* screens = ScreenManager::Instance.Get();
    // Outside the game screens nothing is counted: no miles, no label changes and no fuel use.
    if (!screens || !screens->IsIngame()) return;
    const float speed = GetSpeed();
    float miles = 0.0f;
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    if (vehicle && (vehicle->CarScript || vehicle->BikeScript)) {
        if (vehicle->CarScript) UpdateChaseOverride(*vehicle);
        // Reversing adds miles too, hence the magnitude. Miles per hour divided by 3600 is miles
        // per second, so 60 mph over a 0.02 s frame adds about 0.00033 miles.
        const float magnitude = Mathf::Abs(speed);
        miles = magnitude / 60.0f / 60.0f * Time::DeltaTime();
        const int rounded = static_cast<int>(Mathf::Round(magnitude));
        // The rounded magnitude is never negative, so the initial LastSpeed of -1 makes the first
        // reading, even 0, reach the label.
        if (rounded != LastSpeed) UpdateSpeedLabel(rounded);
    }
    // Comparing the text at two decimals limits label updates to visible changes, about one every
    // 0.6 s at 60 mph. The frame's own miles are added afterwards, so the label shows the total up
    // to the previous frame.
    const std::string distance = fmt::format("{:.2f}", TotalDriveDistance);
    if (distance != LastDriveDistance) UpdateDistanceLabel(distance);
    TotalDriveDistance += miles;
    TotalDriveDistanceSession += miles;
    const GameManager* game = GameManager::Instance.Get();
    // This exit has to stay below the two totals, so that miles still count on the TV build.
    if (game && game->IsAndroidTVBuild) return;  // the TV build rides on an endless tank
    if (FuelTank* tank = FuelTank::Current()) tank->DrainFuel(miles);
}

void VehicleManager::UpdateChaseOverride(const VehicleData& vehicle) {
    CameraRig* camera = CameraRig::Current();
    if (!camera) return;
    const VehicleHandler* car = vehicle.CarScript.Get();
    const TireEffects* tyres = car ? car->TyreEffects() : nullptr;
    const SceneObject* anchor = vehicle.Camera3rdPersonTransform.Get();
    // With a threshold of 0 a skid of any duration counts. While it lasts the camera is given the
    // anchor's forward direction in place of the velocity; once it ends, or if the tyre effects or
    // the anchor are missing, the override is lifted.
    if (tyres && anchor && tyres->IsAnyTireSkiddingLongerThan(0.0f))
        camera->EnableOverrideVelocity(anchor->GetTransform().Forward());
    else
        camera->DisableOverrideVelocity();
}

void VehicleManager::UpdateSpeedLabel(int value) {
    Label* label = IngameSpeedometerLabel.Get();
    // LastSpeed is left alone without a label, so a label assigned later gets its text on the next
    // frame.
    if (!label) return;
    LastSpeed = value;
    label->SetText(std::to_string(std::abs(value)) + " mph");
}

void VehicleManager::UpdateDistanceLabel(const std::string& text) {
    Label* label = IngameTotalDriveDistanceLabel.Get();
    // As with the speed, the remembered text changes only together with the label.
    if (!label) return;
    LastDriveDistance = text;
    label->SetText(text + " miles");
}

// --- every physics step --------------------------------------------------------------------------

void VehicleManager::FixedUpdate() {
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    const Rigidbody* body = vehicle ? vehicle->SelfRigidbody.Get() : nullptr;
    if (!body) return;
    // Recorded on each physics step, so RestoreLastPlayerVelocities can give back the motion from
    // the latest step even after something else has changed the body. Without a body the earlier
    // values stay.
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
    // Mobile systems may end a paused app without a quit call, so the miles are stored at the
    // pause already.
    if (paused) SaveDriveDistance();
}

void VehicleManager::OnApplicationQuit() { SaveDriveDistance(); }

// --- flip, repair, reset -------------------------------------------------------------------------

void VehicleManager::FlipVehicle() {
    const VehicleData* vehicle = VehicleAt(ActiveVehicleId);
    // The vehicle is not turned here: the level is cleaned up and entered again, in that order. An
    // entry without a car or bike script is ignored.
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
    // With a rider linked, the whole respawn is left to it.
    if (RiderLink* rider = bike->Rider()) {
        rider->Respawn();
        return;
    }
    // note: without a rider the bike is only stood up where it is.
    Transform& t = bike->GetTransform();
    // Only the heading survives: angles of (30, 90, 80) become (0, 90, 0).
    t.SetRotation(Quaternion::Euler(0.0f, t.EulerAngles().y, 0.0f));
    bike->Crashed = false;
}

void VehicleManager::ResetVehicle(int id) {
    const VehicleData* vehicle = VehicleAt(id);
    if (VehicleHandler* car = vehicle ? vehicle->CarScript.Get() : nullptr) car->ResetVehicle();
}

// --- sirens --------------------------------------------------------------------------------------

namespace {

/// A bike's siren source seen as one of the car kit's sound slots, for the siren switch.
class AudioSourceSiren final : public CarSoundSlot {
public:
    // Keeps a plain reference, so the audio source must outlive the wrapper.
    explicit AudioSourceSiren(AudioSource& source) : source_(source) {}
    void Play() override { source_.Play(); }
    void Stop() override { source_.Stop(); }
    bool IsPlaying() const override { return source_.IsPlaying(); }
    void SetVolume(float volume) override { source_.SetVolume(volume); }
    void SetPitch(float pitch) override { source_.SetPitch(pitch); }

private:
    AudioSource& source_;
};

/// The siren sources of one vehicle: a bike's from its sound record, a car's from its audio.
/// Bike sources are wrapped in `wrappers`, which must outlive the returned record.
SirenSources SirenSourcesOf(const VehicleData& vehicle, std::deque<AudioSourceSiren>& wrappers) {
    SirenSources sources;
    if (const BikeControl* bike = vehicle.BikeScript.Get()) {
        auto wrap = [&wrappers](const Handle<AudioSource>& source) -> CarSoundSlot* {
            // A deque keeps pointers to its elements valid when more are appended. In a vector,
            // adding the second wrapper could move the first and leave its slot dangling. A
            // missing source becomes a null slot.
            if (AudioSource* s = source.Get()) return &wrappers.emplace_back(*s);
            return nullptr;
        };
        sources.Stinger = wrap(bike->BikeSounds.StingerSiren);
        sources.Wail = wrap(bike->BikeSounds.WailSiren);
        sources.Yelp = wrap(bike->BikeSounds.YelpSiren);
    } else if (const VehicleHandler* car = vehicle.CarScript.Get()) {
        if (const CarAudio* audio = car->Audio()) {
            // A car's sirens are sound slots already and need no wrapper.
            sources.Stinger = audio->StingerSiren;
            sources.Wail = audio->WailSiren;
            sources.Yelp = audio->YelpSiren;
        }
    }
    return sources;
}

}  // namespace

// Applies the type from the last change again, to whichever vehicle is active now.
void VehicleManager::ContinuePlaySiren() { ChangeSirenType(static_cast<int>(activeSiren)); }

void VehicleManager::NextSiren() {
    const VehicleData* vehicle = GetActiveVehicle();
    if (!vehicle) return;
    // Steps on from the vehicle's own siren type, not from activeSiren.
    ChangeSirenType(static_cast<int>(SirenSwitch::Next(vehicle->ActiveSirenType)));
}

bool VehicleManager::HasActiveVehicleGotSiren() {
    const VehicleData* vehicle = GetActiveVehicle();
    if (!vehicle) return false;
    // The wrappers only have to last until HasSiren has answered.
    std::deque<AudioSourceSiren> wrappers;
    return SirenSourcesOf(*vehicle, wrappers).HasSiren();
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
    // The range is checked before the cast to SirenTypes; a value such as -1 or 4 is logged and
    // leaves activeSiren unchanged.
    if (sirenType < 0 || sirenType > 3) {
        Log::Warning("Unknown siren type " + std::to_string(sirenType));
        return;
    }
    // Every sourcesOf call appends to this one deque, so slots fetched for one vehicle stay valid
    // while another's are fetched, until this method returns.
    std::deque<AudioSourceSiren> wrappers;
    auto sourcesOf = [&wrappers](const VehicleData& vehicle) { return SirenSourcesOf(vehicle, wrappers); };
    // note: the in-game siren label follows GetActiveVehicleSirenType by itself.
    activeSiren = SirenSwitch::ChangeSirenType(Vehicles, ActiveVehicleId, sourcesOf,
                                               static_cast<SirenTypes>(sirenType));
}

}  // namespace tr
