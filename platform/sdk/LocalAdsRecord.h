#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace tr {

struct AdRequest;

/// The desktop ads SDK's record of what the game asked of it: one JSON object per line,
/// {"time", "kind", "name", "parameters"} as the desktop analytics writes them, with kind
/// "request" (name: the format; parameters: the request's extras, "npa" among them, and whether
/// it was personalised) or "show" (name: the format). So a person or a test can check, for
/// example, that no request was personalised before the player agreed. Safe from any thread.
class LocalAdsRecord {
public:
    static constexpr const char* kFileName = "ads.jsonl";
    /// The file is moved aside to "<name>.1" before it would grow past this size, bytes.
    static constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;

    explicit LocalAdsRecord(std::filesystem::path file) : path_(std::move(file)) {}
    ~LocalAdsRecord();
    LocalAdsRecord(const LocalAdsRecord&) = delete;
    LocalAdsRecord& operator=(const LocalAdsRecord&) = delete;

    /// A load request of `format` ("banner", "interstitial", "rewarded"); `detail` (the banner
    /// size, say) is added when not empty.
    void Request(std::string_view format, const AdRequest& request, std::string_view detail = {});
    /// An advert of `format` went on screen.
    void Show(std::string_view format);

private:
    void Append(const std::string& line);

    std::mutex mutex_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool openFailed_ = false;
};

}  // namespace tr
