/*
 * Synthesises the game's sounds from arithmetic instead of recorded files. Each recipe fills a
 * Synth with partials, notes, decaying signals or filtered noise, brings the mix to a set peak and
 * turns it into a clip. Noise and random details come from streams with fixed seeds, so the order
 * of the draws is part of the result: moving or adding one changes what follows it. SoundBank
 * picks the recipe for a sound, and an instance keeps the finished clip so that later requests
 * share it.
 */
#include "content/sounds/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "content/sounds/Synth.h"

namespace tr {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Equal temperament around note 69 at 440 Hz: twelve notes double the frequency, so note 57 gives
// 220 Hz.
double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Scales a noise signal so that its largest value is 1.
void Unit(std::vector<float>& signal) {
    float peak = 0.0f;
    for (float value : signal)
        peak = std::max(peak, std::abs(value));
    // A silent signal is left as it is, since dividing by its zero peak would fill it with NaN.
    if (peak > 0.0f) {
        for (float& value : signal)
            value /= peak;
    }
}

// One-off sounds start from and end on silence, so that neither end clicks.
void FadeEdges(Synth& synth, double fadeIn, double fadeOut) {
    // The length is read once and copied into the gain function. A zero fadeIn skips the opening
    // ramp, but fadeOut is a plain divisor and must be above zero. With a length of 0.75 s and a
    // fadeOut of 0.01, the gain at 0.745 s is 0.5.
    const double length = synth.Seconds();
    synth.Shape([=](double t) {
        double in = fadeIn > 0.0 ? std::min(1.0, t / fadeIn) : 1.0;
        double out = std::clamp((length - t) / fadeOut, 0.0, 1.0);
        return in * out;
    });
}

// A sine whose frequency glides exponentially from `from` to `to` Hz with time constant `glide` s.
std::function<double(double)> Thump(double from, double to, double glide, double decay) {
    return [=](double t) {
        // This is the integral of the gliding frequency, in cycles. Its slope is `from` at t = 0
        // and settles at `to`; multiplying the momentary frequency by t instead would bend the
        // pitch wrongly.
        double phase = to * t + (from - to) * glide * (1.0 - std::exp(-t / glide));
        return std::sin(kTwoPi * phase) * std::exp(-t / decay);
    };
}

// The recipe for one engine layer. Synthesize fills it by position, so reordering the fields
// silently changes the sounds.
struct EngineVoice {
    int firingHz;      // whole hertz, so every partial fits the one-second loop exactly
    double tilt;       // harmonic roll-off exponent
    double formantHz;  // where the exhaust resonates
    double noise;      // share of combustion noise
    double noiseCutoff;
    std::uint64_t seed;
};

// Sums harmonics of the firing rate into a steady tone, then adds noise that swells with each
// firing.
std::shared_ptr<const AudioClip> Engine(const char* name, const EngineVoice& voice, int rate) {
    Synth synth(rate, 1.0, true);
    RandomStream random(voice.seed);
    // The break is the only way out, so firingHz must be positive. At 28 Hz it adds 214 partials,
    // the last at 5992 Hz.
    for (int k = 1;; ++k) {
        double frequency = static_cast<double>(k) * voice.firingHz;
        if (frequency > 6000.0) break;
        // A bell curve that is 1 at the formant and falls to about 0.37 at 0.6 of its frequency to
        // either side: for 400 Hz, at 160 and 640 Hz. Partials are thus weighted from 0.4 far away
        // up to 1.6 at the centre.
        double formant = std::exp(-std::pow((frequency - voice.formantHz) / (0.6 * voice.formantHz), 2.0));
        double amplitude = std::pow(k, -voice.tilt) * (0.4 + 1.2 * formant);
        // Random phases keep the partials from all peaking at the same instant. They are drawn
        // before the noise, so changing the number of partials changes the noise too.
        synth.AddPartial(frequency, amplitude, random.Range(0.0f, 6.2831853f));
    }
    std::vector<float> noise = synth.Noise(random);
    synth.LowPass(noise, voice.noiseCutoff);
    Unit(noise);
    auto& samples = synth.Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // Opens fully once per firing period and closes halfway between. The fourth power narrows
        // the burst: a quarter period away from the peak it is already down to 0.0625.
        double pulse = std::pow(0.5 + 0.5 * std::cos(kTwoPi * voice.firingHz * t), 4.0);
        samples[i] += static_cast<float>(voice.noise * 2.0 * noise[i] * pulse);
    }
    synth.Normalize(0.8);
    return synth.ToClip(name);
}

// The curve `hz` should end at the frequency it starts with. AddSweep makes the phase meet at the
// seam, but it does not remove a jump in pitch.
std::shared_ptr<const AudioClip> Siren(const char* name, double seconds,
                                       const std::function<double(double)>& hz, int rate) {
    Synth synth(rate, seconds, true);
    synth.AddSweep(hz, 1.0, 8);
    synth.Normalize(0.85);
    return synth.ToClip(name);
}

std::shared_ptr<const AudioClip> Horn(int rate) {
    // The buffer outlasts the notes, which end at 0.6 + 0.08 = 0.68 s, so their release is not cut
    // off.
    Synth synth(rate, 0.75, false);
    const std::vector<double> reed = {1.0, 0.65, 0.45, 0.32, 0.22, 0.14, 0.09, 0.05};
    synth.AddNote(0.0, 0.6, 415.0, 0.5, reed, 0.012, 0.0, 0.08);
    synth.AddNote(0.0, 0.6, 523.0, 0.45, reed, 0.012, 0.0, 0.08);
    FadeEdges(synth, 0.002, 0.01);
    synth.Normalize(0.85);
    return synth.ToClip("Horn");
}

// Both crash sounds share the band of noise and the low thump; the heavy one is longer and adds
// ringing and debris.
std::shared_ptr<const AudioClip> Impact(bool heavy, int rate) {
    RandomStream random(heavy ? 0x1A2Bu : 0x3C4Du);
    Synth synth(rate, heavy ? 1.1 : 0.35, false);
    std::vector<float> crunch = synth.Noise(random);
    synth.LowPass(crunch, heavy ? 2500.0 : 4000.0);
    synth.HighPass(crunch, 150.0);
    // Filtering lowers the level by an amount that depends on the cutoffs, so the noise is brought
    // back to a peak of 1 before the mixing factors apply.
    Unit(crunch);
    const double crunchDecay = heavy ? 0.12 : 0.035;
    auto& samples = synth.Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        samples[i] += static_cast<float>(0.6 * crunch[i] * std::exp(-t / crunchDecay));
    }
    if (heavy) {
        synth.AddSignal(0.0, 1.1, 0.9, Thump(90.0, 35.0, 0.08, 0.18));
        for (int i = 0; i < 6; ++i) {  // bent metal ringing on
            // Each draw has its own statement, which fixes their order; as arguments of one call
            // they could be evaluated in any order.
            double hz = random.Range(300.0f, 2500.0f);
            double decay = random.Range(0.15f, 0.5f);
            double amplitude = random.Range(0.08f, 0.2f);
            // The slowest ring, with a 0.5 s decay, is still at about 11 % when the buffer ends at
            // 1.1 s, so the fade below is needed to avoid a click.
            synth.AddSignal(0.0, 1.1, amplitude,
                            [=](double t) { return std::sin(kTwoPi * hz * t) * std::exp(-t / decay); });
        }
        for (int i = 0; i < 8; ++i) {  // debris
            // The latest piece starts at 0.6 s and lasts 0.03 s, well inside the buffer. By its
            // end it has decayed to under 1 %, so it needs no fade of its own.
            double at = random.Range(0.08f, 0.6f);
            double hz = random.Range(1500.0f, 4000.0f);
            synth.AddSignal(at, 0.03, 0.15,
                            [=](double t) { return std::sin(kTwoPi * hz * t) * std::exp(-t / 0.006); });
        }
    } else {
        synth.AddSignal(0.0, 0.35, 0.8, Thump(140.0, 60.0, 0.05, 0.06));
    }
    // Fading comes before normalising so that the peak is measured on what will really be heard.
    FadeEdges(synth, 0.001, 0.02);
    synth.Normalize(heavy ? 0.9 : 0.8);
    return synth.ToClip(heavy ? "ImpactHeavy" : "ImpactLight");
}

std::shared_ptr<const AudioClip> Splash(int rate) {
    RandomStream random(0x5917u);
    Synth synth(rate, 1.2, false);
    std::vector<float> spray = synth.Noise(random);
    synth.LowPass(spray, 6000.0);
    synth.HighPass(spray, 500.0);
    Unit(spray);
    auto& samples = synth.Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // A 15 ms linear rise multiplied by an exponential fall, so the spray swells quickly
        // instead of starting at full level.
        double envelope = std::min(1.0, t / 0.015) * std::exp(-t / 0.25);
        samples[i] += static_cast<float>(0.7 * spray[i] * envelope);
    }
    synth.AddSignal(0.0, 0.5, 0.5, Thump(220.0, 80.0, 0.06, 0.08));
    for (int i = 0; i < 25; ++i) {  // bubbles: short rising blips
        double at = random.Range(0.05f, 0.9f);
        double hz = random.Range(400.0f, 1500.0f);
        double life = random.Range(0.03f, 0.06f);
        synth.AddSignal(at, life, 0.15, [=](double t) {
            // The frequency is the slope of this phase, hz × (1 + 0.3 t / life), so each bubble
            // climbs to 1.3 times its starting pitch. The half sine below brings it to zero at
            // both ends.
            double phase = hz * (t + 0.15 * t * t / life);
            return std::sin(kTwoPi * phase) * std::sin(std::numbers::pi * t / life);
        });
    }
    FadeEdges(synth, 0.002, 0.05);
    synth.Normalize(0.85);
    return synth.ToClip("WaterSplash");
}

std::shared_ptr<const AudioClip> Beep(int rate) {
    Synth synth(rate, 0.3, false);
    const std::vector<double> tone = {1.0, 0.25, 0.1};
    // The first note's release ends at 0.08 + 0.02 = 0.1 s, just as the second begins. The second
    // ends at 0.29 s, inside the 0.3 s buffer, so the notes' own envelopes are enough and no edge
    // fade is applied.
    synth.AddNote(0.0, 0.08, 988.0, 0.6, tone, 0.004, 0.0, 0.02);
    synth.AddNote(0.1, 0.14, 1319.0, 0.6, tone, 0.004, 0.0, 0.05);
    synth.Normalize(0.8);
    return synth.ToClip("NotificationBeep");
}

std::shared_ptr<const AudioClip> GearClick(int rate) {
    RandomStream random(0x6EA2u);
    Synth synth(rate, 0.09, false);
    std::vector<float> tick = synth.Noise(random);
    synth.HighPass(tick, 1000.0);
    Unit(tick);
    auto& samples = synth.Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // With a time constant of 1.5 ms the noise is only the initial tick; the two sines below
        // give the click its body.
        samples[i] += static_cast<float>(0.8 * tick[i] * std::exp(-t / 0.0015));
    }
    synth.AddSignal(0.0, 0.09, 0.5,
                    [](double t) { return std::sin(kTwoPi * 2400.0 * t) * std::exp(-t / 0.01); });
    synth.AddSignal(0.0, 0.09, 0.6,
                    [](double t) { return std::sin(kTwoPi * 180.0 * t) * std::exp(-t / 0.02); });
    FadeEdges(synth, 0.0005, 0.01);
    synth.Normalize(0.8);
    return synth.ToClip("GearClick");
}

std::shared_ptr<const AudioClip> Nitro(int rate) {
    RandomStream random(0x417Au);
    Synth synth(rate, 2.0, true);
    std::vector<float> rush = synth.Noise(random);
    synth.LowPass(rush, 5000.0);
    synth.HighPass(rush, 300.0);
    Unit(rush);
    // The second noise continues the same stream, so it differs from the first. Normalising each
    // band on its own lets the deep roar, which loses most of its level in the filter, hold its
    // place beside the rush.
    std::vector<float> roar = synth.Noise(random);
    synth.LowPass(roar, 150.0);
    Unit(roar);
    auto& samples = synth.Samples();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double t = static_cast<double>(i) / rate;
        // 4 Hz surge and 12 Hz sputter: whole cycles in the two-second loop.
        double surge = 0.8 + 0.2 * std::sin(kTwoPi * 4.0 * t) + 0.08 * std::sin(kTwoPi * 12.0 * t);
        samples[i] += static_cast<float>(surge * (0.6 * rush[i] + 0.5 * roar[i]));
    }
    // 90 Hz makes 180 whole cycles in two seconds, so the hum joins itself at the seam.
    synth.AddPartial(90.0, 0.12, 0.0);
    synth.Normalize(0.8);
    return synth.ToClip("NitroBurn");
}

// Writes four two-second bars into an eight-second loop, layering bass, hats, pad, plucked notes
// and drum. Notes that ring past the last bar wrap into the first.
std::shared_ptr<const AudioClip> MenuMusic(int rate) {
    constexpr double kBeat = 0.5;  // 120 beats a minute
    constexpr double kBar = 4 * kBeat;
    RandomStream random(0x3E1Du);
    Synth synth(rate, 4 * kBar, true);
    // A minor: Am – F – C – G, root of each chord as a note number (A2 = 45).
    const int roots[4] = {45, 41, 48, 43};
    const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};
    const std::vector<double> bassTone = {1.0, 0.5, 0.3, 0.15};
    const std::vector<double> padTone = {1.0, 0.3, 0.15, 0.08};
    const std::vector<double> pluck = {1.0, 0.4, 0.2};
    // A scratch buffer used only to make and filter 50 ms of noise, which every hat then reuses.
    // Being separate, its length and its filtering do not depend on the music loop.
    Synth hatSource(rate, 0.05, false);
    std::vector<float> hatNoise = hatSource.Noise(random);
    hatSource.HighPass(hatNoise, 6000.0);
    Unit(hatNoise);

    for (int bar = 0; bar < 4; ++bar) {
        const double barStart = bar * kBar;
        for (int eighth = 0; eighth < 8; ++eighth) {
            double at = barStart + eighth * kBeat / 2;
            synth.AddNote(at, 0.2, MidiHz(roots[bar]), 0.35, bassTone, 0.005, 0.25, 0.03);
            if (eighth % 2 == 1) {  // hats on the off-beats
                for (std::size_t i = 0; i < hatNoise.size(); ++i) {
                    double t = static_cast<double>(i) / rate;
                    synth.Add(static_cast<std::size_t>(at * rate) + i,
                              0.08 * hatNoise[i] * std::exp(-t / 0.015));
                }
            }
        }
        // The pad lasts 1.7 s plus a 0.4 s release, so it overlaps the next bar by 0.1 s while
        // that chord fades in; the last one overlaps the first bar through the wrap.
        for (int note : chords[bar])
            synth.AddNote(barStart, kBar - 0.3, MidiHz(note), 0.12, padTone, 0.3, 0.0, 0.4);
        // Walks up and back down the chord, an octave higher: the first bar repeats notes 69, 72,
        // 76, 72.
        const int pattern[4] = {0, 1, 2, 1};
        for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
            int note = chords[bar][pattern[sixteenth % 4]] + 12;
            synth.AddNote(barStart + sixteenth * kBeat / 4, 0.09, MidiHz(note), 0.12, pluck, 0.003, 0.12,
                          0.03);
        }
        // Two drum hits a bar, on the first and third beats, one second apart.
        for (int half = 0; half < 2; ++half)
            synth.AddSignal(barStart + half * 2 * kBeat, 0.35, 0.5, Thump(120.0, 45.0, 0.04, 0.12));
    }
    synth.Normalize(0.85);
    return synth.ToClip("MenuMusic");
}

}  // namespace

SoundBank::SoundBank(int sampleRate)
    : sampleRate_(std::clamp(sampleRate, AudioClip::kMinSampleRate, AudioClip::kMaxSampleRate)) {}

const std::shared_ptr<const AudioClip>& SoundBank::Get(GameSound sound) {
    // The enumerator's value is the index, so the enumerators must stay numbered from zero without
    // gaps, and kAll, which sizes the array, must list them all.
    auto& slot = clips_[static_cast<std::size_t>(sound)];
    if (!slot) slot = Synthesize(sound, sampleRate_);
    // The reference is to the bank's own slot, so it must not outlive the bank; copy the pointer
    // to keep the clip longer.
    return slot;
}

std::shared_ptr<const AudioClip> SoundBank::Synthesize(GameSound sound, int sampleRate) {
    // Clamped here as well because this static function can be called without a bank.
    const int rate = std::clamp(sampleRate, AudioClip::kMinSampleRate, AudioClip::kMaxSampleRate);
    switch (sound) {
        case GameSound::EngineIdle:
            // From idle to high the firing rate rises, the tilt falls so that upper harmonics grow
            // stronger, and the resonance and noise move up.
            return Engine("EngineIdle", {28, 1.0, 400.0, 0.25, 900.0, 0x1D1Eu}, rate);
        case GameSound::EngineLow:
            return Engine("EngineLow", {42, 0.8, 700.0, 0.3, 1500.0, 0x10Eu}, rate);
        case GameSound::EngineHigh:
            return Engine("EngineHigh", {64, 0.6, 1200.0, 0.35, 3000.0, 0x41Eu}, rate);
        case GameSound::SirenStinger:
            return Siren(
                "SirenStinger", 0.8,
                [](double t) {
                    double u = std::fmod(t, 0.8) / 0.8;
                    // Rises for the first three quarters, ever more slowly, then drops in a
                    // straight line: 500 Hz at the start, 1325 Hz at 0.3 s, 1600 Hz at 0.6 s and
                    // back towards 500 Hz at the seam.
                    double shape = u < 0.75 ? 1.0 - std::pow(1.0 - u / 0.75, 2.0) : 1.0 - (u - 0.75) / 0.25;
                    return 500.0 + 1100.0 * shape;
                },
                rate);
        case GameSound::SirenWail:
            return Siren(
                "SirenWail", 4.0,
                [](double t) {
                    double u = std::fmod(t, 4.0) / 4.0;
                    // A quarter sine up over 2.4 s, then a quarter cosine down over 1.6 s. Both
                    // are 1 where they meet, and the fall ends at 0, so the pitch has no jump
                    // there or at the seam.
                    double shape = u < 0.6 ? std::sin(0.5 * std::numbers::pi * u / 0.6)
                                           : std::cos(0.5 * std::numbers::pi * (u - 0.6) / 0.4);
                    return 700.0 + 700.0 * shape;
                },
                rate);
        case GameSound::SirenYelp:
            // Four sweeps a second make eight whole ones in the two-second loop, each from 700 to
            // 1400 Hz and back.
            return Siren(
                "SirenYelp", 2.0,
                [](double t) { return 700.0 + 700.0 * (0.5 - 0.5 * std::cos(kTwoPi * 4.0 * t)); }, rate);
        case GameSound::Horn:
            return Horn(rate);
        case GameSound::ImpactLight:
            return Impact(false, rate);
        case GameSound::ImpactHeavy:
            return Impact(true, rate);
        case GameSound::WaterSplash:
            return Splash(rate);
        case GameSound::NotificationBeep:
            return Beep(rate);
        case GameSound::GearClick:
            return GearClick(rate);
        case GameSound::NitroBurn:
            return Nitro(rate);
        case GameSound::MenuMusic:
            return MenuMusic(rate);
    }
    // Reached only by a value that is not one of the enumerators.
    return nullptr;
}

// These strings repeat the names the recipes give their clips, so change both together.
const char* SoundBank::Name(GameSound sound) {
    switch (sound) {
        case GameSound::EngineIdle:
            return "EngineIdle";
        case GameSound::EngineLow:
            return "EngineLow";
        case GameSound::EngineHigh:
            return "EngineHigh";
        case GameSound::SirenStinger:
            return "SirenStinger";
        case GameSound::SirenWail:
            return "SirenWail";
        case GameSound::SirenYelp:
            return "SirenYelp";
        case GameSound::Horn:
            return "Horn";
        case GameSound::ImpactLight:
            return "ImpactLight";
        case GameSound::ImpactHeavy:
            return "ImpactHeavy";
        case GameSound::WaterSplash:
            return "WaterSplash";
        case GameSound::NotificationBeep:
            return "NotificationBeep";
        case GameSound::GearClick:
            return "GearClick";
        case GameSound::NitroBurn:
            return "NitroBurn";
        case GameSound::MenuMusic:
            return "MenuMusic";
    }
    return "Unknown";
}

// Must agree with the looping flag each recipe passes to Synth. A new looping sound has to be
// listed here, or it falls to the default and counts as one-off.
bool SoundBank::Loops(GameSound sound) {
    switch (sound) {
        case GameSound::EngineIdle:
        case GameSound::EngineLow:
        case GameSound::EngineHigh:
        case GameSound::SirenStinger:
        case GameSound::SirenWail:
        case GameSound::SirenYelp:
        case GameSound::NitroBurn:
        case GameSound::MenuMusic:
            return true;
        default:
            return false;
    }
}

}  // namespace tr
