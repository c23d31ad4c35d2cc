#pragma once

#include "platform/vehicle/CarSoundSlot.h"

namespace tr {

/// A slot that only remembers what it was told.
class CarSoundState : public CarSoundSlot {
public:
    void Play() override { playing = true; }
    void Stop() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    void SetVolume(float value) override { volume = value; }
    void SetPitch(float value) override { pitch = value; }

    bool playing = false;
    float volume = 0.0f;
    float pitch = 1.0f;
};

}  // namespace tr
