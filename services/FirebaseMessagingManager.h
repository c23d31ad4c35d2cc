#pragma once

#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

namespace tr {

/// Push messaging: the push token, incoming messages (only reported) and topic subscriptions
/// with their stored state. The SDK answers on its own threads; every listener below runs on the
/// main thread.
class FirebaseMessagingManager : public Component {
public:
    /// The topic every device joins when the service is ready.
    static constexpr const char* kRemoteConfigTopic = "REMOTE_CONFIG";
    static constexpr const char* kMainStateKey = "firebase_messaging_state_main";
    static constexpr const char* kTopicStatePrefix = "firebase_messaging_state_";
    /// Longest topic accepted, characters (the service's own limit).
    static constexpr std::size_t kMaxTopicLength = 900;
    /// Longest push token / sender kept, bytes.
    static constexpr std::size_t kMaxTokenBytes = 4096;
    static constexpr std::size_t kMaxSenderBytes = 256;

    /// The push token last received.
    std::string registrationToken;

    // The outcome of a topic change; each engine holds its own four events.
    static Event<>& OnSubscribeActionComplete();
    /// With the reason: "Failed with error: " + the error, or "Cancelled".
    static Event<const std::string&>& OnSubscribeActionFailed();
    static Event<>& OnUnsubscribeActionComplete();
    static Event<const std::string&>& OnUnsubscribeActionFailed();

    /// Joins / leaves a topic (queued until the service is ready). A topic is 1..900 characters
    /// of letters, digits and "-_.~%"; anything else is refused with a failure notice.
    static void Subscribe(std::string_view topic);
    static void Unsubscribe(std::string_view topic);
    /// Whether the stored state for the topic is 1; true for a topic never touched.
    static bool IsSubscribed(std::string_view topic);
    static bool IsValidTopic(std::string_view topic);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnInitialised();
    EventToken initialisedToken_ = 0;
};

}  // namespace tr
