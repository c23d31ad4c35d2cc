#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdk/AnalyticsSdk.h"

namespace tr {

/// A scriptable analytics SDK for tests. It records every call and answers on a thread of its
/// own (started and joined inside the answering call, so tests stay deterministic while the
/// answers still arrive off the main thread).
class FakeAnalyticsSdk : public AnalyticsSdk {
public:
    /// What the dependency check does.
    enum class Readiness : std::uint8_t {
        Available,  ///< answers Available at once
        Failed,     ///< answers the failure status at once
        Never,      ///< keeps the callback; CompleteDependencyCheck answers later
    };

    /// One recorded call.
    struct Call {
        /// "event", "screen", "user_property", "user_id", "analytics_collection", "crash_log",
        /// "exception", "crash_key", "crash_user_id", "crash_collection", "subscribe",
        /// "unsubscribe", "log_level" or "dependency_check".
        std::string kind;
        std::string name;
        /// Event parameter name, property or key value.
        std::string detail;
        std::optional<AnalyticsValue> value;
        bool enabled = false;
    };

    void SetReadiness(Readiness readiness, DependencyStatus failure = DependencyStatus::UnavailableMissing);
    /// Answers a kept dependency check (Readiness::Never) now, from another thread.
    void CompleteDependencyCheck(DependencyStatus status);
    /// How the next subscriptions and unsubscriptions end.
    void SetTopicResult(SdkTaskResult result, std::string error = {});
    /// Sends a push token / a message to the installed handlers, from another thread.
    void DeliverToken(const std::string& token);
    void DeliverMessage(const std::string& sender);

    std::vector<Call> Calls() const;
    /// Calls of this kind (and name, when given).
    std::vector<Call> CallsOf(std::string_view kind,
                              std::optional<std::string_view> name = std::nullopt) const;
    std::size_t Count(std::string_view kind, std::optional<std::string_view> name = std::nullopt) const;
    void ClearCalls();
    /// Threads the fake's answers ran on.
    std::vector<std::thread::id> CallbackThreads() const;

    void CheckAndFixDependenciesAsync(DependencyCallback done) override;
    void SetLogLevel(SdkLogLevel level) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, const AnalyticsParameter& parameter) override;
    void SetCurrentScreen(std::string_view screenName) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetUserId(std::string_view userId) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void CrashLog(std::string_view message) override;
    void CrashRecordException(std::string_view description) override;
    void CrashSetCustomKey(std::string_view key, std::string_view value) override;
    void CrashSetUserId(std::string_view userId) override;
    void SetCrashCollectionEnabled(bool enabled) override;
    void SetTokenReceivedHandler(TokenCallback handler) override;
    void SetMessageReceivedHandler(MessageCallback handler) override;
    void Subscribe(std::string_view topic, TaskCallback done) override;
    void Unsubscribe(std::string_view topic, TaskCallback done) override;

private:
    void Add(Call call);
    /// Runs `work` on a new thread and waits for it.
    void AnswerOffThread(const std::function<void()>& work);
    /// Answers a topic subscription task with the result set by `SetTopicResult`, off the main thread.
    void AnswerTopicTask(const TaskCallback& done);

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<std::thread::id> callbackThreads_;
    Readiness readiness_ = Readiness::Available;
    DependencyStatus failure_ = DependencyStatus::UnavailableMissing;
    DependencyCallback pendingCheck_;
    SdkTaskResult topicResult_ = SdkTaskResult::Succeeded;
    std::string topicError_;
    TokenCallback tokenHandler_;
    MessageCallback messageHandler_;
};

}  // namespace tr
