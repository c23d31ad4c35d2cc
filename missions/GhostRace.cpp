/*
 * Polls the mission manager's state once a frame and turns its changes into a recording and a
 * replay. Running starts a course, further Running frames sample the vehicle and move the ghost,
 * and the first frame in another state ends it. run_ fills up during the race and can reach the
 * disk after a win; best_ is read when the course starts. Both are timed by elapsed_, so recorded
 * and replayed poses share one clock.
 */
#include "missions/GhostRace.h"

#include "core/VehicleRegistry.h"
#include "missions/MissionManager.h"
#include "missions/MissionTrigger.h"
#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"

namespace tr {
namespace {

/// The body of the player's vehicle, whose pose a ghost follows.
Transform* PlayerBody() {
    const VehicleRegistry* vehicles = VehicleRegistry::Current();
    if (!vehicles) return nullptr;
    if (Rigidbody* body = vehicles->GetActiveVehicleParts().SelfRigidbody.Get())
        return &body->GetObject().GetTransform();
    return nullptr;
}

/// Copies every drawn part under `source` into `ghost`, placed as it sits relative to `source`,
/// painted with one translucent material.
void CopyLook(Transform& source, Transform& ghost, const std::shared_ptr<Material>& paint) {
    for (MeshRenderer* renderer : source.GetObject().GetComponentsInChildren<MeshRenderer>()) {
        // Parts hidden at this moment are left out, so the ghost keeps the look the vehicle had
        // when the course began.
        if (!renderer->GetMesh() || !renderer->GetObject().ActiveInHierarchy()) continue;
        Transform& part = renderer->GetObject().GetTransform();
        SceneObject& copy = CreateObject("GhostPart", &ghost);
        // The copies are direct children of the ghost however deep the original part sits, so its
        // pose is taken relative to `source` and not to its own parent.
        copy.GetTransform().SetLocalPosition(source.InverseTransformPoint(part.Position()));
        copy.GetTransform().SetLocalRotation(Quaternion::Inverse(source.Rotation()) * part.Rotation());
        copy.GetTransform().SetLocalScale(part.LossyScale());
        auto& drawn = copy.AddComponent<MeshRenderer>(renderer->GetMesh(), paint);
        // Every material slot gets the same paint: three slots give three entries, and a renderer
        // without materials still gets one.
        drawn.SetMaterials(std::vector<std::shared_ptr<Material>>(
            std::max<std::size_t>(renderer->Materials().size(), 1), paint));
    }
}

}  // namespace

void GhostRace::Update() {
    TR_PROFILE_SCOPE("GhostRace");
    const MissionManager* missions = MissionManager::Instance.Get();
    const MissionState state = missions ? missions->State() : MissionState::Idle;
    if (!racing_) {
        if (state == MissionState::Running) BeginCourse();
        return;
    }
    if (state == MissionState::Running) {
        RecordAndPlay();
    } else {
        FinishCourse(state == MissionState::Won);
    }
}

void GhostRace::OnDestroy() { HideGhost(); }

void GhostRace::BeginCourse() {
    const MissionManager* missions = MissionManager::Instance.Get();
    const MissionTrigger* trigger = missions ? missions->CurrentTrigger() : nullptr;
    // For other mission types racing_ stays false, so Update comes back here each frame while such
    // a mission runs.
    if (!trigger || (trigger->missionType != 0 && trigger->missionType != 3)) return;
    racing_ = true;
    course_ = GhostTrack::CourseKey(trigger->missionType, trigger->missionName);
    elapsed_ = 0.0f;
    nextSample_ = 0.0f;
    run_ = GhostTrack{};
    run_.course = course_;
    hasBest_ = GhostTrack::Load(Folder(), course_, best_);
    if (hasBest_ && Prefs::GetInt(kGhostsPref, 1) != 0) ShowGhost();
    RecordAndPlay();
}

void GhostRace::RecordAndPlay() {
    Transform* body = PlayerBody();
    // Sample n stands for n / kSampleRate seconds, as PoseAt assumes, so the due time moves on by
    // a fixed 0.1 s instead of restarting from elapsed_.
    if (body && elapsed_ >= nextSample_) {
        if (run_.samples.size() < GhostTrack::kMaxSamples)
            run_.samples.push_back({body->Position(), body->Rotation()});
        nextSample_ += 1.0f / GhostTrack::kSampleRate;
    }
    if (SceneObject* ghost = ghost_.Get()) {
        const GhostSample pose = best_.PoseAt(elapsed_);
        ghost->GetTransform().SetPositionAndRotation(pose.position, pose.rotation);
    }
    elapsed_ += Time::DeltaTime();
}

void GhostRace::FinishCourse(bool won) {
    racing_ = false;
    HideGhost();
    // One sample gives no movement to replay, and a run that filled the buffer may lack its end.
    if (!won || run_.samples.size() < 2 || run_.samples.size() >= GhostTrack::kMaxSamples) return;
    run_.seconds = elapsed_;
    // An equal time keeps the older ghost.
    if (hasBest_ && best_.seconds <= run_.seconds) return;
    if (run_.Store(Folder()))
        Log::Infof("Ghost: the {:.2f} s run on {} is the course's new ghost", run_.seconds, course_);
}

std::filesystem::path GhostRace::Folder() const {
    return dataFolder.empty() ? DataPaths::DataDir() : dataFolder;
}

void GhostRace::ShowGhost() {
    Transform* body = PlayerBody();
    if (!body) return;
    SceneObject& ghost = CreateObject("Ghost");
    auto paint = Material::Create("Ghost", Color(0.55f, 0.85f, 1.0f, kGhostAlpha), false);
    paint->transparent = true;
    CopyLook(*body, ghost.GetTransform(), paint);
    ghost_ = &ghost;
}

void GhostRace::HideGhost() {
    if (SceneObject* ghost = ghost_.Get()) Destroy(ghost);
    ghost_.Reset();
}

}  // namespace tr
