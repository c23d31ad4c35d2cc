#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Image.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace tr {

/// Start-up values of the engine clock and random source.
struct EngineSettings {
    /// Physics step, seconds.
    float fixedDeltaTime = 0.02f;
    /// Longest game time one frame may simulate, seconds.
    float maximumDeltaTime = 1.0f / 3.0f;
    std::uint64_t seed = 0x5EEDull;
};

/// A subsystem that joins the frame at fixed points (physics, animation, interpolation).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Once per fixed step, after FixedUpdate and the fixed-step routines: step the world and
    /// deliver its notices.
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    /// After every LateUpdate: animation and IK.
    virtual void AfterLateUpdate() {}
    /// Before rendering; `alpha` in [0, 1) is how far the frame is between two fixed steps.
    virtual void BeforeRender(float /*alpha*/) {}
};

/// The platform around the engine: input devices and the screen (headless or a real window).
class EngineBackend {
public:
    virtual ~EngineBackend() = default;
    virtual const char* Name() const = 0;
    virtual void PollInput() {}
    virtual void Render() {}
    /// True once the player closed the window (or the platform asked the game to stop).
    virtual bool QuitRequested() const { return false; }
    /// The picture of the next frame drawn, handed to `done` on the main thread once it is drawn;
    /// null (at once) where no frame is drawn, as in a headless run.
    virtual void CaptureNextFrame(const std::function<void(const Image*)>& done) {
        if (done) done(nullptr);
    }
};

/// The engine: the scene, its routines, scene loading and the frame loop. One exists at a time;
/// `Engine::Instance()` finds it.
class Engine {
public:
    explicit Engine(const EngineSettings& settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance();

    void SetBackend(EngineBackend* backend) { backend_ = backend; }
    EngineBackend* Backend() const { return backend_; }
    /// Systems run in ascending `order`, equal orders in the order they were added.
    void AddSystem(EngineSystem& system, int order = 0);
    void RemoveSystem(EngineSystem& system);

    /// Runs one frame that lasted `unscaledDelta` real seconds.
    void Tick(float unscaledDelta);

    Scene& GetScene() { return *scene_; }
    RoutineScheduler& Routines() { return routines_; }
    /// Values of the `EngineLocal` slots: subsystem state that lives exactly as long as this engine.
    EngineLocalStore& Locals() { return locals_; }
    SceneManager& Scenes() { return scenes_; }
    /// Fraction of a fixed step that the accumulated frame time has not yet simulated.
    float FixedStepAlpha() const;
    int FixedStepsLastFrame() const { return fixedStepsLastFrame_; }

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_ || (backend_ && backend_->QuitRequested()); }

    // Application notices, delivered to every live component.
    void NotifyFocus(bool hasFocus);
    void NotifyPause(bool paused);
    /// Holds the application paused, as a phone does while another activity (a full-screen
    /// advert) covers the game, or lets it go: game time stands still from the next frame on
    /// (Time::ApplicationPaused), the audio system holds every sound, and the components hear the
    /// focus loss and the pause, in the
    /// phone's order (focus, then pause; on return pause, then focus). Nothing when unchanged.
    void SetApplicationPaused(bool paused);
    void NotifyLowMemory();
    /// OnApplicationQuit to every component, then every object is destroyed.
    void Shutdown();

private:
    struct SystemSlot {
        EngineSystem* system;
        int order;
    };
    template <typename Fn>
    void Broadcast(const char* hookName, Fn&& hook);

    // why: declared first so that engine-local state outlives everything else, the scene's
    // teardown included; then the routines, which also outlive the scene.
    EngineLocalStore locals_;
    RoutineScheduler routines_;
    std::unique_ptr<Scene> scene_;
    SceneManager scenes_;
    EngineBackend* backend_ = nullptr;
    std::vector<SystemSlot> systems_;
    double accumulator_ = 0.0;
    int fixedStepsLastFrame_ = 0;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

/// Shorthands for game code, working on the current engine's scene.
SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
void Destroy(SceneObject* object);
void Destroy(Component* component);

}  // namespace tr
