#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class FirebaseAnalyticsManager;
class FirebaseMessagingManager;

/// Start-up of the analytics, crash-report and messaging service: the persistent anonymous user
/// id, the readiness check, and the queue of calls made before the service is ready (replayed one
/// frame after readiness). The ready flag, the queue and the event belong to the running engine and
/// exist from its start, so calls made before the manager is created are kept too.
///
/// Creating it adds FirebaseAnalyticsManager and FirebaseMessagingManager to the same object.
class FirebaseManager : public Component {
public:
    using Action = std::function<void()>;

    /// Stored preference holding the user id.
    static constexpr const char* kUserIdKey = "firebase_user_id";

    /// The first manager created.
    static inline Handle<FirebaseManager> instance;
    /// Raised once, on the main thread, when the service is ready. Handlers may remove themselves.
    static Event<>& OnFirebaseInitialised();

    /// Verbose service logging; also turns on the reserved-name check (scene value).
    bool debugMode = false;
    // note: spelt as the other services know it; kept on purpose.
    /// The anonymous user id (36-character UUID text), also handed to the advert SDK.
    std::string persistantUserId;
    /// True when this launch generated the user id.
    bool isFirstSession = false;
    FirebaseAnalyticsManager* analyticsManager = nullptr;
    FirebaseMessagingManager* messagingManager = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// True once the service is ready. Any thread.
    static bool IsInitialised();
    /// Runs `action` now when the service is ready, otherwise queues it; answers whether it ran.
    /// Any thread.
    static bool IsFirebaseInitialised(Action action);
    /// Queues `action` for the replay after readiness (runs at once when already replayed).
    static void AddToInitialiseQueue(Action action);
    /// Calls waiting for readiness.
    static std::size_t QueuedCount();
    /// True in a developer build context: the registered manager's `debugMode` is on.
    static bool DeveloperContext();

    /// A new random UUID in its 36-character text form (lower-case hex, 8-4-4-4-12).
    static std::string NewUuid();

private:
    void OnInitialised();
    Routine RunQueuedFunctions();

    EventToken initialisedToken_ = 0;
    bool registered_ = false;
};

}  // namespace tr
