/*
 * Plays, stops and fades sounds, addressed either by their slot in SourceList or directly by
 * source. Fades and delayed plays run as routines across frames, and each carries a token. A fade
 * goes on only while its token still owns the slot, and a delayed play starts only while its token
 * is still pending, so later calls cancel a routine by changing that shared state. Mute and the
 * saved sound setting act on the main mixer's volume, not on single sources.
 */
#include "core/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "core/SaveDataManager.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Singleton.h"

namespace tr {

void SoundManager::Awake() {
    RegisterNewestInstance(Instance, this);
    WantedFadeDirection.assign(SourceList.size(), Directions::None);
    fadeOwner_.assign(SourceList.size(), 0);
}

// Dropping the pending plays and slot owners means that a routine which still resumes finds its
// token gone and ends without touching a source.
void SoundManager::OnDisable() {
    pendingPlays_.clear();
    std::fill(WantedFadeDirection.begin(), WantedFadeDirection.end(), Directions::None);
    std::fill(fadeOwner_.begin(), fadeOwner_.end(), 0);
}

void SoundManager::Update() {
    // Pitch follows the time scale, so slow motion at 0.5 sets the mixer's master pitch parameter
    // to 0.5.
    if (AudioMixer* mixer = MainAudioMixer()) mixer->SetFloat("MasterPitch", Time::TimeScale());
}

AudioMixer* SoundManager::MainAudioMixer() {
    AudioSystem* system = AudioSystem::Instance();
    return system ? &system->MainMixer() : nullptr;
}

// Slots only grow, so indices held by running fades stay valid.
void SoundManager::GrowSlots() {
    // note: sources may be authored after the manager woke; their slots start unowned.
    if (WantedFadeDirection.size() < SourceList.size())
        WantedFadeDirection.resize(SourceList.size(), Directions::None);
    if (fadeOwner_.size() < SourceList.size()) fadeOwner_.resize(SourceList.size(), 0);
}

// Returns -1 for a value outside SourceList. A valid slot may still hold an empty handle, which
// SourceOf reports as null.
int SoundManager::SlotOf(SoundList sound) const {
    auto index = static_cast<std::int64_t>(sound);
    if (index < 0 || index >= static_cast<std::int64_t>(SourceList.size())) return -1;
    return static_cast<int>(index);
}

AudioSource* SoundManager::SourceOf(SoundList sound) const {
    int slot = SlotOf(sound);
    return slot < 0 ? nullptr : SourceList[static_cast<std::size_t>(slot)].Get();
}

// Needs a slot of at least 0. Clearing the owner does not stop the routine at once; it notices at
// its next ownership check.
void SoundManager::CancelFade(int slot) {
    GrowSlots();
    WantedFadeDirection[static_cast<std::size_t>(slot)] = Directions::None;
    fadeOwner_[static_cast<std::size_t>(slot)] = 0;
}

void SoundManager::PlaySound(SoundList RequestedSound, float Pitch, float Volume, bool Loop) {
    AudioSource* source = SourceOf(RequestedSound);
    if (!source) return;
    // Must precede the new volume, or a fade still running would overwrite it on its next step.
    CancelFade(SlotOf(RequestedSound));
    source->SetLoop(Loop);
    source->SetPitch(Pitch);
    source->SetVolume(Volume);
    source->Play();
}

void SoundManager::PlaySound(AudioSource* Sound, float Pitch, float Volume, bool Loop) {
    if (!Sound) return;
    // StopSound for a direct source disables it, so it is enabled again before playing.
    Sound->SetEnabled(true);
    Sound->SetLoop(Loop);
    Sound->SetPitch(Pitch);
    Sound->SetVolume(Volume);
    Sound->Play();
}

void SoundManager::StopSound(SoundList RequestedSound) {
    AudioSource* source = SourceOf(RequestedSound);
    if (!source) return;
    CancelFade(SlotOf(RequestedSound));
    source->Stop();
}

void SoundManager::StopSound(AudioSource* Sound) {
    if (!Sound) return;
    // Calls off the delayed plays waiting for this source; their routines find no entry when they
    // wake.
    std::erase_if(pendingPlays_,
                  [Sound](const PendingPlay& pending) { return pending.source.Get() == Sound; });
    Sound->Stop();
    Sound->SetEnabled(false);
}

void SoundManager::PauseSound(SoundList RequestedSound) {
    if (AudioSource* source = SourceOf(RequestedSound)) source->Pause();
}

void SoundManager::UnPauseSound(SoundList RequestedSound) {
    if (AudioSource* source = SourceOf(RequestedSound)) source->UnPause();
}

// Keeps the source's present loop flag and hands over to the full overload.
void SoundManager::AdjustSound(SoundList RequestedSound, float Pitch, float Volume) {
    AudioSource* source = SourceOf(RequestedSound);
    if (!source) return;
    AdjustSound(RequestedSound, Pitch, Volume, source->Loop());
}

// Neither starts playback nor cancels a fade. A running fade tracks its own level, so a volume set
// here lasts only until its next step.
void SoundManager::AdjustSound(SoundList RequestedSound, float Pitch, float Volume, bool Loop) {
    AudioSource* source = SourceOf(RequestedSound);
    if (!source) return;
    source->SetPitch(Pitch);
    source->SetVolume(Volume);
    source->SetLoop(Loop);
}

void SoundManager::FadeOutAudio(SoundList RequestedSound, bool StopWhenDone) {
    AudioSource* source = SourceOf(RequestedSound);
    if (!source || !source->IsPlaying()) return;
    StartFade(RequestedSound, Directions::Out, StopWhenDone);
}

void SoundManager::FadeInAudio(SoundList RequestedSound, float Pitch, bool Loop) {
    AudioSource* source = SourceOf(RequestedSound);
    if (!source) return;
    // A sound already playing keeps its pitch, loop flag and volume, and the fade rises from that
    // volume. Otherwise it starts silent, so that nothing is heard at full level first.
    if (!source->IsPlaying()) {
        source->SetPitch(Pitch);
        source->SetLoop(Loop);
        source->SetVolume(0.0f);
        source->Play();
    }
    StartFade(RequestedSound, Directions::In, false);
}

Directions SoundManager::GetWantedFadeDirection(SoundList RequestedSound) const {
    int slot = SlotOf(RequestedSound);
    // The slot tables may be shorter than SourceList until GrowSlots runs, and this const method
    // cannot grow them.
    if (slot < 0 || static_cast<std::size_t>(slot) >= WantedFadeDirection.size()) return Directions::None;
    return WantedFadeDirection[static_cast<std::size_t>(slot)];
}

// Callers have already found a source, so the slot is valid here. The new token displaces the
// owner of any earlier fade on the slot, so the latest request wins.
void SoundManager::StartFade(SoundList sound, Directions direction, bool stopWhenDone) {
    GrowSlots();
    auto slot = static_cast<std::size_t>(SlotOf(sound));
    std::uint64_t token = nextFadeToken_++;
    WantedFadeDirection[slot] = direction;
    fadeOwner_[slot] = token;
    StartRoutine(Fade(sound, direction, token, stopWhenDone));
}

Routine SoundManager::Fade(SoundList sound, Directions direction, std::uint64_t token, bool stopWhenDone) {
    auto slot = static_cast<std::size_t>(SlotOf(sound));
    Handle<AudioSource> source = SourceList[slot];
    const bool fadingOut = direction == Directions::Out;
    // The level is kept locally and starts from the current volume, so reversing a half-finished
    // fade continues without a jump.
    float level = source ? source->Volume() : 0.0f;
    auto owned = [&] { return slot < fadeOwner_.size() && fadeOwner_[slot] == token; };
    while (fadingOut ? level > 0.0f : level < 1.0f) {
        // A newer fade, PlaySound or StopSound took the source: leave it as they set it.
        if (!owned()) co_return;
        if (!source || SourceOf(sound) != source.Get()) break;  // the source went away
        // Unscaled time lets fades progress while the game is paused or slowed. A step of 0.2
        // takes a fade-out from 0.5 to 0.3, 0.1 and then, clamped, 0.
        float step = kFadeRatePerSecond * Time::UnscaledDeltaTime();
        level = std::clamp(fadingOut ? level - step : level + step, 0.0f, 1.0f);
        // why: only the volume is faded; the pitch and loop the source had are kept, so a fade does
        // not snap a re-tuned sound back to its normal pitch.
        AdjustSound(sound, source->Pitch(), level, source->Loop());
        co_await WaitFrame();
    }
    // Checked again because the slot may have been taken during the last wait; stopping now would
    // cut off the newer sound.
    if (!owned()) co_return;
    if (stopWhenDone) StopSound(sound);
    // Reached also when the source went away, so the slot does not keep reporting a fade.
    CancelFade(static_cast<int>(slot));
}

void SoundManager::PlaySoundDelayed(AudioSource* Sound, float Pitch, float Volume, bool Loop, float Delay) {
    if (!Sound) return;
    // Enabled before the wait because PlayDelayed skips a source that is disabled when the delay
    // ends.
    Sound->SetEnabled(true);
    // NaN, infinite and negative delays become 0.
    if (!std::isfinite(Delay) || Delay < 0.0f) Delay = 0.0f;
    // Forgets entries whose source no longer exists, which StopSound could not match by pointer.
    std::erase_if(pendingPlays_, [](const PendingPlay& pending) { return !pending.source; });
    std::uint64_t token = nextPlayToken_++;
    // The entry must exist before the routine starts, since its presence is the permission to
    // play. Several plays may wait on one source, each with its own token.
    pendingPlays_.push_back({Handle<AudioSource>(Sound), token});
    StartRoutine(PlayDelayed(Handle<AudioSource>(Sound), Pitch, Volume, Loop, Delay, token));
}

// The handle is taken by value because the routine outlives the call, and it lets the source's
// disappearance be detected after the wait.
Routine SoundManager::PlayDelayed(Handle<AudioSource> sound, float pitch, float volume, bool loop,
                                  float delay, std::uint64_t token) {
    co_await WaitSeconds(delay);
    auto pending = std::find_if(pendingPlays_.begin(), pendingPlays_.end(),
                                [token](const PendingPlay& entry) { return entry.token == token; });
    if (pending == pendingPlays_.end()) co_return;  // a direct StopSound called it off
    pendingPlays_.erase(pending);
    if (!sound || !sound->Enabled()) co_return;  // disabled or gone in the meantime
    PlaySound(sound.Get(), pitch, volume, loop);
}

void SoundManager::SetMasterVolume(float decibels) {
    if (AudioMixer* mixer = MainAudioMixer()) mixer->SetFloat("MasterVolume", decibels);
}

void SoundManager::UpdateSettings() {
    // Takes the default from a fresh SettingsStore, so the fallback follows the record's own
    // default.
    bool soundEnabled = SettingsStore{}.SoundEnabled;
    if (SaveDataManager* save = SaveDataManager::Instance.Get()) {
        soundEnabled = save->PlayerSettings.SoundEnabled;
    } else {
        Log::Warning("SoundManager: no save data loaded, using the default sound setting");
    }
    SetMasterVolume(soundEnabled ? kUnmutedDecibels : kMutedDecibels);
}

// The temporary pair changes only the mixer volume and leaves the saved setting as it is;
// UpdateSettings applies that setting again.
void SoundManager::TempMuteSound() { SetMasterVolume(kMutedDecibels); }

void SoundManager::TempUnmuteSound() { SetMasterVolume(kUnmutedDecibels); }

}  // namespace tr
