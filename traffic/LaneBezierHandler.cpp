#include "traffic/LaneBezierHandler.h"

#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Scene.h"
#include "traffic/Bezier.h"

namespace tr {

namespace {

RoadSurfaceProbe& SharedProbe() {
    static RoadSurfaceProbe probe;
    return probe;
}

}  // namespace

void LaneBezierHandler::Start() { UpdateCachedPoints(); }

Vector3 LaneBezierHandler::GetPoint(int i) const {
    if (i < 0 || i >= static_cast<int>(CachedPoints.size())) {
        Log::Errorf("LaneBezierHandler.GetPoint: point {} of {} does not exist (0 to 3)", i,
                    GetObject().Name());
        return Vector3::Zero();
    }
    return CachedPoints[static_cast<std::size_t>(i)];
}

void LaneBezierHandler::SetPoint(int i, const Vector3& position) {
    SceneObject* target = nullptr;
    switch (i) {
        case 0:
            target = &GetObject();
            break;
        case 1:
            target = !BezierPoints.empty() ? BezierPoints[0].Get() : nullptr;
            break;
        case 2:
            target = BezierPoints.size() >= 2 ? BezierPoints[1].Get() : nullptr;
            break;
        case 3:
            target = EndPoint.Get();
            break;
        default:
            break;
    }
    if (target) target->GetTransform().SetPosition(position);
    UpdateCachedPoints();
}

int LaneBezierHandler::CurvePointCount() const {
    return BezierPoints.size() >= 2 ? 2 : static_cast<int>(BezierPoints.size());
}

bool LaneBezierHandler::ControlPointObjects(std::array<SceneObject*, kMaxBezierPoints>& outPoints) const {
    outPoints.fill(nullptr);
    for (int k = 0; k < CurvePointCount(); ++k) {
        outPoints[static_cast<std::size_t>(k)] = BezierPoints[static_cast<std::size_t>(k)].Get();
        if (!outPoints[static_cast<std::size_t>(k)]) return false;
    }
    return true;
}

void LaneBezierHandler::UpdateCachedPoints() {
    SceneObject* end = EndPoint.Get();
    if (!IsStartPoint || !end) return;
    std::array<SceneObject*, kMaxBezierPoints> controls{};
    if (!ControlPointObjects(controls)) {
        // why: a curve pulled towards the origin by a missing control point would send traffic
        // across the map; the stored points are the better guess.
        Log::Warningf("LaneBezierHandler: a control point of {} is gone; its stored points are kept",
                      GetObject().Name());
        return;
    }
    CachedPoints[0] = GetTransform().Position();
    CachedPoints[1] = controls[0] ? controls[0]->GetTransform().Position() : Vector3::Zero();
    CachedPoints[2] = controls[1] ? controls[1]->GetTransform().Position() : Vector3::Zero();
    CachedPoints[3] = end->GetTransform().Position();
}

Vector3 LaneBezierHandler::GetPosition(float t, bool UseBezierCurve) const {
    if (t == 0.0f) return CachedPoints[0];
    if (t == 1.0f) return CachedPoints[3];
    if (UseBezierCurve) {
        const int count = CurvePointCount();
        if (count >= 2)
            return Bezier::GetPoint(CachedPoints[0], CachedPoints[1], CachedPoints[2], CachedPoints[3], t);
        if (count == 1) return Bezier::GetPoint(CachedPoints[0], CachedPoints[1], CachedPoints[3], t);
    }
    return Vector3::LerpUnclamped(CachedPoints[0], CachedPoints[3], t);
}

float LaneBezierHandler::GetLength(int Accuracy) {
    if (CachedLength > 0.0f) return CachedLength;
    CachedLength = MeasureLength(Accuracy);
    return CachedLength;
}

float LaneBezierHandler::MeasureLength(int Accuracy) const {
    const int count = CurvePointCount();
    if (count >= 2) {
        return Bezier::GetLength(CachedPoints[0], CachedPoints[1], CachedPoints[2], CachedPoints[3],
                                 Accuracy);
    }
    if (count == 1) return Bezier::GetLength(CachedPoints[0], CachedPoints[1], CachedPoints[3], Accuracy);
    return Vector3::Distance(CachedPoints[0], CachedPoints[3]);
}

Vector3 LaneBezierHandler::GetVelocity(float t) const {
    const int count = CurvePointCount();
    if (count >= 2) {
        return Bezier::GetFirstDerivative(CachedPoints[0], CachedPoints[1], CachedPoints[2], CachedPoints[3],
                                          t);
    }
    if (count == 1) return Bezier::GetFirstDerivative(CachedPoints[0], CachedPoints[1], CachedPoints[3], t);
    return CachedPoints[3] - CachedPoints[0];
}

Vector3 LaneBezierHandler::TravelDirection(float t) const {
    const Vector3 along = GetVelocity(t);
    // note: a control point on top of an end point gives a zero tangent there; the chord is the
    // direction a vehicle actually heads in.
    if (along.SqrMagnitude() > 1e-8f) return along.Normalized();
    return (CachedPoints[3] - CachedPoints[0]).Normalized();
}

const Quaternion& LaneBezierHandler::GetDirection(float t) const {
    // note: RoundToInt sends halves to the even neighbour (t = 0.5 reads the entry for 0.4) and NaN
    // to 0, so any t gives an index in 0..5.
    const int index = Mathf::RoundToInt(Mathf::Clamp(t, 0.0f, 1.0f) * 5.0f);
    return CachedDir[static_cast<std::size_t>(Mathf::Clamp(index, 0, 5))];
}

// --- authoring ---------------------------------------------------------------------------------

void LaneBezierHandler::SetRoadSurfaceProbe(RoadSurfaceProbe probe) { SharedProbe() = std::move(probe); }

const RoadSurfaceProbe& LaneBezierHandler::GetRoadSurfaceProbe() { return SharedProbe(); }

void LaneBezierHandler::SnapPointsToRoadSurface() { SnapPointsToRoadSurface(SharedProbe()); }

void LaneBezierHandler::SnapPointsToRoadSurface(const RoadSurfaceProbe& probe) {
    if (!probe) {
        Log::Warningf(
            "SnapPointsToRoadSurface: no physics world to cast against; the points of {} stay "
            "where they are",
            GetObject().Name());
        return;
    }
    const LayerMask roadMask = Layers::GetMask({"Road"});
    if (roadMask == 0) {
        Log::Error("SnapPointsToRoadSurface: no layer is named \"Road\"; nothing snapped");
        return;
    }
    // note: the start point goes first because the other points are its children and move with it.
    SnapPoint(GetObject(), probe, roadMask);
    if (SceneObject* end = EndPoint.Get()) SnapPoint(*end, probe, roadMask);
    if (BezierPoints.size() >= 2) {
        if (SceneObject* second = BezierPoints[1].Get()) SnapPoint(*second, probe, roadMask);
    }
    if (!BezierPoints.empty()) {
        if (SceneObject* first = BezierPoints[0].Get()) SnapPoint(*first, probe, roadMask);
    }
    UpdateCachedPoints();
}

void LaneBezierHandler::SnapPoint(SceneObject& point, const RoadSurfaceProbe& probe, LayerMask roadMask) {
    Transform& transform = point.GetTransform();
    const Vector3 origin = transform.Position() + Vector3::Up() * kSnapRayHeight;
    if (const std::optional<Vector3> hit = probe(origin, Vector3::Down(), kSnapRayLength, roadMask)) {
        transform.SetPosition(*hit);
        Log::Info(point.Name() + " snapped to road surface!");
    } else {
        Log::Warning("Could not find any valid surfaces below " + point.Name() + " to snap to!");
    }
}

void LaneBezierHandler::AddBezierPoint() {
    const std::size_t index = BezierPoints.size();
    if (index >= static_cast<std::size_t>(kMaxBezierPoints)) {
        Log::Warningf("AddBezierPoint: {} already has {} control points, the most a lane can use",
                      GetObject().Name(), kMaxBezierPoints);
        return;
    }
    // why: the new point is placed on the curve as it is now (the chord for the first point, the
    // quadratic for the second). Evaluating with the grown, still empty slot would read a zero
    // control point and pull the new point towards the world origin.
    UpdateCachedPoints();
    const Vector3 position = GetPosition(static_cast<float>(index + 1) * 0.333f, true);
    SceneObject& point = GetObject().GetScene().Create("Bezier " + std::to_string(index), &GetTransform());
    point.GetTransform().SetPosition(position);
    BezierPoints.emplace_back(&point);
    UpdateCachedPoints();
}

void LaneBezierHandler::RemoveBezierPoint(int PointID) {
    if (PointID < 0 || PointID >= static_cast<int>(BezierPoints.size())) {
        Log::Warningf("RemoveBezierPoint: {} has no control point {}", GetObject().Name(), PointID);
        return;
    }
    const auto slot = BezierPoints.begin() + PointID;
    // note: the scene removes destroyed objects at the end of the frame; the point leaves the curve
    // at once because its slot goes now.
    if (SceneObject* point = slot->Get()) point->GetScene().Destroy(*point);
    BezierPoints.erase(slot);
    UpdateCachedPoints();
}

void LaneBezierHandler::SwapStartAndEndPositions() {
    SceneObject* end = EndPoint.Get();
    if (!end) {
        Log::Warningf("SwapStartAndEndPositions: {} has no end point", GetObject().Name());
        return;
    }
    // The end and control points hang under the start point; lift them off so that moving the start
    // does not carry them, then hang them back where they were.
    std::vector<std::pair<Transform*, Transform*>> lifted;
    auto lift = [&](SceneObject* point) {
        if (!point) return;
        lifted.emplace_back(&point->GetTransform(), point->GetTransform().Parent());
        point->GetTransform().SetParent(nullptr, true);
    };
    lift(end);
    for (const Handle<SceneObject>& control : BezierPoints)
        lift(control.Get());

    Transform& start = GetTransform();
    const Vector3 startPosition = start.Position();
    start.SetPosition(end->GetTransform().Position());
    end->GetTransform().SetPosition(startPosition);

    for (auto& [point, parent] : lifted)
        point->SetParent(parent, true);
    UpdateCachedPoints();
}

void LaneBezierHandler::BakeStoredCurveData(int Accuracy) {
    UpdateCachedPoints();
    CachedLength = 0.0f;
    GetLength(Accuracy);
    for (std::size_t i = 0; i < CachedDir.size(); ++i)
        CachedDir[i] = Quaternion::LookRotation(TravelDirection(static_cast<float>(i) / 5.0f));
}

}  // namespace tr
