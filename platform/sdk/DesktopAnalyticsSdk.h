#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/SdkWorker.h"

namespace tr {

/// Start-up values of the desktop analytics SDK.
struct DesktopAnalyticsOptions {
    /// Seconds from the dependency check to readiness, on the worker thread.
    double readyDelaySeconds = 0.2;
    /// Seconds from readiness to the push token (when a token handler is set).
    double tokenDelaySeconds = 0.1;
    /// Seconds a topic subscription takes to answer.
    double subscribeDelaySeconds = 0.05;
    /// The record file; empty means "analytics.jsonl" in the data folder at the first write.
    std::filesystem::path file;
    /// The file is moved aside to "<name>.1" before it would grow past this size, bytes.
    std::uintmax_t maxFileBytes = 16u * 1024u * 1024u;
};

/// The analytics SDK of desktop builds: nothing leaves the machine. Every call is appended as one
/// JSON object per line, {"time", "kind", "name", "parameters"}, to "analytics.jsonl" in the data
/// folder; readiness, subscriptions and a made-up push token are answered from a worker thread.
class DesktopAnalyticsSdk : public AnalyticsSdk {
public:
    /// Longest text kept of any name, value or message, bytes.
    static constexpr std::size_t kMaxTextBytes = 4096;
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit DesktopAnalyticsSdk(DesktopAnalyticsOptions options = {});
    ~DesktopAnalyticsSdk() override;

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

    /// The file lines go to (resolved at the first write).
    std::filesystem::path FilePath();

private:
    enum class Channel : std::uint8_t { Analytics, Crash, Always };
    /// Appends one line; `parametersJson` is a JSON object text.
    void Record(Channel channel, std::string_view kind, std::string_view name,
                const std::string& parametersJson);
    bool OpenLocked(std::size_t incomingBytes);
    void DeliverToken();

    DesktopAnalyticsOptions options_;
    std::mutex mutex_;  // guards the file, its path and the handlers
    std::FILE* file_ = nullptr;
    std::filesystem::path path_;
    bool openFailed_ = false;
    TokenCallback tokenHandler_;
    MessageCallback messageHandler_;
    std::string token_;
    std::atomic<bool> analyticsEnabled_{true};
    std::atomic<bool> crashEnabled_{true};
    std::atomic<bool> ready_{false};
    SdkWorker worker_;  // why: last member, so its thread stops before the rest goes away
};

}  // namespace tr
