#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/vehicle/CarSoundSlot.h"

namespace tr {

/// Lets the car kit drive an audio source: put it on the object of the source, then hand it to
/// one of CarAudio's slots.
class AudioSourceSoundSlot : public Component, public CarSoundSlot {
public:
    /// The source it drives (the one on its own object when left empty at Awake).
    Handle<AudioSource> source;

    void Play() override;
    void Stop() override;
    bool IsPlaying() const override;
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;

    void Awake() override;
};

}  // namespace tr
