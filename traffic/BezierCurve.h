#pragma once

#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace tr {

/// An authoring path made of cubic segments. Segment k uses `Points[3k] ... Points[3k + 3]`;
/// neighbouring segments share their end points. No run-time system queries it.
class BezierCurve : public Component {
public:
    /// Positions in metres, local to the component's object.
    std::vector<Vector3> Points;

    // Display settings for the editing tools.
    bool ScriptDisabled = false;
    bool IsPlayerPath = false;
    int DisplayMargin = 5;
    int DisplayCenter = 5;
    bool DrawLinkLines = false;
    float OpacityOfHidden = 0.25f;

    /// `Points[i]`; the zero vector (and an error line) for an index outside the list.
    Vector3 GetPointPos(int i) const;
    /// True when segment `StartingPoint` (not the first) has both control points at the zero
    /// vector: the path jumps there instead of curving.
    bool IsTeleportPoint(int StartingPoint) const;
    /// Point of segment `StartingPoint` at t (clamped to 0..1), plus the object's world position
    /// when `InWorldSpace` is set. Zero vector and an error line when the segment does not exist.
    Vector3 GetPoint(float t, int StartingPoint, bool InWorldSpace) const;
    /// Sampled length of segment `StartingPoint`, metres; 0 when it does not exist.
    float GetLength(int StartingPoint, int Accuracy) const;
    /// Derivative of segment `StartingPoint` at t; zero vector when it does not exist.
    Vector3 GetVelocity(float t, int StartingPoint) const;
    /// Look rotation along segment `StartingPoint` at t; identity where the derivative is zero.
    Quaternion GetDirection(float t, int StartingPoint) const;

private:
    /// True when segment k has its four points; logs the error otherwise.
    bool HasSegment(int k) const;
};

}  // namespace tr
