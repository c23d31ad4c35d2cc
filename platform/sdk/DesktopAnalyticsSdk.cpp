/*
 * Records analytics and crash calls as JSON lines in a local file and answers the asynchronous
 * ones from a worker thread. The recording methods end in Record, which drops the call if its
 * channel is switched off, builds the line, then takes mutex_ and has OpenLocked provide the file.
 * Callbacks run without mutex_ held, so they may call back into the SDK.
 */
#include "platform/sdk/DesktopAnalyticsSdk.h"

#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/core/WallClock.h"

namespace tr {
namespace {

using Json = nlohmann::ordered_json;

std::string Capped(std::string_view text) {
    return std::string(utf8::CutToBytes(text, DesktopAnalyticsSdk::kMaxTextBytes));
}

// Indent -1 keeps the whole value on one line, and line breaks inside strings are escaped, so one
// record can't spread over two lines of the file.
std::string Dump(const Json& value) {
    // note: text from the game may hold broken UTF-8; it is replaced rather than refused.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

const char* ResultName(SdkTaskResult result) {
    switch (result) {
        case SdkTaskResult::Succeeded:
            return "succeeded";
        case SdkTaskResult::Failed:
            return "failed";
        case SdkTaskResult::Cancelled:
            return "cancelled";
    }
    return "failed";
}

}  // namespace

DesktopAnalyticsSdk::DesktopAnalyticsSdk(DesktopAnalyticsOptions options) : options_(std::move(options)) {}

DesktopAnalyticsSdk::~DesktopAnalyticsSdk() {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::filesystem::path DesktopAnalyticsSdk::FilePath() {
    std::lock_guard lock(mutex_);
    if (path_.empty()) path_ = options_.file.empty() ? DataPaths::DataDir() / kFileName : options_.file;
    return path_;
}

// The caller must hold mutex_. That is why the path is worked out here again instead of through
// FilePath, which would lock the same non-recursive mutex.
bool DesktopAnalyticsSdk::OpenLocked(std::size_t incomingBytes) {
    if (path_.empty()) path_ = options_.file.empty() ? DataPaths::DataDir() / kFileName : options_.file;
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    // A missing file sets error and skips the move. With the default limit of 16777216 bytes, a
    // file of 16777000 takes a 216-byte line and stays, while a 217-byte line moves it aside
    // first.
    if (!error && size + incomingBytes > options_.maxFileBytes) {
        // On POSIX an open stream follows a renamed file, so without this close new lines would
        // still land in the moved one.
        if (file_) std::fclose(file_);
        file_ = nullptr;
        auto aside = path_;
        aside += ".1";
        // An earlier ".1" file is replaced, so one old file is kept at most.
        std::filesystem::rename(path_, aside, error);
        if (error) Log::Warningf("analytics: cannot move {} aside: {}", path_.string(), error.message());
    }
    // openFailed_ is not reset, so after one failed open the later records are dropped without
    // another try.
    if (!file_ && !openFailed_) {
        file_ = std::fopen(path_.c_str(), "ab");
        if (!file_) {
            openFailed_ = true;  // why: one clear line, not one per event
            Log::Errorf("analytics: cannot open {} for writing; records are dropped", path_.string());
        }
    }
    return file_ != nullptr;
}

void DesktopAnalyticsSdk::Record(Channel channel, std::string_view kind, std::string_view name,
                                 const std::string& parametersJson) {
    if (channel == Channel::Analytics && !analyticsEnabled_) return;
    if (channel == Channel::Crash && !crashEnabled_) return;
    Json line = Json::object();
    line["time"] = UtcTimestampNow();
    line["kind"] = std::string(kind);
    line["name"] = Capped(name);
    // Callers pass {} for no parameters, which arrives here as an empty string. Other text must be
    // valid JSON, since parse throws otherwise.
    line["parameters"] = parametersJson.empty() ? Json::object() : Json::parse(parametersJson);
    std::string text = Dump(line);
    text.push_back('\n');
    std::lock_guard lock(mutex_);
    if (!OpenLocked(text.size())) return;
    std::fwrite(text.data(), 1, text.size(), file_);
    // Flushing each line keeps it if the process dies later, and lets the next file_size count it.
    std::fflush(file_);
}

// done runs on the worker and the token task is queued after it returns, so a token handler set
// inside done is still in time. With the default delays the token follows about 0.3 s after the
// call.
void DesktopAnalyticsSdk::CheckAndFixDependenciesAsync(DependencyCallback done) {
    Record(Channel::Always, "dependency_check", "started", {});
    worker_.Post(options_.readyDelaySeconds, [this, done = std::move(done)] {
        ready_ = true;
        Record(Channel::Always, "dependency_check", ToString(DependencyStatus::Available), {});
        if (done) done(DependencyStatus::Available);
        worker_.Post(options_.tokenDelaySeconds, [this] { DeliverToken(); });
    });
}

// Makes the token once, four 32-bit numbers giving 32 hex digits, and hands the same one out after
// a later dependency check. It is recorded even when no handler is set.
void DesktopAnalyticsSdk::DeliverToken() {
    TokenCallback handler;
    {
        std::lock_guard lock(mutex_);
        if (token_.empty()) {
            std::random_device device;
            token_ = fmt::format("desktop-{:08x}{:08x}{:08x}{:08x}", device(), device(), device(), device());
        }
        handler = tokenHandler_;
    }
    Record(Channel::Always, "token", token_, {});
    if (handler) handler(token_);
}

void DesktopAnalyticsSdk::SetLogLevel(SdkLogLevel level) {
    Record(Channel::Always, "log_level", ToString(level), {});
}

void DesktopAnalyticsSdk::LogEvent(std::string_view name) { Record(Channel::Analytics, "event", name, {}); }

void DesktopAnalyticsSdk::LogEvent(std::string_view name, const AnalyticsParameter& parameter) {
    Json parameters = Json::object();
    // Strings are capped, while other types go in as they are, so a number stays a JSON number
    // without quotes.
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>) {
                parameters[Capped(parameter.name)] = Capped(value);
            } else {
                parameters[Capped(parameter.name)] = value;
            }
        },
        parameter.value);
    Record(Channel::Analytics, "event", name, Dump(parameters));
}

void DesktopAnalyticsSdk::SetCurrentScreen(std::string_view screenName) {
    Record(Channel::Analytics, "screen", screenName, {});
}

void DesktopAnalyticsSdk::SetUserProperty(std::string_view name, std::string_view value) {
    Record(Channel::Analytics, "user_property", name, Dump(Json{{"value", Capped(value)}}));
}

void DesktopAnalyticsSdk::SetUserId(std::string_view userId) {
    Record(Channel::Analytics, "user_id", userId, {});
}

// The switch changes first, but its record goes through Channel::Always, so turning collection off
// is still written. Events sent while it is off are dropped, not kept for later.
void DesktopAnalyticsSdk::SetAnalyticsCollectionEnabled(bool enabled) {
    analyticsEnabled_ = enabled;
    Record(Channel::Always, "collection", "analytics", Dump(Json{{"enabled", enabled}}));
}

void DesktopAnalyticsSdk::CrashLog(std::string_view message) {
    Record(Channel::Crash, "crash_log", message, {});
}

void DesktopAnalyticsSdk::CrashRecordException(std::string_view description) {
    Record(Channel::Crash, "exception", description, {});
}

void DesktopAnalyticsSdk::CrashSetCustomKey(std::string_view key, std::string_view value) {
    Record(Channel::Crash, "crash_key", key, Dump(Json{{"value", Capped(value)}}));
}

void DesktopAnalyticsSdk::CrashSetUserId(std::string_view userId) {
    Record(Channel::Crash, "crash_user_id", userId, {});
}

void DesktopAnalyticsSdk::SetCrashCollectionEnabled(bool enabled) {
    crashEnabled_ = enabled;
    Record(Channel::Always, "collection", "crash", Dump(Json{{"enabled", enabled}}));
}

// The handler is read when DeliverToken runs; one set after that gets nothing until another
// dependency check.
void DesktopAnalyticsSdk::SetTokenReceivedHandler(TokenCallback handler) {
    std::lock_guard lock(mutex_);
    tokenHandler_ = std::move(handler);
}

void DesktopAnalyticsSdk::SetMessageReceivedHandler(MessageCallback handler) {
    std::lock_guard lock(mutex_);
    messageHandler_ = std::move(handler);
}

// topic is copied into the task because the caller's view may be gone when the worker runs it.
// done is called after the record is written.
void DesktopAnalyticsSdk::Subscribe(std::string_view topic, TaskCallback done) {
    worker_.Post(options_.subscribeDelaySeconds, [this, topic = Capped(topic), done = std::move(done)] {
        Record(Channel::Always, "subscribe", topic,
               Dump(Json{{"result", ResultName(SdkTaskResult::Succeeded)}}));
        if (done) done(SdkTaskResult::Succeeded, {});
    });
}

void DesktopAnalyticsSdk::Unsubscribe(std::string_view topic, TaskCallback done) {
    worker_.Post(options_.subscribeDelaySeconds, [this, topic = Capped(topic), done = std::move(done)] {
        Record(Channel::Always, "unsubscribe", topic,
               Dump(Json{{"result", ResultName(SdkTaskResult::Succeeded)}}));
        if (done) done(SdkTaskResult::Succeeded, {});
    });
}

}  // namespace tr
