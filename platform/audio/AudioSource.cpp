/*
 * Keeps the playback state of game sounds, one main clip plus a list of one-shots per source, and
 * turns it into requests for the audio device. Enabling a source puts it in a shared list that the
 * audio system walks, calling AdvancePlayback and then AppendVoices in each update. AppendVoices
 * records the pitch it handed over, and the next AdvancePlayback moves the positions on by that
 * pitch. The device tells sounds apart by key, so a start or a seek takes a new one.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Finite.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {

std::vector<AudioSource*>& LiveList() {
    static std::vector<AudioSource*> live;
    return live;
}

// Counts up before returning, so the first key is 1 and 0 stays free to mean that nothing plays.
// All sources share the counter, which keeps their keys apart in the device.
std::uint64_t NextPlaybackKey() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

AudioSource::~AudioSource() { Unregister(); }

const std::vector<AudioSource*>& AudioSource::Live() { return LiveList(); }

void AudioSource::Register() {
    if (liveIndex_ >= 0) return;
    liveIndex_ = static_cast<int>(LiveList().size());
    LiveList().push_back(this);
}

// Fills the gap with the last entry instead of shifting the rest: with sources at 0, 1 and 2,
// removing the one at 0 moves the one from 2 there. This reorders the list, so a loop over Live()
// must not enable or disable sources.
void AudioSource::Unregister() {
    if (liveIndex_ < 0) return;
    auto& live = LiveList();
    AudioSource* last = live.back();
    live[static_cast<std::size_t>(liveIndex_)] = last;
    last->liveIndex_ = liveIndex_;
    live.pop_back();
    liveIndex_ = -1;
}

void AudioSource::OnEnable() {
    // Has to come before Play, which refuses a source that is not in the live list.
    Register();
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    Unregister();
}

bool AudioSource::CanPlay(const char* what) const {
    if (liveIndex_ >= 0) return true;
    Log::Warningf("{} on the disabled audio source of '{}' does nothing", what, GetObject().Name());
    return false;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    // note: a new clip on a playing source stops it, as the engine the game was written for does.
    main_ = Playback{};
    clip_ = std::move(clip);
    // One-shots outlive the clip change, so while some remain they also keep their pause.
    if (oneShots_.empty()) paused_ = false;
}

void AudioSource::StartMain(double startFrame) {
    main_ = Playback{};
    main_.key = NextPlaybackKey();
    main_.clip = clip_;
    main_.position = startFrame;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    // Cleared before the clip check, so Play also lets held one-shots go on when there is no clip.
    paused_ = false;
    if (!clip_) return;
    // A position set while stopped is where this start begins; otherwise from the top.
    double start = main_.key == 0 ? main_.position : 0.0;
    StartMain(start);
}

void AudioSource::Stop() {
    main_ = Playback{};
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    if (main_.key != 0 || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!CanPlay("PlayOneShot") || !clip) return;
    // The list is in start order, so the front entry is the oldest.
    if (static_cast<int>(oneShots_.size()) >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    Playback shot;
    shot.key = NextPlaybackKey();
    shot.clip = std::move(clip);
    shot.volumeScale = std::clamp(Finite(volumeScale, 1.0f), 0.0f, kMaxVolumeScale);
    oneShots_.push_back(std::move(shot));
}

bool AudioSource::IsPlaying() const { return !paused_ && (main_.key != 0 || !oneShots_.empty()); }

void AudioSource::SetPitch(float pitch) { pitch_ = std::clamp(Finite(pitch, pitch_), 0.0f, kMaxPitch); }

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(Finite(volume, volume_), 0.0f, 1.0f); }

void AudioSource::SetSpatialBlend(float blend) {
    spatialBlend_ = std::clamp(Finite(blend, spatialBlend_), 0.0f, 1.0f);
}

void AudioSource::SetMinDistance(float metres) {
    minDistance_ = std::max(Finite(metres, minDistance_), 0.01f);
    // Keeps min ≤ max by pushing the far limit out: with a maximum of 500, a new minimum of 600
    // makes both 600.
    maxDistance_ = std::max(maxDistance_, minDistance_);
}

void AudioSource::SetMaxDistance(float metres) {
    maxDistance_ = std::max(Finite(metres, maxDistance_), minDistance_);
}

double AudioSource::Time() const {
    const auto& clip = main_.clip ? main_.clip : clip_;
    return clip ? main_.position / clip->SampleRate() : 0.0;
}

void AudioSource::SetTime(double seconds) {
    if (!clip_ || !std::isfinite(seconds)) return;
    SetTimeSamples(static_cast<std::int64_t>(std::max(0.0, seconds) * clip_->SampleRate()));
}

void AudioSource::SetTimeSamples(std::int64_t frames) {
    if (!clip_) return;
    // The last valid position is the last frame, so 5000 in a clip of 1000 frames becomes 999.
    double position = static_cast<double>(std::clamp<std::int64_t>(frames, 0, clip_->Frames() - 1));
    if (main_.key != 0) {
        StartMain(position);  // a seek is a new start for the device
    } else {
        main_.position = position;
    }
}

bool AudioSource::Advance(Playback& playback, double seconds, bool looping) {
    // A sound the device has not been given yet, or one it was holding, does not move, so a sound
    // started in this frame loses none of its beginning.
    if (!playback.handedOver || playback.handedPitch <= 0.0f || seconds <= 0.0) return true;
    const AudioClip& clip = *playback.clip;
    const auto length = static_cast<double>(clip.Frames());
    // Half a second of a 48000 Hz clip at pitch 2 moves it on by 48000 frames.
    playback.position += seconds * clip.SampleRate() * playback.handedPitch;
    if (playback.position < length) return true;
    if (!looping) return false;
    // The remainder copes with a step longer than the clip: position 2300 in 1000 frames wraps to
    // 300.
    playback.position = std::fmod(playback.position, length);
    return true;
}

void AudioSource::AdvancePlayback(double seconds) {
    if (main_.key != 0 && !Advance(main_, seconds, loop_)) main_ = Playback{};
    std::erase_if(oneShots_, [seconds](Playback& shot) { return !Advance(shot, seconds, false); });
    // A sound can still end in the first step after Pause, since that step uses the pitch handed
    // over before it. Without this the source would stay paused with nothing to hold.
    if (main_.key == 0 && oneShots_.empty()) paused_ = false;
}

void AudioSource::AppendVoices(std::vector<VoiceRequest>& out, float placementGain, const Vector3& pan,
                               float masterPitch) {
    float pitch = std::clamp(pitch_ * masterPitch, 0.0f, AudioDevice::kMaxPitch);
    bool running = !paused_ && pitch > 0.0f;
    // Muting only zeroes the level, so a muted sound still advances and ends on time.
    float gain = mute_ ? 0.0f : volume_ * placementGain;
    auto hand = [&](Playback& playback, bool looping) {
        VoiceRequest request;
        request.key = playback.key;
        request.clip = playback.clip;
        request.startFrame = playback.position;
        request.running = running;
        request.looping = looping;
        request.pitch = running ? pitch : 1.0f;
        request.gain = gain * playback.volumeScale;
        request.pan = pan;
        out.push_back(std::move(request));
        playback.handedOver = true;
        // A held sound is requested at pitch 1 but recorded as 0 here, which is what stops its
        // clock in Advance.
        playback.handedPitch = running ? pitch : 0.0f;
    };
    if (main_.key != 0) hand(main_, loop_);
    for (Playback& shot : oneShots_)
        hand(shot, false);
}

}  // namespace tr
