#include "content/demo/MissionShowcase.h"

#include <memory>
#include <string>
#include <vector>

#include "content/scenes/GameScene.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/PoliceLivery.h"
#include "content/vehicles/SirenLightTiming.h"
#include "core/GameManager.h"
#include "core/ScreenManager.h"
#include "core/VehicleRegistry.h"
#include "missions/MissionManager.h"
#include "missions/MissionTrigger.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "riding/FuelManager.h"
#include "riding/RefuelingButton.h"
#include "riding/SirenHandler.h"

namespace tr {
namespace {

/// The showcase's player vehicle: the moved motorbike, registered as the vehicle list.
class ShowcaseVehicles : public Component, public VehicleRegistry {
public:
    PlayerVehicleParts parts;
    // What GetSpeed reports. It doesn't follow the bike's movement: it stays 0 until Tour sets it
    // for the speed check.
    float speed = 0.0f;

    void Awake() override { Register(*this, *this); }
    int VehicleCount() const override { return 1; }
    int GetActiveVehicleId() const override { return 0; }
    // Only id 0 exists; any other id gets empty parts.
    PlayerVehicleParts GetVehicleParts(int id) const override {
        return id == 0 ? parts : PlayerVehicleParts{};
    }
    // The single bike can't be swapped, saved, repaired or respawned, so the requests below do
    // nothing and the queries give fixed answers.
    void OnVehicleChanged(int) override {}
    bool CanUseVehicle(int) override { return true; }
    void LoadSavedVehicleSelection() override {}
    void SaveDriveDistance() override {}
    void FlipVehicle() override {}
    void RepairVehicle() override {}
    void RespawnRider(int) override {}
    void ResetVehicle(int) override {}
    void ContinuePlaySiren() override {}
    void NextSiren() override {}
    bool HasActiveVehicleGotSiren() override { return true; }
    void ChangeSirenType(int) override {}
    int GetActiveVehicleSirenType() const override { return 1; }
    float GetSpeed() const override { return speed; }
    float GetTotalDriveDistance() const override { return 0.0f; }
    float GetTotalDriveDistanceSession() const override { return 0.0f; }
};

/// Moves the bike through the tour and keeps the camera behind it.
class ShowcaseDirector : public Component {
public:
    Handle<SceneObject> bike;
    Handle<ShowcaseVehicles> vehicles;

    void Start() override { StartRoutine(Tour()); }
    void LateUpdate() override { FollowWithCamera(); }

private:
    static void Step(const char* name) {
        Log::Infof("Mission showcase: {} at frame {}", name, Time::FrameCount());
    }
    MissionManager* Missions() const { return MissionManager::Instance.Get(); }
    bool Ingame() const {
        const ScreenManager* screens = ScreenManager::Instance.Get();
        return screens && screens->IsIngame();
    }
    // Returns the first point of the kind that isn't cooling down, or null when there is no
    // mission manager, no group of points or no match. Callers skip that stop of the tour on null.
    MissionTrigger* PointOf(int kind) const {
        const MissionManager* missions = Missions();
        const SceneObject* group = missions ? missions->missionsPrefabBig.Get() : nullptr;
        if (!group) return nullptr;
        for (MissionTrigger* trigger : group->GetComponentsInChildren<MissionTrigger>(true))
            if (trigger->missionType == kind && !trigger->coolDown) return trigger;
        return nullptr;
    }
    void Place(const Vector3& position, const Quaternion& rotation) {
        if (SceneObject* b = bike.Get()) b->GetTransform().SetPositionAndRotation(position, rotation);
    }

    /// Rides from 30 m before `target` to it at 15 m/s (the bike stands in for the rider).
    Routine RideTo(Vector3 target, Quaternion heading, float seconds) {
        // The run-up depends on the duration: 22.5 m for a ride of 1.5 s, 15 m for one of 1 s.
        const Vector3 from = target - heading * Vector3::Forward() * (15.0f * seconds);
        // note: riding into a mission point opens its card and pauses the game; the bike stops there.
        for (float t = 0.0f; t < seconds; t += Time::UnscaledDeltaTime()) {
            const GameManager* game = GameManager::Instance.Get();
            // Returning here also skips the final placement and the wait, so the caller goes on at
            // once with the bike short of the target.
            if (game && game->IsPaused) co_return;
            Place(Vector3::Lerp(from, target, t / seconds), heading);
            co_await WaitFrame();
        }
        // Inside the loop t / seconds stays below 1, so this last step is what puts the bike
        // exactly on the target. It then rests there for three frames before the caller goes on.
        Place(target, heading);
        co_await WaitFrames(3);
    }

    Routine Tour();
    Routine OfferEachCard();
    /// The camera looks at the bike from its side instead of chasing it.
    bool sideView_ = false;
    Routine PlayCourse(int kind, bool win);

    void FollowWithCamera() {
        Camera* camera = Camera::Main();
        const SceneObject* b = bike.Get();
        if (!camera || !b) return;
        const Transform& at = b->GetTransform();
        Transform& eye = camera->GetTransform();
        // Side view: 3.2 m to the right, 1.2 m back and 1.6 m up, aimed at 1.1 m above the bike's
        // origin.
        if (sideView_) {
            eye.SetPosition(at.Position() + at.Right() * 3.2f - at.Forward() * 1.2f +
                            Vector3{0.0f, 1.6f, 0.0f});
            eye.LookAt(at.Position() + Vector3{0.0f, 1.1f, 0.0f});
            return;
        }
        // Chase view: 7.5 m behind and 2.8 m up, aimed 6 m ahead of the bike so that the road and
        // the next point are in the picture.
        eye.SetPosition(at.Position() - at.Forward() * 7.5f + Vector3{0.0f, 2.8f, 0.0f});
        eye.LookAt(at.Position() + at.Forward() * 6.0f + Vector3{0.0f, 1.0f, 0.0f});
    }
};

Routine ShowcaseDirector::Tour() {
    if (GameManager* game = GameManager::Instance.Get()) {
        // Nobody is there to answer the consent question, so the tour passes it before it waits
        // for the game to begin.
        if (game->IsWaitingForConsent()) game->ContinueAfterConsent();
    }
    auto ingame = [this] { return Ingame(); };
    co_await WaitUntil(ingame);
    Step("riding");
    if (GameManager* game = GameManager::Instance.Get()) game->IsAndroidTVBuild = false;
    if (FuelManager* fuel = FuelManager::Instance.Get()) fuel->OnMission(false);
    // The police bike from its side, its light bar flashing, on the road before the first point.
    if (const MissionTrigger* first = PointOf(0)) {
        const Transform& at = first->GetTransform();
        // 60 m short of the point, well outside the 22.5 m run-up used later, so the bike can be
        // shown before any card opens.
        Place(at.Position() - at.Forward() * 60.0f + Vector3{0.0f, 0.2f, 0.0f}, at.Rotation());
    }
    sideView_ = true;
    // Waits around cards and panels use real seconds, because a paused game would hold up a wait
    // in game time.
    co_await WaitRealSeconds(0.5f);
    Step("police bike");
    co_await WaitRealSeconds(1.0f);
    sideView_ = false;
    co_await OfferEachCard();
    co_await PlayCourse(3, true);
    co_await PlayCourse(2, false);
    // A missed speed check: ridden 10 mph too slow.
    if (MissionTrigger* check = PointOf(1)) {
        // Set before the ride, so that the low speed is already reported when the bike reaches the
        // point. A check at 60 sees 50.
        vehicles->speed = static_cast<float>(check->speedKph) - 10.0f;
        const Transform& at = check->GetTransform();
        co_await RideTo(at.Position() + Vector3{0.0f, 0.2f, 0.0f}, at.Rotation(), 1.5f);
        Step("speed check missed");
        co_await WaitSeconds(1.0f);
        Step("speed check needed speed");
        co_await WaitSeconds(4.0f);
    }
    // The tank runs dry and is filled up again.
    if (FuelManager* fuel = FuelManager::Instance.Get()) fuel->DrainFuel(fuel->RemainingFuel);
    // Exactly the remaining fuel was drained, so the tank is empty whatever was left after the
    // courses.
    Step("out of fuel");
    co_await WaitRealSeconds(5.5f);
    Step("refuel ready");
    if (RefuelingButton* refuel = RefuelingButton::Instance.Get()) refuel->RefuelButtonClick();
    co_await WaitRealSeconds(1.0f);
    Step("tour done");
}

// Kind 1, the speed check, isn't in the list; Tour rides that one itself.
Routine ShowcaseDirector::OfferEachCard() {
    for (int kind : {0, 2, 3}) {
        MissionTrigger* point = PointOf(kind);
        if (!point) continue;
        const Transform& at = point->GetTransform();
        co_await RideTo(at.Position() + Vector3{0.0f, 0.2f, 0.0f}, at.Rotation(), 1.5f);
        // The joined string is a temporary that lives until the end of this statement, long enough
        // because Step logs it before returning.
        Step((std::string("card ") + MissionTrigger::KindName(kind)).c_str());
        co_await WaitRealSeconds(1.5f);
        // The card has to be closed before the next ride: RideTo gives up on its first frame while
        // the game is paused.
        if (MissionManager* missions = Missions()) missions->DeclineMission();
        // Out of the point again before the next one (off and on: its contacts end at once).
        if (SceneObject* b = bike.Get()) b->SetActive(false);
        Place(at.Position() - at.Forward() * 40.0f, at.Rotation());
        if (SceneObject* b = bike.Get()) b->SetActive(true);
        co_await WaitRealSeconds(0.5f);
    }
}

// Rides one course from its card to its end panel. The win flag only picks the name of the logged
// step; the result itself comes from the mission manager.
Routine ShowcaseDirector::PlayCourse(int kind, bool win) {
    MissionTrigger* point = PointOf(kind);
    MissionManager* missions = Missions();
    if (!point || !missions) co_return;
    const Transform& at = point->GetTransform();
    co_await RideTo(at.Position() + Vector3{0.0f, 0.2f, 0.0f}, at.Rotation(), 1.0f);
    missions->AcceptMission();
    auto counting = [missions] { return missions->crtnStart; };
    // First wait for the countdown to begin, then for it to end. Waiting only for the end could
    // succeed at once, before the countdown had started.
    co_await WaitUntil(counting);
    Step("countdown 3");
    co_await WaitSeconds(1.2f);
    Step("countdown 2");
    auto counted = [missions] { return !missions->crtnStart; };
    co_await WaitUntil(counted);
    Step("course running");
    // Gates are found by name, "Checkpoint 1", "Checkpoint 2" and so on. The loop ends when the
    // mission stops running or no gate has the next number, so the course length needn't be known.
    for (int c = 1; missions->State() == MissionState::Running; ++c) {
        SceneObject* course = point->spawnedLevel.Get();
        SceneObject* gate = course ? course->FindChild("Checkpoint " + std::to_string(c)) : nullptr;
        if (!gate) break;
        const Transform& g = gate->GetTransform();
        const Quaternion heading = g.Rotation();
        // Only the first gate gets this still view. The ride after it starts again from 15 m
        // before the gate.
        if (c == 1) {
            // The gate ahead, seen from 30 m before it.
            Place(g.Position() - heading * Vector3::Forward() * 30.0f + Vector3{0.0f, 0.3f, 0.0f}, heading);
            co_await WaitRealSeconds(0.5f);
            Step("checkpoint ahead");
            co_await WaitRealSeconds(0.5f);
        }
        // Target and heading are passed by value, so the ride needs nothing more from the gate
        // once it has begun.
        co_await RideTo(g.Position() + Vector3{0.0f, 0.3f, 0.0f}, heading, 1.0f);
    }
    Step(win ? "win panel" : "fail panel");
    co_await WaitRealSeconds(2.0f);
    missions->ExitFromMission();
    co_await WaitRealSeconds(1.0f);
}

/// The police light bar of `root` flashing with its lights' timings, the stinger playing.
void SwitchOnSiren(SceneObject& root) {
    // Without a livery or a light bar the bike is left as it is.
    PoliceLivery* livery = root.GetComponentInChildren<PoliceLivery>(true);
    SceneObject* bar = livery ? livery->siren.Get() : nullptr;
    if (!bar) return;
    livery->ApplyPolice();
    bar->SetActive(true);
    SirenHandler& lights = bar->AddComponent<SirenHandler>();
    // The five lists run in parallel: entry i in each belongs to the same light, so they must grow
    // together.
    for (SirenLightTiming* timing : bar->GetComponentsInChildren<SirenLightTiming>(true)) {
        lights.SirenLights.emplace_back(&timing->GetObject());
        lights.SirenTimingsStart.push_back(timing->start);
        lights.SirenTimingsEnd.push_back(timing->end);
        lights.SirenTimingsWait.push_back(timing->wait);
        lights.SirenCounters.push_back(0.0f);
    }
    // Switched on only after the lists are filled, so the handler starts with its full set of
    // lights.
    lights.SetSirenState(true);
    if (SceneObject* stinger = bar->FindChild("StingerSiren")) {
        if (AudioSource* source = stinger->GetComponent<AudioSource>()) source->Play();
    }
}

}  // namespace

void BuildMissionShowcase(Scene& scene) {
    BuildGameScene(scene);
    if (GameManager* game = GameManager::Instance.Get()) {
        game->AlwaysAskVehicleSelection = false;
        // why: the level entry's interstitial would cover the window; the TV build skips it. Once
        // riding, the tour is the phone build again (fuel gauge shown).
        game->IsAndroidTVBuild = true;
    }
    const std::vector<PlayerVehicleEntry> catalog =
        PlayerVehicleCatalog::Build(std::make_shared<SoundBank>());
    // Takes the first catalogue entry, so the catalogue must not be empty. The bike waits 500 m
    // below the origin until Tour places it on the road.
    SceneObject& bike =
        Instantiate(catalog.front().recipe, Vector3{0.0f, -500.0f, 0.0f}, Quaternion::Identity());
    bike.SetTag("Player");
    // A kinematic body isn't pulled by gravity or pushed by contacts, so the bike stays where the
    // director puts it.
    if (Rigidbody* body = bike.GetComponent<Rigidbody>()) body->SetKinematic(true);
    SwitchOnSiren(bike);

    SceneObject& object = scene.Create("Showcase");
    // The object is inactive while its fields are filled and is switched on last, so that the
    // components don't start with empty handles.
    object.SetActive(false);
    ShowcaseVehicles& vehicles = object.AddComponent<ShowcaseVehicles>();
    vehicles.parts.Container = &bike;
    vehicles.parts.Bike = &bike;
    vehicles.parts.SelfRigidbody = bike.GetComponent<Rigidbody>();
    vehicles.parts.Camera3rdPersonTransform = &bike;
    ShowcaseDirector& director = object.AddComponent<ShowcaseDirector>();
    director.bike = &bike;
    director.vehicles = &vehicles;
    object.SetActive(true);
}

}  // namespace tr
