/*
 * Scales the turn by the frame's time, so the speed doesn't depend on frame rate.
 */
#include "content/demo/Spinner.h"

#include "platform/core/Time.h"
#include "platform/scene/Transform.h"

namespace tr {

void Spinner::Update() { GetTransform().Rotate(axis, degreesPerSecond * Time::DeltaTime(), Space::Self); }

}  // namespace tr
