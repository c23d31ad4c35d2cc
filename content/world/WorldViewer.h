#pragma once

#include "platform/scene/Component.h"
#include "traffic/MapTrafficData.h"

namespace tr {

class Scene;

/// The world viewer (`torusrider --viewer --map N`): a camera that flies over a generated map.
/// W/S/A/D move, Q/E sink and climb, the arrow keys turn and tilt, Shift goes ten times faster, L
/// shows the lanes near the camera as lines (green: ordinary, yellow: waits at a crossing, cyan:
/// free turn). Flying over an edge carries the camera to the other side, as the game does.
class WorldViewer : public Component {
public:
    /// Metres per second at normal speed.
    float flySpeed = 40.0f;
    /// Degrees per second.
    float turnSpeed = 60.0f;
    /// Lanes whose start lies within this distance are drawn, metres.
    float laneDrawDistance = 400.0f;
    bool showLanes = false;
    /// The network drawn with L (owned by the scene builder's result).
    const MapTrafficData* network = nullptr;

    void Update() override;

    /// Builds the viewer scene: both maps with map `mapIndex` active, sun, sky and fog, and the
    /// flying camera above that map's spawn point looking at it.
    static void BuildScene(Scene& scene, int mapIndex);

private:
    void DrawLanes() const;
    float heading_ = 0.0f;
    float pitch_ = 30.0f;
    bool initialised_ = false;
};

}  // namespace tr
