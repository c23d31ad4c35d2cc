#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tr {

/// A sound in memory: interleaved PCM samples, mono or stereo, at a fixed sample rate. Clips never
/// change once made and are shared between sources through `std::shared_ptr<const AudioClip>`.
class AudioClip {
public:
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 192000;
    /// Longest clip accepted, in frames (ten minutes at the highest rate).
    static constexpr std::int64_t kMaxFrames = std::int64_t{kMaxSampleRate} * 600;

    /// Makes a clip from interleaved float samples (nominal range −1…1; louder values are kept).
    /// `channels` is 1 or 2, `sampleRate` in Hz within [kMinSampleRate, kMaxSampleRate]; the sample
    /// count must be a non-zero multiple of `channels` and every sample finite. On bad input returns
    /// nullptr, logs an error naming the clip and, when given, fills `error`.
    static std::shared_ptr<const AudioClip> Create(std::string name, int channels, int sampleRate,
                                                   std::vector<float> samples, std::string* error = nullptr);
    /// The same from signed 16-bit samples (−32768…32767 maps to −1…~1).
    static std::shared_ptr<const AudioClip> CreateFromInt16(std::string name, int channels, int sampleRate,
                                                            std::span<const std::int16_t> samples,
                                                            std::string* error = nullptr);

    const std::string& Name() const { return name_; }
    /// 1 (mono) or 2 (stereo).
    int Channels() const { return channels_; }
    /// Hz.
    int SampleRate() const { return sampleRate_; }
    /// Samples per channel.
    std::int64_t Frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
    /// Seconds at pitch 1.
    double LengthSeconds() const { return static_cast<double>(Frames()) / sampleRate_; }
    /// Interleaved samples, Frames() × Channels() of them.
    std::span<const float> Samples() const { return samples_; }
    /// Unique for the life of the process; devices key their uploaded copies by it.
    std::uint64_t Id() const { return id_; }

private:
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    std::string name_;
    int channels_;
    int sampleRate_;
    std::vector<float> samples_;
    std::uint64_t id_;
};

}  // namespace tr
