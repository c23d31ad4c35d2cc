/*
 * Checks sample data and wraps it in immutable shared clips. Both factories run the same shape
 * check, bring the samples to float and hand them to the private constructor, which gives the clip
 * its id. Any failure leaves through one helper that logs, fills the caller's error text and
 * returns null, so no half-made clip exists.
 */
#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cmath>

#include "platform/core/Log.h"

namespace tr {
namespace {

// Atomic, so clips made on different threads still get different ids; counting starts at 1.
std::atomic<std::uint64_t> gNextClipId{1};

// Returns the problem as text, or an empty string when the shape is acceptable. The channel count
// is tested first because later checks divide by it.
std::string CheckShape(int channels, int sampleRate, std::size_t sampleCount) {
    if (channels != 1 && channels != 2) return fmt::format("{} channels (1 or 2 expected)", channels);
    if (sampleRate < AudioClip::kMinSampleRate || sampleRate > AudioClip::kMaxSampleRate) {
        return fmt::format("sample rate {} Hz outside {}…{} Hz", sampleRate, AudioClip::kMinSampleRate,
                           AudioClip::kMaxSampleRate);
    }
    if (sampleCount == 0) return "no samples";
    if (sampleCount % static_cast<std::size_t>(channels) != 0) {
        return fmt::format("{} samples do not split into {} channels", sampleCount, channels);
    }
    // The limit counts frames, not samples: 115,200,000 frames allow twice as many samples in
    // stereo.
    if (sampleCount / static_cast<std::size_t>(channels) > static_cast<std::size_t>(AudioClip::kMaxFrames)) {
        return fmt::format("{} frames exceed the limit of {}", sampleCount / channels, AudioClip::kMaxFrames);
    }
    return {};
}

std::shared_ptr<const AudioClip> Reject(const std::string& name, const std::string& problem,
                                        std::string* error) {
    std::string message = fmt::format("Audio clip '{}' rejected: {}", name, problem);
    Log::Error(message);
    if (error) *error = std::move(message);
    return nullptr;
}

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      channels_(channels),
      sampleRate_(sampleRate),
      samples_(std::move(samples)),
      id_(gNextClipId.fetch_add(1)) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples, std::string* error) {
    if (std::string problem = CheckShape(channels, sampleRate, samples.size()); !problem.empty())
        return Reject(name, problem, error);
    // One NaN or infinity would spread through any mix it is added to. The 16-bit factory needs no
    // such scan, as integers are always finite.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (!std::isfinite(samples[i]))
            return Reject(name, fmt::format("sample {} is not a number", i), error);
    }
    // The constructor is private, which `std::make_shared` could not call.
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), channels, sampleRate, std::move(samples)));
}

std::shared_ptr<const AudioClip> AudioClip::CreateFromInt16(std::string name, int channels, int sampleRate,
                                                            std::span<const std::int16_t> samples,
                                                            std::string* error) {
    if (std::string problem = CheckShape(channels, sampleRate, samples.size()); !problem.empty())
        return Reject(name, problem, error);
    // Dividing by 32768 maps -32768 to exactly -1 and 32767 to about 0.99997.
    std::vector<float> converted(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        converted[i] = static_cast<float>(samples[i]) / 32768.0f;
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), channels, sampleRate, std::move(converted)));
}

}  // namespace tr
