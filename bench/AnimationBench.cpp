// Cost of the animation pass for one rider on its bike: the blend tree over the riding poses,
// the IK callback setting four goals, and the two-bone solve of each limb.
#include <benchmark/benchmark.h>

#include <memory>

#include "content/sounds/SoundBank.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/RiderRig.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/SceneObject.h"
#include "rider/BikeAnimation.h"

namespace {

void AnimationPassOneRiderWithIK(benchmark::State& state) {
    tr::Log::SetPrintThreshold(tr::LogSeverity::Error);
    tr::Engine engine;
    tr::HeadlessBackend backend;
    engine.SetBackend(&backend);
    auto bank = std::make_shared<tr::SoundBank>(8000);
    tr::SceneObject* root = nullptr;
    for (const tr::PlayerVehicleEntry& entry : tr::PlayerVehicleCatalog::Build(bank)) {
        if (entry.key != "Bike_StreetHornet") continue;
        root = &tr::Instantiate(entry.recipe, {0.0f, 0.6f, 0.0f}, tr::Quaternion::Identity());
    }
    if (!root) {
        state.SkipWithError("no bike");
        return;
    }
    engine.Tick(1.0f / 60.0f);  // binds the skeleton and hooks the rider's IK callback
    auto* rider = root->GetComponent<tr::BikeAnimation>();
    tr::Animator* animator = rider->SelfAnimator.Get();
    animator->SetFloat("speed", 45.0f);
    tr::AnimationSystem* system = tr::AnimationSystem::Current();
    float lean = 0.0f;
    for (auto _ : state) {
        // A changing lean keeps the blend from settling into one clip.
        lean = lean > 1.0f ? -1.0f : lean + 0.01f;
        animator->SetFloat("right", lean);
        system->RunPass(1.0f / 60.0f);
    }
}
BENCHMARK(AnimationPassOneRiderWithIK)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
