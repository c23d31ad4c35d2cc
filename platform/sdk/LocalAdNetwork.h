#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace tr {

/// Settings of the desktop "local test ads" network.
struct LocalAdsOptions {
    /// Share of requests that get an advert, 0..1.
    double fillRate = 0.9;
    /// Seconds a request takes to answer, drawn evenly from [minLatency, maxLatency].
    double minLatency = 0.3;
    double maxLatency = 1.2;
    /// Messages of failed loads, one drawn per failure.
    std::vector<std::string> failureMessages{"No fill.", "Network error.", "Request timed out."};
    /// Seed of the network's draws; 0 draws a seed from the operating system.
    std::uint64_t seed = 0;
    /// Seconds the SDK takes to start.
    double initDelay = 0.25;
    /// Countdown of an interstitial before its close control works, real seconds.
    float interstitialSeconds = 5.0f;
    /// Countdown of a rewarded advert until the reward is paid, real seconds.
    float rewardedSeconds = 10.0f;
    /// Density for dp conversions, dots per inch; 0 uses the screen's.
    float dpi = 0.0f;
    /// File of the record of requests and shows (LocalAdsRecord); empty keeps none.
    std::filesystem::path recordFile;

    /// Longest failure message kept, bytes; most messages kept.
    static constexpr std::size_t kMaxMessageBytes = 200;
    static constexpr std::size_t kMaxMessages = 16;
    /// Longest latency or countdown accepted from the settings, seconds.
    static constexpr double kMaxSeconds = 120.0;

    /// The defaults above, overridden by the settings "ads.local.fill_rate", "ads.local.min_latency",
    /// "ads.local.max_latency", "ads.local.failure_messages" (separated by "|"), "ads.local.seed",
    /// "ads.local.init_delay", "ads.local.interstitial_seconds", "ads.local.rewarded_seconds" and
    /// "ads.local.dpi"; the record goes to "ads.jsonl" in the data folder unless "ads.local.record"
    /// is false. Out-of-range values are clamped (with a warning); the settings are
    /// validated here, at the boundary.
    static LocalAdsOptions FromSettings();
    /// The same options made safe: rates clamped to 0..1, times to 0..kMaxSeconds with min ≤ max,
    /// messages cut to size, an empty message list replaced by "No fill.".
    LocalAdsOptions Sanitised() const;
};

/// The decisions of the simulated network: whether a request fills, how long it takes and why it
/// failed. Reproducible for a given seed. Safe from any thread.
class LocalAdNetwork {
public:
    struct Answer {
        bool filled = false;
        double latencySeconds = 0.0;
        /// Empty when filled.
        std::string failureMessage;
    };

    explicit LocalAdNetwork(const LocalAdsOptions& options);
    Answer NextAnswer();

private:
    std::mutex mutex_;
    LocalAdsOptions options_;
    std::mt19937_64 random_;
};

}  // namespace tr
