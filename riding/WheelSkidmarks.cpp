/*
 * Turns the wheel's slip into marks, one physics step at a time. lastIndex_ carries the previous
 * mark into the next call so that marks join into a strip; lost contact, too little slip or
 * disabling resets it to -1, which starts a new one.
 */
#include "riding/WheelSkidmarks.h"

#include "platform/core/Mathf.h"
#include "platform/core/Profile.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/SkidMarks.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {
constexpr const char* kMarksObject = "Skidmarks";
}

void WheelSkidmarks::OnDisable() { lastIndex_ = -1; }

SkidMarks* WheelSkidmarks::Marks() {
    if (marks_) return marks_.Get();
    Scene& scene = GetObject().GetScene();
    // Looking the holder up by name lets all wheels of the scene share one object.
    SceneObject* holder = scene.Find(kMarksObject);
    if (!holder) holder = &scene.Create(kMarksObject);
    SkidMarks* marks = holder->GetComponent<SkidMarks>();
    if (!marks) marks = &holder->AddComponent<SkidMarks>();
    marks_ = marks;
    return marks;
}

void WheelSkidmarks::FixedUpdate() {
    TR_PROFILE_SCOPE("WheelSkidmarks.FixedUpdate");
    const WheelCollider* wheel = GetObject().GetComponent<WheelCollider>();
    WheelHit hit;
    if (!wheel || !wheel->GetGroundHit(hit)) {
        lastIndex_ = -1;
        return;
    }
    const float side = Mathf::Abs(hit.sidewaysSlip) - minSideSlip;
    const float forward = Mathf::Abs(hit.forwardSlip) - minForwardSlip;
    // The stronger excess wins, with the sideways one doubled: at the default thresholds, slips of
    // 0.35 sideways and 0.5 forward give max(0.4, 0.2) = 0.4.
    const float intensity = Mathf::Clamp01(Mathf::Max(side * 2.0f, forward));
    if (intensity <= 0.0f) {
        lastIndex_ = -1;
        return;
    }
    if (SkidMarks* marks = Marks())
        lastIndex_ = marks->AddSkidMark(hit.point, hit.normal, intensity, lastIndex_);
}

}  // namespace tr
