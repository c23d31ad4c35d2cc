/*
 * Tracks push-topic membership and reports push tokens and incoming messages. A topic request is
 * checked, held until the service is ready, then given to the SDK. The SDK's answer goes back
 * through the main-thread queue, where the stored state changes and listeners are told. The
 * component's own part is small: Awake installs the SDK handlers and waits for readiness, which
 * joins the standing topic, and OnDestroy undoes both. Topic calls are static and need no live
 * component, since their state sits in preferences and the running engine's events.
 */
#include "services/FirebaseMessagingManager.h"

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Prefs.h"
#include "platform/core/Utf8.h"
#include "platform/scene/EngineLocal.h"
#include "platform/scene/Object.h"
#include "platform/sdk/SdkServices.h"
#include "services/FirebaseAnalyticsManager.h"
#include "services/FirebaseManager.h"

namespace tr {
namespace {

// Bounds the SDK's error text before it is copied into the log, the crash report and the
// listeners' reason. Prefixes are added after the cut, so a finished line can be a little longer
// than this.
constexpr std::size_t kMaxErrorBytes = 1024;

std::string Cut(std::string_view text, std::size_t maxBytes) {
    return std::string(utf8::CutToBytes(text, maxBytes));
}

/// The texts of one direction of a topic change.
struct TopicAction {
    // Picks the SDK call, the stored value (1 or 0) and which pair of events is raised.
    bool subscribe;
    const char* failedLog;     // + the error text
    const char* reportPrefix;  // + the error text
    const char* cancelledLog;
};

// These two constants live for the whole run, which lets RequestTopicAction queue a reference to
// one of them.
constexpr TopicAction kSubscribe{true, "Subscribe notifications failed! Error: ", "Subscribe - ",
                                 "Subscribe notifications cancelled!"};
constexpr TopicAction kUnsubscribe{false, "Unsubscribe notifications failed! Error: ", "Unsubscribe - ",
                                   "Unsubscribe notifications cancelled!"};

// Posts even when the caller is already on the main thread, so a refused name and an SDK failure
// reach listeners by the same route. The reason is captured by value because the caller's string
// may be gone by then.
void RaiseFailed(bool subscribe, const std::string& reason) {
    MainThreadQueue::Post([subscribe, reason] {
        if (subscribe) {
            FirebaseMessagingManager::OnSubscribeActionFailed().Raise(reason);
        } else {
            FirebaseMessagingManager::OnUnsubscribeActionFailed().Raise(reason);
        }
    });
}

// Runs once the service is ready. The callback owns copies of the texts and the topic, as the SDK
// may answer long after this returns.
void PerformTopicAction(const TopicAction& kind, const std::string& topic) {
    auto done = [kind, topic](SdkTaskResult result, const std::string& rawError) {
        // note: an SDK thread; game state, stored state and the events are touched on the main one.
        const std::string error = Cut(rawError, kMaxErrorBytes);
        // Failure and cancellation leave the stored state as it was; the preference changes after
        // a confirmed success, so IsSubscribed reports the last confirmed change.
        switch (result) {
            case SdkTaskResult::Failed:
                Log::Error(std::string(kind.failedLog) + error);
                FirebaseAnalyticsManager::LogError(std::string(kind.reportPrefix) + error);
                RaiseFailed(kind.subscribe, "Failed with error: " + error);
                break;
            case SdkTaskResult::Cancelled:
                Log::Error(kind.cancelledLog);
                RaiseFailed(kind.subscribe, "Cancelled");
                break;
            case SdkTaskResult::Succeeded:
                MainThreadQueue::Post([subscribe = kind.subscribe, topic] {
                    // note: stored before the listeners run, so they already read the new state.
                    Prefs::SetInt(FirebaseMessagingManager::kTopicStatePrefix + topic, subscribe ? 1 : 0);
                    if (subscribe) {
                        FirebaseMessagingManager::OnSubscribeActionComplete().Raise();
                    } else {
                        FirebaseMessagingManager::OnUnsubscribeActionComplete().Raise();
                    }
                });
                break;
        }
    };
    auto sdk = SdkServices::Analytics();
    if (kind.subscribe) {
        sdk->Subscribe(topic, std::move(done));
    } else {
        sdk->Unsubscribe(topic, std::move(done));
    }
}

void RequestTopicAction(const TopicAction& kind, std::string_view topic) {
    // Checked before queueing, so a bad name is refused straight away instead of waiting for
    // readiness.
    if (!FirebaseMessagingManager::IsValidTopic(topic)) {
        Log::Error(std::string(kind.failedLog) + "invalid topic name");
        RaiseFailed(kind.subscribe, "Failed with error: invalid topic name");
        return;
    }
    // Runs at once when the service is ready, otherwise during the replay. The topic is copied
    // because the caller's view may not last that long.
    FirebaseManager::IsFirebaseInitialised(
        [&kind, topic = std::string(topic)] { PerformTopicAction(kind, topic); });
}

}  // namespace

// note: the four events belong to the running engine; a new engine starts with no listeners.
Event<>& FirebaseMessagingManager::OnSubscribeActionComplete() {
    static EngineLocal<Event<>> event;
    return event.Get();
}
Event<const std::string&>& FirebaseMessagingManager::OnSubscribeActionFailed() {
    static EngineLocal<Event<const std::string&>> event;
    return event.Get();
}
Event<>& FirebaseMessagingManager::OnUnsubscribeActionComplete() {
    static EngineLocal<Event<>> event;
    return event.Get();
}
Event<const std::string&>& FirebaseMessagingManager::OnUnsubscribeActionFailed() {
    static EngineLocal<Event<const std::string&>> event;
    return event.Get();
}

bool FirebaseMessagingManager::IsValidTopic(std::string_view topic) {
    // The size is in bytes, which equals characters for any accepted name since only ASCII passes
    // below. 900 bytes pass and 901 do not; "news-uk" passes, "news/uk" does not.
    if (topic.empty() || topic.size() > kMaxTopicLength) return false;
    for (char c : topic) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == '~' || c == '%';
        if (!ok) return false;
    }
    return true;
}

void FirebaseMessagingManager::Subscribe(std::string_view topic) { RequestTopicAction(kSubscribe, topic); }

void FirebaseMessagingManager::Unsubscribe(std::string_view topic) {
    RequestTopicAction(kUnsubscribe, topic);
}

bool FirebaseMessagingManager::IsSubscribed(std::string_view topic) {
    // The default of 1 makes an unrecorded topic count as joined; a completed Unsubscribe stores 0
    // and turns the answer false.
    return Prefs::GetInt(std::string(kTopicStatePrefix) + std::string(topic), 1) == 1;
}

void FirebaseMessagingManager::Awake() {
    // The listener captures a bare this, so it has to be removed before the component goes; the
    // saved token makes that possible.
    initialisedToken_ = FirebaseManager::OnFirebaseInitialised().Add([this] { OnInitialised(); });

    // The SDK may deliver a token after this component is destroyed. The handle is resolved inside
    // the posted call, so the token is still reported then and just not stored.
    Handle<FirebaseMessagingManager> self(this);
    auto sdk = SdkServices::Analytics();
    sdk->SetTokenReceivedHandler([self](const std::string& rawToken) {
        std::string token = Cut(rawToken, kMaxTokenBytes);
        MainThreadQueue::Post([self, token] {
            FirebaseAnalyticsManager::LogEvent("messaging_token", token);
            Log::Info("Received messaging token!");
            if (FirebaseMessagingManager* manager = self.Get()) manager->registrationToken = token;
        });
    });
    // Needs no handle, as nothing is kept on the component; the sender is the one part of the
    // message used.
    sdk->SetMessageReceivedHandler([](const PushMessage& message) {
        std::string sender = Cut(message.sender, kMaxSenderBytes);
        MainThreadQueue::Post([sender] {
            FirebaseAnalyticsManager::LogEvent("messaging_message", sender);
            Log::Info("Received message from " + sender);
        });
    });
    // Written when absent, so a value stored by an earlier run survives.
    if (!Prefs::HasKey(kMainStateKey)) Prefs::SetInt(kMainStateKey, 1);
}

void FirebaseMessagingManager::OnDestroy() {
    // Zero means the listener was never added or OnInitialised has already removed it.
    if (initialisedToken_) FirebaseManager::OnFirebaseInitialised().Remove(initialisedToken_);
    initialisedToken_ = 0;
    auto sdk = SdkServices::Analytics();
    sdk->SetTokenReceivedHandler(nullptr);
    sdk->SetMessageReceivedHandler(nullptr);
}

void FirebaseMessagingManager::OnInitialised() {
    // Removes itself while the event is being raised, which the event allows, and clears the token
    // so OnDestroy does not remove it again.
    FirebaseManager::OnFirebaseInitialised().Remove(initialisedToken_);
    initialisedToken_ = 0;
    // The ready flag is set before the event is raised, so this request goes to the SDK now, ahead
    // of the queued calls that replay a frame later. It is repeated on each launch that becomes
    // ready.
    Subscribe(kRemoteConfigTopic);
}

}  // namespace tr
