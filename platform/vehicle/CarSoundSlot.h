#pragma once

namespace tr {

/// A sound source the car kit drives (pitch, volume, play, stop). The game binds its audio
/// sources to these; headless runs and tests use CarSoundState.
class CarSoundSlot {
public:
    virtual ~CarSoundSlot() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    /// 0 .. 1 (more is allowed, the mixer decides).
    virtual void SetVolume(float volume) = 0;
    /// Playback rate, 1 = as recorded.
    virtual void SetPitch(float pitch) = 0;
};

}  // namespace tr
