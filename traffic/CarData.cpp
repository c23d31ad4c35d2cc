/*
 * Fills the record of a vehicle with its parts; the motion fields keep their header defaults, so
 * it starts on its lane.
 */
#include "traffic/CarData.h"

#include "traffic/AICarHandler.h"

namespace tr {

CarData::CarData(SceneObject* object, std::vector<Handle<SceneObject>> wheels, AudioSource* horn,
                 tr::Rigidbody* body, AICarHandler* handler)
    : VehicleObj(object),
      VehicleRigidbody(body),
      Wheels(std::move(wheels)),
      HornAudio(horn),
      CarHandler(handler) {}

}  // namespace tr
