/*
 * Builds one JSON text line for each advert request or show and appends it to a file. Request and
 * Show pack their arguments into a parameters object, Line wraps it with a time stamp, kind and
 * name, and Append does the file work. Append takes the mutex, so lines from several threads do
 * not mix, and it opens the file only when the first line arrives.
 */
#include "platform/sdk/LocalAdsRecord.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/sdk/AdsSdk.h"

namespace tr {
namespace {

using Json = nlohmann::ordered_json;

// UTC time to the millisecond. The remainder by 1000 leaves the part below a second, padded to
// three digits: 1700000000045 ms gives 45, written as ".045".
std::string TimeStamp() {
    const auto now = std::chrono::system_clock::now();
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
    return fmt::format("{}.{:03}Z", buffer, static_cast<int>(millis));
}

std::string Line(std::string_view kind, std::string_view name, Json parameters) {
    Json line = Json::object();
    line["time"] = TimeStamp();
    line["kind"] = std::string(kind);
    line["name"] = std::string(name);
    line["parameters"] = std::move(parameters);
    // note: the extras come from the game's own request builder, but are dumped leniently anyway.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace

LocalAdsRecord::~LocalAdsRecord() {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
}

// The extras go in first, so an extra named "personalised" or "size" is overwritten by the value
// set here.
void LocalAdsRecord::Request(std::string_view format, const AdRequest& request, std::string_view detail) {
    Json parameters = Json::object();
    for (const auto& [key, value] : request.extras)
        parameters[key] = value;
    parameters["personalised"] = request.IsPersonalised();
    if (!detail.empty()) parameters["size"] = std::string(detail);
    Append(Line("request", format, std::move(parameters)));
}

void LocalAdsRecord::Show(std::string_view format) { Append(Line("show", format, Json::object())); }

void LocalAdsRecord::Append(const std::string& line) {
    std::lock_guard lock(mutex_);
    std::error_code error;
    const auto size = std::filesystem::file_size(path_, error);
    // The size is read from disk, so lines left by an earlier run count too. With 4194200 bytes
    // there and a 120 byte line the sum is 4194320, above 4194304, so the file is moved first; a
    // sum equal to the limit stays. A missing file sets the error and skips this step.
    if (!error && size + line.size() > kMaxFileBytes) {
        if (file_) std::fclose(file_);
        file_ = nullptr;
        auto aside = path_;
        aside += ".1";
        std::filesystem::rename(path_, aside, error);
    }
    if (!file_ && !openFailed_) {
        file_ = std::fopen(path_.c_str(), "ab");
        if (!file_) {
            openFailed_ = true;  // why: one clear line, not one per request
            Log::Errorf("Local test ads: cannot open {} for writing; the advert record is off",
                        path_.string());
        }
    }
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    // Flushed per line so that the next file_size call counts these bytes.
    std::fflush(file_);
}

}  // namespace tr
