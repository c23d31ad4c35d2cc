/*
 * Measures level, pitch, tone strength and loop quality directly from sample buffers, keeping no
 * state between calls. The tone functions share two steps: a window is applied to a copy of the
 * samples, then a single-frequency filter runs over it. The search for the strongest tone windows
 * once and repeats only the filter. The loop check splits interleaved input into channels and
 * reports the worst.
 */
#include "platform/audio/AudioMeasure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tr {

// Starts at the wanted channel and strides by the channel count; an invalid channel or count gives
// an empty result.
std::vector<float> AudioMeasure::Channel(std::span<const float> interleaved, int channels, int channel) {
    std::vector<float> out;
    if (channels <= 0 || channel < 0 || channel >= channels) return out;
    out.reserve(interleaved.size() / static_cast<std::size_t>(channels));
    for (std::size_t i = static_cast<std::size_t>(channel); i < interleaved.size(); i += channels)
        out.push_back(interleaved[i]);
    return out;
}

double AudioMeasure::Rms(std::span<const float> samples) {
    if (samples.empty()) return 0.0;
    double sum = 0.0;
    for (float sample : samples)
        sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

float AudioMeasure::Peak(std::span<const float> samples) {
    float peak = 0.0f;
    for (float sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

// Suited to a single clean tone, since extra crossings from noise or overtones raise the result.
double AudioMeasure::ZeroCrossingFrequency(std::span<const float> samples, int sampleRate) {
    // Time between the first and the last rising crossing, with sub-sample interpolation.
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        float a = samples[i - 1];
        float b = samples[i];
        if (a < 0.0f && b >= 0.0f) {
            // A straight line between the two samples gives the crossing point: from -0.25 to 0.75
            // it lies 0.25 of a sample after the first.
            double at = static_cast<double>(i - 1) + a / static_cast<double>(a - b);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    // N crossings enclose N - 1 periods, so one alone measures nothing. Three crossings spanning
    // 200 samples at 48000 Hz give 2 * 48000 / 200 = 480 Hz.
    if (crossings < 2 || last <= first) return 0.0;
    return (crossings - 1) * static_cast<double>(sampleRate) / (last - first);
}

namespace {

struct Windowed {
    std::vector<double> samples;
    double windowSum = 0.0;
};

// Hann-windowed copy, so that a tone between analysis bins does not leak into its neighbours.
Windowed ApplyWindow(std::span<const float> samples) {
    Windowed out;
    const std::size_t n = samples.size();
    out.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The divisor n - 1 would be zero for a single sample, which both callers turn away
        // beforehand.
        double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (n - 1));
        out.windowSum += window;
        out.samples[i] = samples[i] * window;
    }
    return out;
}

// Runs a two-value recurrence over the samples, whose final state yields the squared magnitude at
// `frequency`, which need not be a whole number of cycles in the buffer. A sine of amplitude A
// gives a magnitude near A * windowSum / 2, hence the scaling on return.
double Goertzel(const Windowed& windowed, int sampleRate, double frequency) {
    const double omega = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double coefficient = 2.0 * std::cos(omega);
    double s1 = 0.0;
    double s2 = 0.0;
    for (double sample : windowed.samples) {
        double s0 = sample + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / windowed.windowSum;
}

}  // namespace

double AudioMeasure::ToneAmplitude(std::span<const float> samples, int sampleRate, double frequency) {
    if (samples.size() < 2 || sampleRate <= 0) return 0.0;
    return Goertzel(ApplyWindow(samples), sampleRate, frequency);
}

double AudioMeasure::DominantFrequency(std::span<const float> samples, int sampleRate, double low,
                                       double high, double step) {
    // The negated comparisons also catch NaN arguments, for which `low` is returned.
    if (samples.size() < 2 || sampleRate <= 0 || !(high >= low) || !(step > 0.0)) return low;
    const Windowed windowed = ApplyWindow(samples);
    // A coarse sweep, then finer ones around the best bin.
    double best = low;
    double bestAmplitude = -1.0;
    double from = low;
    double to = high;
    // For 100 to 4100 Hz with step 1, the first sweep strides 10 Hz and the second covers 10 Hz
    // either side of the best at 1 Hz.
    double stride = std::max(step, (high - low) / 400.0);
    while (true) {
        // The small tolerance keeps rounding in the repeated additions from skipping the upper
        // end.
        for (double frequency = from; frequency <= to + 1e-9; frequency += stride) {
            double amplitude = Goertzel(windowed, sampleRate, frequency);
            if (amplitude > bestAmplitude) {
                bestAmplitude = amplitude;
                best = frequency;
            }
        }
        if (stride <= step) break;
        // The peak may lie between two tested frequencies, so the next sweep reaches one old
        // stride to each side, kept within the caller's range.
        from = std::max(low, best - stride);
        to = std::min(high, best + stride);
        stride = std::max(step, stride / 10.0);
    }
    return best;
}

double AudioMeasure::LoopSeamRatio(std::span<const float> interleaved, int channels, double percentile) {
    if (channels <= 0) return 0.0;
    double worst = 0.0;
    for (int channel = 0; channel < channels; ++channel) {
        std::vector<float> samples = Channel(interleaved, channels, channel);
        if (samples.size() < 3) continue;
        std::vector<float> steps(samples.size() - 1);
        for (std::size_t i = 1; i < samples.size(); ++i)
            steps[i - 1] = std::abs(samples[i] - samples[i - 1]);
        // Partial sorting is enough, as only the value at this rank is needed.
        auto rank = static_cast<std::size_t>(std::clamp(percentile, 0.0, 1.0) *
                                             static_cast<double>(steps.size() - 1));
        std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(rank), steps.end());
        // The floor avoids dividing by zero when a channel is constant. For 0, 0.1, 0.2, 0.1 each
        // step is 0.1 and so is the seam, giving a ratio of about 1.
        double typical = std::max(1e-6, static_cast<double>(steps[rank]));
        double seam = std::abs(samples.front() - samples.back());
        worst = std::max(worst, seam / typical);
    }
    return worst;
}

}  // namespace tr
