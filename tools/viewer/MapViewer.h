#pragma once

#include <optional>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/physics/PhysicsDebugDraw.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"
#include "platform/vehicle/CarController.h"
#include "tools/viewer/ViewerCameraPose.h"
#include "traffic/MapTrafficData.h"

namespace tr {

class Scene;

/// The world viewer (`--viewer --map N`): one generated map with a sun, sky and fog, a camera and
/// the car kit's test car. In fly mode WASD or the arrows move the camera, Q and E lower and raise
/// it, a held mouse button (or the right stick) turns it and shift goes faster; C switches to
/// driving the car (WASD/arrows or the pad's stick and triggers, space the handbrake, R puts it
/// back on its wheels) with a chase camera, and back. L shows the lanes, P the physics outlines.
/// The camera and the car wrap at the map edges, as the game's world does.
class MapViewer : public Component {
public:
    struct Setup {
        /// 0 (the city) or 1 (the towns and the mountain); other values build map 0.
        int MapIndex = 0;
        /// Where the fly camera starts; unset: high over the spawn point, looking across the map.
        std::optional<ViewerCameraPose> CameraPose;
        /// Start with the lane view, the physics outlines or the car driving (for screenshots).
        bool ShowLanes = false;
        bool ShowPhysics = false;
        bool StartDriving = false;
    };

    /// Fly speed, m/s, and the factor shift multiplies it by.
    static constexpr float kFlySpeed = 40.0f;
    static constexpr float kFastFactor = 6.0f;
    /// Degrees of turn per pixel of mouse movement, and per second of full stick.
    static constexpr float kMouseDegreesPerPixel = 0.15f;
    static constexpr float kStickDegreesPerSecond = 90.0f;
    /// Chase camera: distance behind and height above the car, metres.
    static constexpr float kChaseDistance = 7.5f;
    static constexpr float kChaseHeight = 2.8f;
    /// Lanes and physics outlines are drawn within this distance of the camera (or car), metres.
    static constexpr float kLaneRadius = 500.0f;
    static constexpr float kPhysicsRadius = 120.0f;
    /// Above this height the fog recedes by a metre per metre climbed (and half again at its far
    /// end), so that an overview still shows the ground, metres.
    static constexpr float kFogClearHeight = 60.0f;

    /// Builds the map, the light, the look, the camera and the car into `scene`, and the viewer
    /// object that runs them.
    static MapViewer& Build(Scene& scene, const Setup& setup);

    bool Driving() const { return driving_; }
    /// Switches between flying and driving; driving puts the car on the ground below the camera
    /// (on the spawn point when nothing is below it).
    void SetDriving(bool driving);
    bool LanesShown() const { return showLanes_; }
    void SetLanesShown(bool shown) { showLanes_ = shown; }
    /// Puts the fly camera at a pose.
    void SetCameraPose(const ViewerCameraPose& pose);
    ViewerCameraPose CameraPose() const;

    const MapTrafficData& Network() const { return network_; }
    bool NetworkValid() const { return networkValid_; }
    int MapIndex() const { return mapIndex_; }
    Camera* ViewCamera() const { return camera_.Get(); }
    CarController* Car() const { return car_.Get(); }
    SceneObject* SpawnPoint() const { return spawn_.Get(); }
    /// Lanes drawn in the last frame with the lane view on.
    int LanesDrawn() const { return lanesDrawn_; }

    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void Fly(float dt);
    void DriveInputs();
    void ChaseCamera(float dt);
    void WrapCar();
    void PlaceCar(const Vector3& near, float yawDegrees);
    void DrawDebug();
    void FitFog();

    int mapIndex_ = 0;
    MapTrafficData network_;
    bool networkValid_ = false;
    Handle<Camera> camera_;
    Handle<CarController> car_;
    Handle<SceneObject> spawn_;
    Vector3 flyPosition_;
    float yaw_ = 0.0f;
    float pitch_ = 0.0f;
    bool driving_ = false;
    bool driveOnStart_ = false;
    bool showLanes_ = false;
    bool mouseHeld_ = false;
    Vector2 lastMouse_;
    int lanesDrawn_ = 0;
    float fogStart_ = 0.0f;
    float fogEnd_ = 0.0f;
    std::vector<DebugLine> scratch_;
};

}  // namespace tr
