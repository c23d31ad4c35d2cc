/*
 * Mixes the submitted voices into interleaved stereo floats on the CPU. Submit replaces the set of
 * voices, matching them by key so that playback positions carry over, and Advance runs Mix over
 * that set in chunks and appends each chunk to the capture. Only Advance moves the voices on, so a
 * sound must be submitted before the time in which it is to be heard.
 */
#include "platform/audio/SoftwareMixerDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/core/Profile.h"

namespace tr {

SoftwareMixerDevice::SoftwareMixerDevice(int sampleRate)
    : capture_(std::clamp(sampleRate, AudioClip::kMinSampleRate, AudioClip::kMaxSampleRate)) {}

void SoftwareMixerDevice::Submit(const std::vector<VoiceRequest>& voices) {
    for (auto& [key, voice] : voices_)
        voice.seen = false;
    for (const VoiceRequest& request : voices) {
        // A request without a clip leaves its voice unseen, so one already playing under that key
        // is dropped below.
        if (!request.clip) continue;
        auto [at, added] = voices_.try_emplace(request.key);
        Voice& voice = at->second;
        // Only a new key takes startFrame; submitting a playing voice again changes its gain, pan
        // or pitch without rewinding it.
        if (added)
            voice.position = std::clamp(request.startFrame, 0.0, static_cast<double>(request.clip->Frames()));
        voice.request = request;
        voice.seen = true;
    }
    // A finished voice stays for as long as it is submitted, which keeps a one-shot from starting
    // over.
    std::erase_if(voices_, [](const auto& entry) { return !entry.second.seen; });
}

void SoftwareMixerDevice::Advance(double seconds) {
    TR_PROFILE_SCOPE("AudioMix");
    std::int64_t frames = capture_.FramesFor(seconds);
    constexpr std::int64_t kChunk = 4096;
    while (frames > 0) {
        std::int64_t count = std::min(frames, kChunk);
        scratch_.assign(static_cast<std::size_t>(count) * 2, 0.0f);
        for (auto& [key, voice] : voices_)
            Mix(voice, scratch_.data(), count);
        for (float& sample : scratch_)
            sample *= masterGain_;
        capture_.Append(scratch_.data(), count);
        frames -= count;
    }
}

void SoftwareMixerDevice::Mix(Voice& voice, float* out, std::int64_t frames) const {
    const VoiceRequest& request = voice.request;
    // A held voice keeps its position and resumes there.
    if (voice.finished || !request.running || request.pitch <= 0.0f) return;
    const AudioClip& clip = *request.clip;
    const std::span<const float> samples = clip.Samples();
    const std::int64_t length = clip.Frames();
    const int channels = clip.Channels();
    // Clip frames per output frame: a 24000 Hz clip in a 48000 Hz capture at pitch 1.5 steps by
    // 0.75.
    const double step = static_cast<double>(clip.SampleRate()) / capture_.SampleRate() * request.pitch;

    float leftGain = request.gain;
    float rightGain = request.gain;
    if (channels == 1) {
        // Constant-power pan from the sideways part of the direction: centre gives 0.707 each side.
        float side = Mathf::Clamp(request.pan.x, -1.0f, 1.0f);
        float angle = (side + 1.0f) * Mathf::kPi * 0.25f;
        leftGain *= std::cos(angle);
        rightGain *= std::sin(angle);
    }

    double position = voice.position;
    for (std::int64_t i = 0; i < frames; ++i) {
        auto index = static_cast<std::int64_t>(position);
        float fraction = static_cast<float>(position - static_cast<double>(index));
        std::int64_t next = index + 1;
        bool nextExists = next < length;
        // A loop blends its last frame into its first; a one-shot's last frame fades towards
        // silence.
        if (!nextExists && request.looping) {
            next = 0;
            nextExists = true;
        }
        for (int channel = 0; channel < 2; ++channel) {
            int from = channels == 1 ? 0 : channel;
            float a = samples[static_cast<std::size_t>(index * channels + from)];
            float b = nextExists ? samples[static_cast<std::size_t>(next * channels + from)] : 0.0f;
            out[i * 2 + channel] += (a + (b - a) * fraction) * (channel == 0 ? leftGain : rightGain);
        }
        position += step;
        if (position >= static_cast<double>(length)) {
            if (!request.looping) {
                voice.finished = true;
                break;
            }
            // fmod keeps the fraction and copes with steps longer than the clip: at length 100,
            // 250.75 becomes 50.75.
            position = std::fmod(position, static_cast<double>(length));
        }
    }
    voice.position = position;
}

}  // namespace tr
