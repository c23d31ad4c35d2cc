#pragma once

#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Vector3.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"

namespace tr {

class AICarHandler;

/// One spawned traffic vehicle (also the record of a template, of which only `VehicleObj` is used):
/// its parts and the ground-following state of its surface alignment.
struct CarData {
    Handle<SceneObject> VehicleObj;
    Handle<tr::Rigidbody> VehicleRigidbody;
    /// Wheel objects spun while driving in the nearest mode.
    std::vector<Handle<SceneObject>> Wheels;
    Handle<AudioSource> HornAudio;
    Handle<AICarHandler> CarHandler;
    /// Copy of the lane record's speed fraction, refreshed each frame.
    float Speed = 0.0f;
    /// Seconds since the last ground ray hit.
    float TimeSinceLastValidRaycast = 0.0f;
    /// Ground normal of the last hit.
    Vector3 RaycastUpVector = Vector3::Up();
    /// Smoothed height of the vehicle, metres.
    float LastYPoint = 0.0f;
    /// Ground height of the last hit, metres.
    float RaycastYPoint = 0.0f;
    /// Height of the lane curve at the vehicle's place as last aligned, metres.
    float LastYBezierPos = 0.0f;
    /// Where the physics step moves the body to.
    Vector3 LastTargetPosition;
    /// True while the vehicle follows its lane; false while it is a free body after a hit.
    bool IsOnRoad = true;
    /// Half the vehicle's width, metres (from its collider box; 1 m without one).
    float HalfWidth = 1.0f;
    /// How far the vehicle has moved over to make way for the player's siren, metres, + to the
    /// right of its travel; 0 in the middle of its lane.
    float SirenShift = 0.0f;
    /// The side it moves to while making way (+1 right, −1 left), kept until it is back in the
    /// middle so that a weaving player does not swing it from edge to edge; 0 when centred.
    float SirenSide = 0.0f;

    CarData() = default;
    CarData(SceneObject* object, std::vector<Handle<SceneObject>> wheels, AudioSource* horn,
            tr::Rigidbody* body, AICarHandler* handler);
};

}  // namespace tr
