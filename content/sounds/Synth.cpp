/*
 * Sums tones, notes, sweeps and arbitrary signals into one sample buffer and hands the result over
 * as a mono clip. The adding methods build on what is already there, while Shape and Normalize
 * change the whole mix and so belong after them. Noise and the filters work on separate vectors,
 * which the caller mixes in through Samples. The looping flag decides whether Add wraps, whether a
 * sweep is fitted to whole cycles and how the filters start.
 */
#include "content/sounds/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tr {
namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
}  // namespace

// There is at least one sample even for a length of zero, which keeps the modulo in Add valid.
Synth::Synth(int sampleRate, double seconds, bool looping)
    : sampleRate_(sampleRate),
      looping_(looping),
      samples_(static_cast<std::size_t>(std::max(1.0, std::round(seconds * sampleRate))), 0.0f) {}

void Synth::Add(std::size_t index, double value) {
    if (index >= samples_.size()) {
        if (!looping_) return;
        // The remainder, not a single subtraction, also handles writes that run several times
        // round a short loop.
        index %= samples_.size();
    }
    samples_[index] += static_cast<float>(value);
}

void Synth::AddPartial(double frequency, double amplitude, double phase) {
    // Radians per sample. The angle is worked out afresh from the index, so rounding errors do not
    // build up along the buffer.
    const double step = kTwoPi * frequency / sampleRate_;
    for (std::size_t i = 0; i < samples_.size(); ++i)
        samples_[i] += static_cast<float>(amplitude * std::sin(step * static_cast<double>(i) + phase));
}

void Synth::AddNote(double start, double duration, double frequency, double amplitude,
                    const std::vector<double>& harmonics, double attack, double decay, double release) {
    // A negative start is moved to zero; the sound is shifted, not trimmed.
    const auto first = static_cast<std::size_t>(std::max(0.0, start) * sampleRate_);
    const auto count = static_cast<std::size_t>((duration + release) * sampleRate_);
    for (std::size_t n = 0; n < count; ++n) {
        double t = static_cast<double>(n) / sampleRate_;
        double envelope = attack > 0.0 ? std::min(1.0, t / attack) : 1.0;
        if (decay > 0.0) envelope *= std::exp(-t / decay);
        // The release multiplies whatever the decay has left. With a duration of 0.08 and a
        // release of 0.02, the factor at 0.09 s is 0.5. The tiny lower bound avoids dividing by a
        // zero release.
        if (t > duration) envelope *= std::max(0.0, 1.0 - (t - duration) / std::max(release, 1e-6));
        double value = 0.0;
        for (std::size_t k = 0; k < harmonics.size(); ++k)
            value += harmonics[k] * std::sin(kTwoPi * frequency * static_cast<double>(k + 1) * t);
        Add(first + n, amplitude * envelope * value);
    }
}

void Synth::AddSignal(double start, double duration, double amplitude,
                      const std::function<double(double)>& signal) {
    const auto first = static_cast<std::size_t>(std::max(0.0, start) * sampleRate_);
    const auto count = static_cast<std::size_t>(duration * sampleRate_);
    // The signal receives time from its own start, not the buffer's, and gets no envelope: one
    // that has not died away by the end of `duration` stops abruptly.
    for (std::size_t n = 0; n < count; ++n)
        Add(first + n, amplitude * signal(static_cast<double>(n) / sampleRate_));
}

void Synth::AddSweep(const std::function<double(double)>& frequency, double amplitude, int oddHarmonics) {
    const std::size_t size = samples_.size();
    // The curve is sampled first because its total number of cycles must be known before the first
    // sample can be scaled.
    std::vector<double> hz(size);
    double cycles = 0.0;
    for (std::size_t i = 0; i < size; ++i) {
        hz[i] = frequency(static_cast<double>(i) / sampleRate_);
        cycles += hz[i] / sampleRate_;
    }
    double scale = 1.0;
    // A sweep of 840.3 cycles is slowed by 840 / 840.3, about 0.04 %, to end on a whole cycle.
    // Very short totals are left alone, as rounding them to zero would stop the tone.
    if (looping_ && cycles > 0.5) scale = std::round(cycles) / cycles;
    double phase = 0.0;  // in cycles
    for (std::size_t i = 0; i < size; ++i) {
        double f = hz[i] * scale;
        double value = 0.0;
        for (int h = 0; h < oddHarmonics; ++h) {
            int k = 2 * h + 1;
            // Full strength up to 8 kHz, half at 9 kHz, nothing from 10 kHz. Higher harmonics can
            // only weigh less, so the loop stops at the first zero.
            double weight = std::clamp((10000.0 - k * f) / 2000.0, 0.0, 1.0);
            if (weight <= 0.0) break;
            value += weight * std::sin(kTwoPi * k * phase) / k;
        }
        samples_[i] += static_cast<float>(amplitude * value);
        phase += f / sampleRate_;
        // Dropping whole cycles keeps the phase small and precise; k is an integer, so the
        // harmonics do not notice.
        phase -= std::floor(phase);
    }
}

void Synth::Shape(const std::function<double(double)>& gain) {
    for (std::size_t i = 0; i < samples_.size(); ++i)
        samples_[i] = static_cast<float>(samples_[i] * gain(static_cast<double>(i) / sampleRate_));
}

void Synth::Normalize(double peak) {
    float largest = 0.0f;
    for (float sample : samples_)
        largest = std::max(largest, std::abs(sample));
    // Silence has no peak to scale from and would cause a division by zero.
    if (largest <= 0.0f) return;
    const auto factor = static_cast<float>(std::clamp(peak, 0.0, 1.0) / largest);
    for (float& sample : samples_)
        sample *= factor;
}

std::vector<float> Synth::Noise(RandomStream& random) const {
    std::vector<float> noise(samples_.size());
    // Draws once per sample, so the stream's later values depend on the buffer's length and thus
    // on the sample rate.
    for (float& value : noise)
        value = random.Range(-1.0f, 1.0f);
    return noise;
}

void Synth::LowPass(std::vector<float>& signal, double cutoff) const {
    const double alpha = 1.0 - std::exp(-kTwoPi * cutoff / sampleRate_);
    double state = 0.0;
    const int passes = looping_ ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (float& value : signal) {
            state += alpha * (value - state);
            // In a loop the first pass only carries the state round to the end and leaves the
            // input untouched, so the second pass filters the original signal from a settled
            // start.
            if (pass == passes - 1) value = static_cast<float>(state);
        }
    }
}

void Synth::HighPass(std::vector<float>& signal, double cutoff) const {
    // Works on a copy because LowPass overwrites its input, and the original is needed for the
    // subtraction.
    std::vector<float> low = signal;
    LowPass(low, cutoff);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] -= low[i];
}

std::shared_ptr<const AudioClip> Synth::ToClip(std::string name) const {
    return AudioClip::Create(std::move(name), 1, sampleRate_, samples_);
}

}  // namespace tr
