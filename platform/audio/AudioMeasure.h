#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tr {

/// Measurements of rendered or synthesised sound, for tests and level meters. Samples are one
/// channel unless a function takes a channel count.
class AudioMeasure {
public:
    /// One channel (`channel` < `channels`) out of interleaved samples.
    static std::vector<float> Channel(std::span<const float> interleaved, int channels, int channel);
    /// Root mean square level (0 for no samples).
    static double Rms(std::span<const float> samples);
    /// Largest absolute sample.
    static float Peak(std::span<const float> samples);
    /// Frequency in Hz from the rising zero crossings per second (0 when there are fewer than two).
    static double ZeroCrossingFrequency(std::span<const float> samples, int sampleRate);
    /// Amplitude of the `frequency` Hz component (a unit-amplitude sine gives about 1), by the
    /// Goertzel filter over a Hann window.
    static double ToneAmplitude(std::span<const float> samples, int sampleRate, double frequency);
    /// The strongest frequency between `low` and `high` Hz, to within `step` Hz (a coarse sweep refined
    /// around its best bin, so a single strong tone is found quickly).
    static double DominantFrequency(std::span<const float> samples, int sampleRate, double low, double high,
                                    double step = 1.0);
    /// How far the jump from the last sample back to the first stands out from the clip's own
    /// sample-to-sample steps: |x[0] − x[n−1]| divided by the `percentile` (0…1) of |x[i+1] − x[i]|.
    /// A clean loop gives about 1 or less; a click gives much more. Multi-channel clips use the worst
    /// channel.
    static double LoopSeamRatio(std::span<const float> interleaved, int channels, double percentile = 0.99);
};

}  // namespace tr
