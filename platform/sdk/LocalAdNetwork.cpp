/*
 * Turns settings into checked options and draws simulated advert answers from them. FromSettings
 * overrides the defaults key by key and passes the result through Sanitised; the LocalAdNetwork
 * constructor sanitises again, so NextAnswer can rely on the ranges whatever the options' origin.
 * The generator is seeded once in the constructor and advances under the mutex with each answer.
 */
#include "platform/sdk/LocalAdNetwork.h"

#include <algorithm>
#include <cmath>

#include "platform/core/DataPaths.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/sdk/LocalAdsRecord.h"

namespace tr {
namespace {

// Infinity becomes 0 here, not kMaxSeconds, because the finite check comes before the clamp.
double ClampSeconds(double value) {
    if (!std::isfinite(value)) return 0.0;
    return std::clamp(value, 0.0, LocalAdsOptions::kMaxSeconds);
}

std::string CutMessage(std::string text) {
    if (text.size() <= LocalAdsOptions::kMaxMessageBytes) return text;
    std::size_t end = LocalAdsOptions::kMaxMessageBytes;
    // text[end] is the first byte to be dropped; while it is a UTF-8 continuation byte the cut
    // would split a character, so it moves back. A three-byte character at bytes 199 to 201 is
    // dropped whole, leaving 199 bytes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

}  // namespace

LocalAdsOptions LocalAdsOptions::Sanitised() const {
    LocalAdsOptions safe = *this;
    safe.fillRate = std::isfinite(fillRate) ? std::clamp(fillRate, 0.0, 1.0) : 0.0;
    safe.minLatency = ClampSeconds(minLatency);
    // The minimum wins when the two are crossed: 2 and 1 become 2 and 2, which gives a constant
    // latency.
    safe.maxLatency = std::max(ClampSeconds(maxLatency), safe.minLatency);
    safe.initDelay = ClampSeconds(initDelay);
    safe.interstitialSeconds = static_cast<float>(ClampSeconds(interstitialSeconds));
    safe.rewardedSeconds = static_cast<float>(ClampSeconds(rewardedSeconds));
    safe.dpi = std::isfinite(dpi) && dpi > 0.0f ? std::min(dpi, 2000.0f) : 0.0f;
    safe.failureMessages.clear();
    for (const auto& message : failureMessages) {
        if (message.empty()) continue;
        // Empty messages were skipped before this test, so they don't use up the limit.
        if (safe.failureMessages.size() >= kMaxMessages) break;
        safe.failureMessages.push_back(CutMessage(message));
    }
    // NextAnswer takes a remainder by the list's size, so the list must not be empty.
    if (safe.failureMessages.empty()) safe.failureMessages.push_back("No fill.");
    return safe;
}

LocalAdsOptions LocalAdsOptions::FromSettings() {
    LocalAdsOptions options;
    const auto readFloat = [](const char* key, auto& field) {
        // An absent key leaves the field untouched; otherwise a double default such as 0.9 would
        // be rounded by the trip through float.
        if (!Settings::HasValue(key)) return;
        field = static_cast<std::remove_reference_t<decltype(field)>>(
            Settings::GetFloat(key, static_cast<float>(field)));
    };
    readFloat("ads.local.fill_rate", options.fillRate);
    readFloat("ads.local.min_latency", options.minLatency);
    readFloat("ads.local.max_latency", options.maxLatency);
    readFloat("ads.local.init_delay", options.initDelay);
    readFloat("ads.local.interstitial_seconds", options.interstitialSeconds);
    readFloat("ads.local.rewarded_seconds", options.rewardedSeconds);
    readFloat("ads.local.dpi", options.dpi);
    if (Settings::HasValue("ads.local.seed")) {
        const int seed = Settings::GetInt("ads.local.seed", 0);
        // Going through 32 bits unsigned avoids sign extension: -1 becomes 4294967295. A setting
        // of 0 still asks for a random seed.
        options.seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
    }
    if (Settings::GetBool("ads.local.record", true))
        options.recordFile = DataPaths::DataDir() / LocalAdsRecord::kFileName;
    if (Settings::HasValue("ads.local.failure_messages")) {
        const std::string all = Settings::GetString("ads.local.failure_messages");
        options.failureMessages.clear();
        std::size_t start = 0;
        // After the last piece start is size + 1, which ends the loop. "a||b" yields "a" and "b".
        while (start <= all.size()) {
            std::size_t bar = all.find('|', start);
            if (bar == std::string::npos) bar = all.size();
            std::string message = all.substr(start, bar - start);
            if (!message.empty()) options.failureMessages.push_back(std::move(message));
            start = bar + 1;
        }
    }
    LocalAdsOptions safe = options.Sanitised();
    // Also true when only the order was wrong, since Sanitised then raises maxLatency.
    if (safe.fillRate != options.fillRate || safe.minLatency != options.minLatency ||
        safe.maxLatency != options.maxLatency) {
        Log::Warning("Local test ads: fill rate or latency out of range; clamped");
    }
    return safe;
}

LocalAdNetwork::LocalAdNetwork(const LocalAdsOptions& options) : options_(options.Sanitised()) {
    std::uint64_t seed = options_.seed;
    if (seed == 0) {
        std::random_device device;
        seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
    random_.seed(seed);
}

LocalAdNetwork::Answer LocalAdNetwork::NextAnswer() {
    std::lock_guard lock(mutex_);
    // note: a fixed number of draws per answer, so one outcome never shifts the ones after it.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double fillDraw = unit(random_);
    const double latencyDraw = unit(random_);
    const std::uint64_t messageDraw = random_();
    Answer answer;
    // The draw lies in [0, 1), so with this strict comparison a rate of 0 fills nothing and a rate
    // of 1 fills every request.
    answer.filled = fillDraw < options_.fillRate;
    // With limits 0.3 and 1.2, a draw of 0.5 gives 0.75 s.
    answer.latencySeconds = options_.minLatency + (options_.maxLatency - options_.minLatency) * latencyDraw;
    if (!answer.filled)
        answer.failureMessage = options_.failureMessages[messageDraw % options_.failureMessages.size()];
    return answer;
}

}  // namespace tr
