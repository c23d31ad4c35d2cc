/*
 * Passes the car kit's sound calls on to an audio source; without one, the calls do nothing and
 * IsPlaying reports false.
 */
#include "content/vehicles/AudioSourceSoundSlot.h"

#include "platform/scene/SceneObject.h"

namespace tr {

void AudioSourceSoundSlot::Awake() {
    if (!source) source = GetObject().GetComponent<AudioSource>();
}

void AudioSourceSoundSlot::Play() {
    // Only starting requires an active, enabled source; stopping, volume and pitch changes are
    // passed on regardless.
    if (AudioSource* s = source.Get(); s && s->IsActiveAndEnabled()) s->Play();
}

void AudioSourceSoundSlot::Stop() {
    if (AudioSource* s = source.Get()) s->Stop();
}

bool AudioSourceSoundSlot::IsPlaying() const {
    AudioSource* s = source.Get();
    return s && s->IsPlaying();
}

void AudioSourceSoundSlot::SetVolume(float volume) {
    if (AudioSource* s = source.Get()) s->SetVolume(volume);
}

void AudioSourceSoundSlot::SetPitch(float pitch) {
    if (AudioSource* s = source.Get()) s->SetPitch(pitch);
}

}  // namespace tr
