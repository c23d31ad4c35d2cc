/*
 * Start launches a coroutine that sleeps for the cleaned-up wait and then switches its own object
 * off.
 */
#include "presentation/DeactivateByTime.h"

#include <cmath>

#include "platform/scene/SceneObject.h"

namespace tr {

void DeactivateByTime::Start() { StartRoutine(HideLater()); }

Routine DeactivateByTime::HideLater() {
    float wait = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    co_await WaitSeconds(wait);
    GetObject().SetActive(false);
}

}  // namespace tr
