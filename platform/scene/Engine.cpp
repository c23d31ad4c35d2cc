/*
 * Drives the game one frame at a time and keeps the current engine in a file-level pointer, which
 * the free helpers and engine-local state look up. A tick advances the clock, runs worker jobs and
 * input, takes zero or more fixed steps, then updates, renders and finishes with deferred destroys
 * and scene loads. Scene, routines and registered systems run at set points in that sequence,
 * sharing the clock and the time accumulator. Application notices travel outside it, with
 * exceptions caught per component.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Profile.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace tr {
namespace {
Engine* gInstance = nullptr;
}  // namespace

// The scene and its manager are built before the global pointer is set, so Instance() still
// returns null during their construction; the scene gets the engine by reference instead.
Engine::Engine(const EngineSettings& settings) : scene_(std::make_unique<Scene>(*this)), scenes_(*scene_) {
    TR_ASSERT(gInstance == nullptr, "only one engine may exist at a time");
    gInstance = this;
    Time::Reset();
    Time::SetFixedDeltaTime(settings.fixedDeltaTime);
    Time::SetMaximumDeltaTime(settings.maximumDeltaTime);
    Random::InitState(settings.seed);
    MainThreadQueue::Clear();
    MainThreadQueue::BindMainThread();
    Log::SetFrame(0);
}

// The global pointer stays set until the end, so objects being torn down and engine-local values
// being destroyed still reach this engine's store, not the engine-less one.
Engine::~Engine() {
    scene_->DestroyAll();
    scene_.reset();
    MainThreadQueue::Clear();
    locals_.Clear();
    if (gInstance == this) gInstance = nullptr;
}

Engine* Engine::Instance() { return gInstance; }

EngineLocalStore& CurrentEngineLocals() {
    if (gInstance) return gInstance->Locals();
    static EngineLocalStore engineless;
    return engineless;
}

void Engine::AddSystem(EngineSystem& system, int order) {
    // The search lands after equal orders: adding order 0 to slots 0, 0, 5 inserts at index 2,
    // which keeps equals in the order they were added.
    auto at = std::upper_bound(systems_.begin(), systems_.end(), order,
                               [](int value, const SystemSlot& slot) { return value < slot.order; });
    systems_.insert(at, SystemSlot{&system, order});
}

void Engine::RemoveSystem(EngineSystem& system) {
    std::erase_if(systems_, [&](const SystemSlot& slot) { return slot.system == &system; });
}

float Engine::FixedStepAlpha() const {
    return static_cast<float>(std::clamp(accumulator_ / Time::FixedDeltaTime(), 0.0, 1.0));
}

void Engine::Tick(float unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    Log::SetFrame(Time::FrameCount());

    // 1. Work handed over by worker threads.
    MainThreadQueue::Drain();
    // 2. Input devices.
    if (backend_) backend_->PollInput();

    // 3. Fixed steps for the game time this frame covers (already capped by the maximum delta).
    accumulator_ += Time::DeltaTime();
    const double fixed = Time::FixedDeltaTime();
    // note: a tolerance so that a frame delta equal to the fixed delta always gives one step
    // despite float rounding.
    const double tolerance = fixed * 1e-4;
    fixedStepsLastFrame_ = 0;
    // With a step of 0.02 and 0.05 accumulated, this runs twice and leaves 0.01, which
    // FixedStepAlpha then reports as 0.5.
    while (accumulator_ + tolerance >= fixed) {
        TR_PROFILE_SCOPE("FixedStep");
        // The tolerance can admit a step when slightly less than a full one is stored, so the
        // remainder is held at zero instead of going negative.
        accumulator_ = std::max(0.0, accumulator_ - fixed);
        ++fixedStepsLastFrame_;
        Time::BeginFixedStep();
        scene_->RunStarts();
        scene_->RunFixedUpdate();
        routines_.ResumeFixedStep();
        // Walks a copy, so a system that adds or removes systems during its call does not disturb
        // this loop; the change shows at the next walk.
        for (auto slot : std::vector<SystemSlot>(systems_))
            slot.system->FixedStep(static_cast<float>(fixed));
        Time::EndFixedStep();
    }

    // 4. Per-frame updates, then the routines waiting for a frame or for seconds.
    scene_->RunStarts();
    scene_->RunUpdate();
    routines_.ResumeFrame();

    // 5. Late updates, then animation.
    scene_->RunLateUpdate();
    for (auto slot : std::vector<SystemSlot>(systems_))
        slot.system->AfterLateUpdate();

    // 6. Render, end-of-frame routines, deferred destroys and scene loads.
    float alpha = FixedStepAlpha();
    for (auto slot : std::vector<SystemSlot>(systems_))
        slot.system->BeforeRender(alpha);
    if (backend_) backend_->Render();
    routines_.ResumeEndOfFrame();
    scene_->FlushDestroys();
    scenes_.ApplyPendingLoad();
}

template <typename Fn>
void Engine::Broadcast(const char* hookName, Fn&& hook) {
    scene_->ForEachLive([&](Component& component) {
        try {
            hook(component);
        } catch (const std::exception& error) {
            Log::Exception(fmt::format("{}.{} threw: {}", component.TypeName(), hookName, error.what()));
        } catch (...) {
            Log::Exception(fmt::format("{}.{} threw an unknown exception", component.TypeName(), hookName));
        }
    });
}

void Engine::NotifyFocus(bool hasFocus) {
    Broadcast("OnApplicationFocus", [&](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Engine::NotifyPause(bool paused) {
    Broadcast("OnApplicationPause", [&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SetApplicationPaused(bool paused) {
    if (Time::ApplicationPaused() == paused) return;
    // Set before the notices so that hooks asking the clock already see the new state.
    Time::SetApplicationPaused(paused);
    if (paused) {
        NotifyFocus(false);
        NotifyPause(true);
    } else {
        NotifyPause(false);
        NotifyFocus(true);
    }
}

void Engine::NotifyLowMemory() {
    Broadcast("OnLowMemory", [](Component& c) { c.OnLowMemory(); });
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set before the broadcast so that a quit hook calling Shutdown again returns at once.
    shutDown_ = true;
    Broadcast("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
    scene_->DestroyAll();
}

SceneObject& CreateObject(std::string name, Transform* parent) {
    Engine* engine = Engine::Instance();
    TR_ASSERT(engine != nullptr, "CreateObject needs an engine");
    return engine->GetScene().Create(std::move(name), parent);
}

void Destroy(SceneObject* object) {
    // Does nothing for null or when no engine exists; otherwise the scene that holds the object
    // handles the request.
    if (object && Engine::Instance()) object->GetScene().Destroy(*object);
}

void Destroy(Component* component) {
    if (component && Engine::Instance()) component->GetObject().GetScene().Destroy(*component);
}

}  // namespace tr
