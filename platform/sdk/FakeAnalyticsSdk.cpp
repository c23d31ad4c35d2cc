/*
 * Implements a scripted analytics backend: calls from the code under test are stored as Call
 * records, and callbacks run on a short-lived thread that is joined before the answering method
 * returns. A test first sets the readiness and topic result, then lets the code run, and finally
 * reads the records or delivers tokens and messages. One mutex guards all the shared state.
 * Methods that answer copy what they need under that lock and release it before starting the
 * thread.
 */
#include "platform/sdk/FakeAnalyticsSdk.h"

#include <utility>

namespace tr {

void FakeAnalyticsSdk::SetReadiness(Readiness readiness, DependencyStatus failure) {
    std::lock_guard lock(mutex_);
    readiness_ = readiness;
    failure_ = failure;
}

// Joining here is what makes capturing work and the callers' locals by reference valid. The caller
// must not hold mutex_, because the new thread locks it to store its id and the join would then
// never end.
void FakeAnalyticsSdk::AnswerOffThread(const std::function<void()>& work) {
    std::thread([this, &work] {
        {
            std::lock_guard lock(mutex_);
            callbackThreads_.push_back(std::this_thread::get_id());
        }
        work();
    }).join();
}

// The result and error stay set after use, so each later topic task gets the same answer until
// SetTopicResult changes it.
void FakeAnalyticsSdk::AnswerTopicTask(const TaskCallback& done) {
    SdkTaskResult result;
    std::string error;
    {
        std::lock_guard lock(mutex_);
        result = topicResult_;
        error = topicError_;
    }
    if (done) AnswerOffThread([&] { done(result, error); });
}

void FakeAnalyticsSdk::CheckAndFixDependenciesAsync(DependencyCallback done) {
    Add({"dependency_check", "started"});
    Readiness readiness;
    DependencyStatus failure;
    {
        std::lock_guard lock(mutex_);
        readiness = readiness_;
        failure = failure_;
        // Only one check is kept, so a second check under Never replaces the callback of the
        // first.
        if (readiness == Readiness::Never) pendingCheck_ = done;
    }
    if (readiness == Readiness::Never || !done) return;
    // With Failed and UnavailableMissing set, the callback gets UnavailableMissing; with Available
    // the stored failure is ignored.
    const DependencyStatus status = readiness == Readiness::Available ? DependencyStatus::Available : failure;
    AnswerOffThread([&] { done(status); });
}

void FakeAnalyticsSdk::CompleteDependencyCheck(DependencyStatus status) {
    DependencyCallback done;
    {
        std::lock_guard lock(mutex_);
        // Emptying the slot while taking the callback means a kept check is answered at most once;
        // a second call finds nothing and returns.
        done = std::exchange(pendingCheck_, nullptr);
    }
    if (done) AnswerOffThread([&] { done(status); });
}

void FakeAnalyticsSdk::SetTopicResult(SdkTaskResult result, std::string error) {
    std::lock_guard lock(mutex_);
    topicResult_ = result;
    topicError_ = std::move(error);
}

// A token that arrives with no handler installed is dropped, not queued for a later handler. The
// delivery itself leaves no Call record.
void FakeAnalyticsSdk::DeliverToken(const std::string& token) {
    TokenCallback handler;
    {
        std::lock_guard lock(mutex_);
        handler = tokenHandler_;
    }
    if (handler) AnswerOffThread([&] { handler(token); });
}

void FakeAnalyticsSdk::DeliverMessage(const std::string& sender) {
    MessageCallback handler;
    {
        std::lock_guard lock(mutex_);
        handler = messageHandler_;
    }
    if (handler) AnswerOffThread([&] { handler(PushMessage{sender}); });
}

// Takes mutex_ itself, so it must not be called from a block that already holds the lock.
void FakeAnalyticsSdk::Add(Call call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
}

std::vector<FakeAnalyticsSdk::Call> FakeAnalyticsSdk::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<FakeAnalyticsSdk::Call> FakeAnalyticsSdk::CallsOf(std::string_view kind,
                                                              std::optional<std::string_view> name) const {
    std::lock_guard lock(mutex_);
    std::vector<Call> found;
    for (const auto& call : calls_) {
        // With events "a", "a" and "b" recorded, kind "event" alone finds three calls, and adding
        // the name "a" finds two.
        if (call.kind == kind && (!name || call.name == *name)) found.push_back(call);
    }
    return found;
}

std::size_t FakeAnalyticsSdk::Count(std::string_view kind, std::optional<std::string_view> name) const {
    return CallsOf(kind, name).size();
}

// Clears only the records; thread ids, handlers, readiness and a kept check survive.
void FakeAnalyticsSdk::ClearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

std::vector<std::thread::id> FakeAnalyticsSdk::CallbackThreads() const {
    std::lock_guard lock(mutex_);
    return callbackThreads_;
}

void FakeAnalyticsSdk::SetLogLevel(SdkLogLevel level) { Add({"log_level", ToString(level)}); }
void FakeAnalyticsSdk::LogEvent(std::string_view name) { Add({"event", std::string(name)}); }
void FakeAnalyticsSdk::LogEvent(std::string_view name, const AnalyticsParameter& parameter) {
    Add({"event", std::string(name), parameter.name, parameter.value});
}
void FakeAnalyticsSdk::SetCurrentScreen(std::string_view screenName) {
    Add({"screen", std::string(screenName)});
}
void FakeAnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value) {
    Add({"user_property", std::string(name), std::string(value)});
}
void FakeAnalyticsSdk::SetUserId(std::string_view userId) { Add({"user_id", std::string(userId)}); }
void FakeAnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    // The fields are filled by position: kind, name, detail, value, enabled. The empty ones are
    // needed to reach the flag.
    Add({"analytics_collection", {}, {}, std::nullopt, enabled});
}
void FakeAnalyticsSdk::CrashLog(std::string_view message) { Add({"crash_log", std::string(message)}); }
void FakeAnalyticsSdk::CrashRecordException(std::string_view description) {
    Add({"exception", std::string(description)});
}
void FakeAnalyticsSdk::CrashSetCustomKey(std::string_view key, std::string_view value) {
    Add({"crash_key", std::string(key), std::string(value)});
}
void FakeAnalyticsSdk::CrashSetUserId(std::string_view userId) {
    Add({"crash_user_id", std::string(userId)});
}
void FakeAnalyticsSdk::SetCrashCollectionEnabled(bool enabled) {
    Add({"crash_collection", {}, {}, std::nullopt, enabled});
}

void FakeAnalyticsSdk::SetTokenReceivedHandler(TokenCallback handler) {
    std::lock_guard lock(mutex_);
    tokenHandler_ = std::move(handler);
}

void FakeAnalyticsSdk::SetMessageReceivedHandler(MessageCallback handler) {
    std::lock_guard lock(mutex_);
    messageHandler_ = std::move(handler);
}

void FakeAnalyticsSdk::Subscribe(std::string_view topic, TaskCallback done) {
    // Recorded before the answer, so a callback that reads Calls already sees its own
    // subscription.
    Add({"subscribe", std::string(topic)});
    AnswerTopicTask(done);
}

void FakeAnalyticsSdk::Unsubscribe(std::string_view topic, TaskCallback done) {
    Add({"unsubscribe", std::string(topic)});
    AnswerTopicTask(done);
}

}  // namespace tr
