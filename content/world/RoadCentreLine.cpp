/*
 * Evaluates a road's centre line with the curve its control count selects; control slots beyond
 * that count are not read, and counts above two act as two.
 */
#include "content/world/RoadCentreLine.h"

#include "traffic/Bezier.h"

namespace tr {

Vector3 RoadCentrePoint(const RoadBlueprint& road, float t) {
    if (road.CentreControlCount >= 2)
        return Bezier::GetPoint(road.CentreStart, road.CentreControls[0], road.CentreControls[1],
                                road.CentreEnd, t);
    if (road.CentreControlCount == 1)
        return Bezier::GetPoint(road.CentreStart, road.CentreControls[0], road.CentreEnd, t);
    return Vector3::LerpUnclamped(road.CentreStart, road.CentreEnd, t);
}

}  // namespace tr
