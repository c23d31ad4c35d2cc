#include "services/FirebaseManager.h"

#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/sdk/SdkServices.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseMessagingManager.h"

namespace tr {
namespace {

// The service state of one engine: the ready flag and the calls waiting for it. why: the queue
// exists before the manager does, so that calls made before it is created are kept too; any
// thread may queue.
struct ServiceState {
    std::mutex mutex;
    std::deque<FirebaseManager::Action> queue;
    bool drained = false;
    std::atomic<bool> ready{false};
    std::atomic<bool> developerContext{false};
};

/// The running engine's hold on its service state, made on first use. SDK threads never read the
/// engine's slots; they find the state through the published weak reference below, and a
/// callback that may outlive the engine holds the state itself, so no thread can reach a state
/// the engine has destroyed.
struct EngineServiceState {
    EngineServiceState() = default;
    // note: the slot makes each engine's value as a copy of its initial one; a copy never shares
    // a state, so each engine makes its own.
    EngineServiceState(const EngineServiceState& /*initial*/) {}
    EngineServiceState& operator=(const EngineServiceState&) = delete;
    ~EngineServiceState();

    std::shared_ptr<ServiceState> state;
};

EngineLocal<EngineServiceState> gEngineState;

/// The state of the running engine, for threads other than the main one. Cleared when the
/// engine goes.
struct PublishedState {
    std::mutex mutex;
    std::weak_ptr<ServiceState> state;
};

PublishedState& Published() {
    static auto* published = new PublishedState();  // why: SDK threads may still call in at exit
    return *published;
}

EngineServiceState::~EngineServiceState() {
    if (!state) return;
    PublishedState& published = Published();
    std::lock_guard lock(published.mutex);
    if (published.state.lock() == state) published.state.reset();
}

/// The running engine's state; main thread only.
const std::shared_ptr<ServiceState>& EngineState() {
    std::shared_ptr<ServiceState>& state = gEngineState->state;
    if (!state) {
        state = std::make_shared<ServiceState>();
        // note: only an engine's state is published; engine-less code (tools) is main-thread only.
        if (Engine::Instance()) {
            PublishedState& published = Published();
            std::lock_guard lock(published.mutex);
            published.state = state;
        }
    }
    return state;
}

/// The running engine's state from any thread; null on another thread while no engine state
/// exists (between two engines, or before the first one has used the service).
std::shared_ptr<ServiceState> CurrentState() {
    if (MainThreadQueue::IsMainThread()) return EngineState();
    PublishedState& published = Published();
    std::lock_guard lock(published.mutex);
    return published.state.lock();
}

bool IsUuidText(const std::string& text) {
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

Event<>& FirebaseManager::OnFirebaseInitialised() {
    static EngineLocal<Event<>> event;
    return event.Get();
}

bool FirebaseManager::IsInitialised() {
    const std::shared_ptr<ServiceState> state = CurrentState();
    return state && state->ready;
}

bool FirebaseManager::IsFirebaseInitialised(Action action) {
    const std::shared_ptr<ServiceState> state = CurrentState();
    if (!state) {
        // note: no engine state yet on this thread's side; the main thread queues (or runs) it.
        if (action) MainThreadQueue::Post([action = std::move(action)] { IsFirebaseInitialised(action); });
        return false;
    }
    {
        std::lock_guard lock(state->mutex);
        if (!state->ready) {
            if (action) state->queue.push_back(std::move(action));
            return false;
        }
    }
    if (action) action();
    return true;
}

void FirebaseManager::AddToInitialiseQueue(Action action) {
    if (!action) return;
    const std::shared_ptr<ServiceState> state = CurrentState();
    if (!state) {
        MainThreadQueue::Post([action = std::move(action)] { AddToInitialiseQueue(action); });
        return;
    }
    {
        std::lock_guard lock(state->mutex);
        if (!state->drained) {
            state->queue.push_back(std::move(action));
            return;
        }
    }
    action();  // note: the replay is over; nothing would ever run it otherwise
}

std::size_t FirebaseManager::QueuedCount() {
    const std::shared_ptr<ServiceState> state = CurrentState();
    if (!state) return 0;
    std::lock_guard lock(state->mutex);
    return state->queue.size();
}

bool FirebaseManager::DeveloperContext() {
    if (MainThreadQueue::IsMainThread()) {
        const bool on = instance && instance->debugMode;
        EngineState()->developerContext = on;
        return on;
    }
    const std::shared_ptr<ServiceState> state = CurrentState();
    return state && state->developerContext;
}

std::string FirebaseManager::NewUuid() {
    // note: a version-4 UUID from the operating system's random source, not the engine's seeded
    // one, so that two installations never share an id.
    std::random_device device;
    std::uint8_t bytes[16];
    for (std::size_t i = 0; i < sizeof bytes; i += 4) {
        const std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::string text;
    text.reserve(36);
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
        text.push_back(kHex[bytes[i] >> 4]);
        text.push_back(kHex[bytes[i] & 0x0F]);
    }
    return text;
}

void FirebaseManager::Awake() {
    registered_ = RegisterFirstInstance(instance, this);
    if (!registered_) {
        // note: one start-up per run; a second manager would check readiness and replay twice.
        Log::Warning("A FirebaseManager is already registered; this one stays idle");
        return;
    }
    EngineState()->developerContext = debugMode;

    const std::string stored = Prefs::GetString(kUserIdKey);
    if (Prefs::HasKey(kUserIdKey) && IsUuidText(stored)) {
        persistantUserId = stored;
    } else {
        if (Prefs::HasKey(kUserIdKey)) Log::Warning("The stored user id is damaged; a new one is made");
        isFirstSession = true;
        persistantUserId = NewUuid();
        Prefs::SetString(kUserIdKey, persistantUserId);
    }

    SceneObject& object = GetObject();
    analyticsManager = object.GetComponent<FirebaseAnalyticsManager>();
    if (!analyticsManager) analyticsManager = &object.AddComponent<FirebaseAnalyticsManager>();
    messagingManager = object.GetComponent<FirebaseMessagingManager>();
    if (!messagingManager) messagingManager = &object.AddComponent<FirebaseMessagingManager>();

    initialisedToken_ = OnFirebaseInitialised().Add([this] { OnInitialised(); });
}

void FirebaseManager::Start() {
    if (!registered_) return;
    const std::shared_ptr<ServiceState>& state = EngineState();
    state->developerContext = debugMode;
    auto sdk = SdkServices::Analytics();
    if (debugMode) sdk->SetLogLevel(SdkLogLevel::Verbose);
    sdk->CheckAndFixDependenciesAsync([state](DependencyStatus status) {
        // note: runs on an SDK thread, perhaps after this engine is gone: it holds the state it
        // marks ready, and the event is raised on the main thread only while that state is still
        // the running engine's.
        if (status == DependencyStatus::Available) {
            Log::Info("Firebase initialised successfully!");
            state->ready = true;
            MainThreadQueue::Post([state] {
                if (gEngineState->state == state) OnFirebaseInitialised().Raise();
            });
        } else {
            Log::Errorf("Could not resolve all firebase dependencies: {}", ToString(status));
        }
    });
}

void FirebaseManager::OnDestroy() {
    if (initialisedToken_) OnFirebaseInitialised().Remove(initialisedToken_);
    initialisedToken_ = 0;
    UnregisterInstance(instance, this);
}

void FirebaseManager::OnInitialised() {
    OnFirebaseInitialised().Remove(initialisedToken_);
    initialisedToken_ = 0;
    if (debugMode) Log::Info("Firebase initialised, invoking queued functions..");
    StartRoutine(RunQueuedFunctions());
}

Routine FirebaseManager::RunQueuedFunctions() {
    co_await WaitFrame();
    // note: a copy, so that the state stays alive whatever a queued function does to the engine.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const std::shared_ptr<ServiceState> state = EngineState();
    for (;;) {
        Action next;
        {
            std::lock_guard lock(state->mutex);
            if (state->queue.empty()) {
                state->drained = true;
                break;
            }
            next = std::move(state->queue.front());
            state->queue.pop_front();
        }
        try {
            next();
        } catch (const std::exception& error) {
            Log::Exception(fmt::format("A queued analytics call threw: {}", error.what()));
        }
    }
}

}  // namespace tr
