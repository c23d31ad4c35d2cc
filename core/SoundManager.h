#pragma once

#include <cstdint>
#include <vector>

#include "core/SoundList.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class AudioMixer;
class AudioSource;

/// Which way the fade that owns a source is going; None while no fade owns it.
enum class Directions : std::int32_t { In = 0, Out = 1, None = 2 };

/// Owns the game scene's shared sounds (one source per SoundList value) and ties the whole mix to
/// the game clock: every frame the main mixer's "MasterPitch" follows the time scale, so slow
/// motion lowers every sound and a paused game (time scale 0) holds them all.
///
/// Every operation on a sound whose source is missing (empty entry, destroyed source, value
/// outside the list) does nothing. Fades run in real time, at 0.3 of full volume per second, so
/// they go on while the game is paused. Main thread only.
class SoundManager : public Component {
public:
    /// The manager of the loaded game scene: the newest one wins.
    static inline Handle<SoundManager> Instance;

    /// Volume change of a fade per second of real time (full volume to silence in about 3.3 s).
    static constexpr float kFadeRatePerSecond = 0.3f;
    /// "MasterVolume" for sound on and off, decibels.
    static constexpr float kUnmutedDecibels = 0.0f;
    static constexpr float kMutedDecibels = -80.0f;

    /// One source per SoundList value, in order; an entry may be empty. Authored in the scene.
    std::vector<Handle<AudioSource>> SourceList;
    /// Per source, the direction of the fade that owns it (None when none does). Grows with
    /// SourceList.
    std::vector<Directions> WantedFadeDirection;

    void Awake() override;
    void Update() override;
    /// Routines stop with the manager: running fades and delayed plays are dropped.
    void OnDisable() override;

    /// The mixer with "MasterVolume" and "MasterPitch": the running audio system's main mixer, or
    /// null when no audio system runs (then the mixer operations do nothing).
    static AudioMixer* MainAudioMixer();

    /// Cancels any fade, sets loop, pitch (0…3) and volume (0…1) and plays from the beginning.
    void PlaySound(SoundList RequestedSound, float Pitch, float Volume, bool Loop);
    /// Enables `Sound`, sets loop, pitch and volume and plays it. Null does nothing.
    void PlaySound(AudioSource* Sound, float Pitch, float Volume, bool Loop);
    /// Cancels any fade and stops the source.
    void StopSound(SoundList RequestedSound);
    /// Stops `Sound` and disables it, which also drops a pending PlaySoundDelayed. Null does nothing.
    void StopSound(AudioSource* Sound);
    /// Pauses or resumes the source where it is.
    void PauseSound(SoundList RequestedSound);
    void UnPauseSound(SoundList RequestedSound);
    /// Changes pitch and volume without restarting; the loop flag is kept.
    void AdjustSound(SoundList RequestedSound, float Pitch, float Volume);
    /// Changes pitch, volume and loop without restarting.
    void AdjustSound(SoundList RequestedSound, float Pitch, float Volume, bool Loop);
    /// Fades a playing source down to silence (stopping it at the end when `StopWhenDone`); does
    /// nothing when it is not playing. Supersedes any fade already running on it.
    void FadeOutAudio(SoundList RequestedSound, bool StopWhenDone);
    /// Starts the source silently with `Pitch` and `Loop` when it is not playing, then fades it up
    /// to full volume. Supersedes any fade already running on it.
    void FadeInAudio(SoundList RequestedSound, float Pitch, bool Loop);
    /// The direction of the fade that owns the source; None when none does or the source is missing.
    Directions GetWantedFadeDirection(SoundList RequestedSound) const;
    /// Enables `Sound`, waits `Delay` seconds of game time (negative or not a number: no wait),
    /// then plays it as PlaySound(AudioSource*) does, unless it was disabled or destroyed meanwhile.
    void PlaySoundDelayed(AudioSource* Sound, float Pitch, float Volume, bool Loop, float Delay);

    /// Applies the stored sound setting: "MasterVolume" 0 dB when sound is on, −80 dB when off.
    void UpdateSettings();
    /// "MasterVolume" −80 dB, respectively 0 dB.
    void TempMuteSound();
    void TempUnmuteSound();

private:
    /// The source of `sound`, or null when its entry is missing.
    AudioSource* SourceOf(SoundList sound) const;
    /// Index of `sound` when it has a slot, else -1.
    int SlotOf(SoundList sound) const;
    void GrowSlots();
    /// Takes the source away from whatever fade owns it.
    void CancelFade(int slot);
    void StartFade(SoundList sound, Directions direction, bool stopWhenDone);
    Routine Fade(SoundList sound, Directions direction, std::uint64_t token, bool stopWhenDone);
    Routine PlayDelayed(Handle<AudioSource> sound, float pitch, float volume, bool loop, float delay,
                        std::uint64_t token);
    static void SetMasterVolume(float decibels);

    // why: a fade owns its source through a token, not through the direction alone, so that a
    // second fade in the same direction takes over instead of running alongside the first one
    // (two fades stepping one source would fight over its volume and finish twice as fast).
    std::vector<std::uint64_t> fadeOwner_;
    std::uint64_t nextFadeToken_ = 1;
    /// Delayed plays still waiting, by source. note: kept so that a direct StopSound calls a
    /// pending play off even when the source is enabled again before the delay runs out.
    struct PendingPlay {
        Handle<AudioSource> source;
        std::uint64_t token = 0;
    };
    std::vector<PendingPlay> pendingPlays_;
    std::uint64_t nextPlayToken_ = 1;
};

}  // namespace tr
