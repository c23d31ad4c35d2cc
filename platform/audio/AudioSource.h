#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/scene/Component.h"

namespace tr {

/// Plays a clip from its object: 2D (same level everywhere) or 3D (level and direction from the
/// object's world position relative to the listener), looping or once, with pitch and volume.
/// One-shots play extra clips over it. Playback advances while an AudioSystem runs (on any device,
/// the null one included), so game code that waits for IsPlaying to turn false works headless.
///
/// Rules worth knowing:
///  - Play starts the clip from the beginning (or from a position set with SetTime while stopped);
///    Play on a source that is disabled or on an inactive object does nothing and logs a warning.
///  - Disabling the source (or deactivating its object) stops it, one-shots included.
///  - IsPlaying is true while the clip or any one-shot plays and the source is not paused; a sound
///    held at an effective pitch of 0 (MasterPitch 0) still counts as playing.
///  - Giving a playing source a different clip stops it.
class AudioSource : public Component {
public:
    /// Pitch range of a source; the effective pitch (source × "MasterPitch") is capped at
    /// AudioDevice::kMaxPitch.
    // note: 3 is the ceiling the game's sound code was tuned against; the bike's engine-pitch
    // formula can ask for up to 10, which would turn the engine layers into a whistle.
    static constexpr float kMaxPitch = 3.0f;
    static constexpr float kMaxVolumeScale = 10.0f;
    /// One-shots at once per source; the oldest gives way.
    static constexpr int kMaxOneShots = 16;

    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip);

    void Play();
    /// Stops the clip and every one-shot; the position goes back to 0.
    void Stop();
    /// Holds the clip and the one-shots where they are (only while something plays).
    void Pause();
    void UnPause();
    /// Plays `clip` once over whatever the source plays, at the source's pitch, volume and place,
    /// scaled by `volumeScale` (0…10). Stop and Pause act on it; it does not change Clip() or Time().
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    bool IsPlaying() const;
    bool IsPaused() const { return paused_; }

    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    /// Playback-rate factor, 0…kMaxPitch (1 is the clip's own rate; 2 is an octave up).
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    /// Linear level, 0…1.
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    /// The source plays in the mixer's music group (else in the effects group).
    bool IsMusic() const { return music_; }
    void SetMusic(bool music) { music_ = music; }
    bool Mute() const { return mute_; }
    void SetMute(bool mute) { mute_ = mute; }
    /// 0 = 2D (no distance or direction), 1 = fully 3D; values between blend the two.
    float SpatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float blend);
    /// Distance in metres up to which a 3D source plays at full level (> 0, default 1).
    float MinDistance() const { return minDistance_; }
    void SetMinDistance(float metres);
    /// Distance in metres beyond which a 3D source gets no quieter (≥ MinDistance, default 500).
    float MaxDistance() const { return maxDistance_; }
    void SetMaxDistance(float metres);
    /// Starts the clip whenever the source becomes enabled and active.
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    /// Position of the clip in seconds (0 while stopped, unless set).
    double Time() const;
    /// Moves the clip to `seconds` (clamped to its length). While stopped it sets where Play starts.
    void SetTime(double seconds);
    /// Position of the clip in sample frames.
    std::int64_t TimeSamples() const { return static_cast<std::int64_t>(main_.position); }
    void SetTimeSamples(std::int64_t frames);

    void OnEnable() override;
    void OnDisable() override;

    // --- audio system side ---------------------------------------------------------------------
    /// Sources that are enabled on active objects, in no particular order.
    static const std::vector<AudioSource*>& Live();
    /// `seconds` of real time passed while the sounds last handed to the device played: moves
    /// every playback on by the pitch it was given then, ends finished clips.
    void AdvancePlayback(double seconds);
    /// Appends this source's sounds to `out`. `placementGain` and `pan` come from the listener
    /// (1 and zero for 2D); `masterPitch` is the mixer's "MasterPitch".
    void AppendVoices(std::vector<VoiceRequest>& out, float placementGain, const Vector3& pan,
                      float masterPitch);

private:
    struct Playback {
        std::uint64_t key = 0;  // 0: nothing playing
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // clip frames
        float volumeScale = 1.0f;
        bool handedOver = false;   // the device has this key since the last AppendVoices
        float handedPitch = 0.0f;  // effective pitch given then (0 while held)
    };
    void StartMain(double startFrame);
    void Register();
    void Unregister();
    bool CanPlay(const char* what) const;
    // Returns false when a non-looping playback reached its end.
    static bool Advance(Playback& playback, double seconds, bool looping);

    std::shared_ptr<const AudioClip> clip_;
    Playback main_;
    std::vector<Playback> oneShots_;
    bool paused_ = false;
    bool loop_ = false;
    bool music_ = false;
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
    bool mute_ = false;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    bool playOnAwake_ = false;
    int liveIndex_ = -1;
};

}  // namespace tr
