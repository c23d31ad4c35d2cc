#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Random.h"

namespace tr {

/// A mono buffer that sound recipes draw into. Writes past the end either wrap round to the start
/// (for loops: the buffer is one period of an endless signal, so the seam is as smooth as the rest)
/// or are dropped (for one-off sounds).
class Synth {
public:
    /// `seconds` of silence at `sampleRate` Hz; `looping` makes writes wrap round the end.
    Synth(int sampleRate, double seconds, bool looping);

    int SampleRate() const { return sampleRate_; }
    std::size_t Size() const { return samples_.size(); }
    double Seconds() const { return static_cast<double>(samples_.size()) / sampleRate_; }
    std::vector<float>& Samples() { return samples_; }

    /// Adds `value` at sample `index` (wrapped or dropped past the end).
    void Add(std::size_t index, double value);
    /// A steady sine across the whole buffer. In a loop, `frequency` × Seconds() should be whole.
    void AddPartial(double frequency, double amplitude, double phase);
    /// A note from `start` seconds lasting `duration` (plus `release`), with harmonics of
    /// amplitudes `harmonics[k]` for k+1 times `frequency`, a linear attack and an exponential
    /// decay with time constant `decay` seconds (0: none), ending in a linear release.
    void AddNote(double start, double duration, double frequency, double amplitude,
                 const std::vector<double>& harmonics, double attack, double decay, double release);
    /// Adds `signal(t)` × `amplitude` from `start` seconds for `duration` seconds.
    void AddSignal(double start, double duration, double amplitude,
                   const std::function<double(double)>& signal);
    /// A tone that follows `frequency(t)` Hz (t in seconds from the buffer start) with odd harmonics
    /// falling as 1/k and fading out above 9 kHz. In a loop the total phase is rounded to whole cycles
    /// (by scaling the curve very slightly), so the sweep joins itself.
    void AddSweep(const std::function<double(double)>& frequency, double amplitude, int oddHarmonics);
    /// Multiplies every sample by `gain(t)`.
    void Shape(const std::function<double(double)>& gain);
    /// Scales so that the largest |sample| is `peak` (0 < peak ≤ 1); a silent buffer stays silent.
    void Normalize(double peak);
    /// Seeded white noise, −1…1, one value per sample of the buffer.
    std::vector<float> Noise(RandomStream& random) const;
    /// One-pole low-pass at `cutoff` Hz; in a loop it runs round twice so it starts settled.
    void LowPass(std::vector<float>& signal, double cutoff) const;
    /// The complement of LowPass: what the low-pass takes away.
    void HighPass(std::vector<float>& signal, double cutoff) const;

    std::shared_ptr<const AudioClip> ToClip(std::string name) const;

private:
    int sampleRate_;
    bool looping_;
    std::vector<float> samples_;
};

}  // namespace tr
