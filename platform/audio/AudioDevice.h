#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Vector3.h"

namespace tr {

/// One sound the device should be playing: a source's clip or one of its one-shots.
struct VoiceRequest {
    /// Identifies one playback from its start; a key the device has not seen starts at `startFrame`.
    std::uint64_t key = 0;
    std::shared_ptr<const AudioClip> clip;
    /// Clip frame at which a new key starts.
    double startFrame = 0.0;
    /// False while the sound is held (paused, or pitch 0): it keeps its place and is silent.
    bool running = false;
    bool looping = false;
    /// Playback-rate factor while running, in (0, AudioDevice::kMaxPitch].
    float pitch = 1.0f;
    /// Linear gain after source volume and distance, ≥ 0; the master gain comes on top.
    float gain = 1.0f;
    /// Direction of the sound in listener space (x right, y up, z forward), scaled by the source's
    /// 3D share: zero is centred (2D), length 1 fully placed. Mono clips only; stereo plays as is.
    Vector3 pan = Vector3::Zero();
};

/// Where the mix goes: a sound card, a buffer (loopback) or nowhere. The audio system keeps the
/// playback state (what plays, where it is, when it ends); a device only renders what it is told.
class AudioDevice {
public:
    /// Highest playback-rate factor a device is asked for.
    static constexpr float kMaxPitch = 10.0f;

    virtual ~AudioDevice() = default;

    /// Short description for the log, e.g. "OpenAL Soft 'Built-in Audio'".
    virtual std::string Name() const = 0;
    /// True for the null device: sounds keep their state but nothing is heard or rendered.
    virtual bool IsNull() const { return false; }
    /// Linear gain on the whole mix, ≥ 0.
    virtual void SetMasterGain(float gain) = 0;
    /// The complete list of sounds that should exist now. Sounds whose key is missing stop.
    virtual void Submit(const std::vector<VoiceRequest>& voices) = 0;
    /// `seconds` of real time have passed since the last call with the sounds last submitted.
    /// Loopback devices render exactly that stretch of the mix into their capture buffer.
    virtual void Advance(double /*seconds*/) {}

    // --- loopback ------------------------------------------------------------------------------
    /// True when the mix is rendered into a buffer instead of a sound card.
    virtual bool IsLoopback() const { return false; }
    /// Frames per second of the capture (0 without loopback); captures are stereo.
    virtual int CaptureRate() const { return 0; }
    /// Hands over the frames rendered since the last call: interleaved stereo floats.
    virtual std::vector<float> TakeCapture() { return {}; }
};

}  // namespace tr
