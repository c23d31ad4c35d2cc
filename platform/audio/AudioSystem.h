#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Engine.h"

namespace tr {

class AudioSource;

/// How a source at a place is heard: its level factor from distance and its direction.
struct AudioPlacement {
    /// Linear factor, 0…1.
    float gain = 1.0f;
    /// Listener-space direction (x right, y up, z forward) times the 3D share; zero when centred.
    Vector3 pan = Vector3::Zero();

    /// Level falls off as minDistance / distance between `minDistance` and `maxDistance` (metres)
    /// and stays at its far value beyond; `blend` 0 is 2D (gain 1, centred), 1 fully 3D.
    static AudioPlacement Compute(const Vector3& sourcePosition, const Vector3& listenerPosition,
                                  const Quaternion& listenerRotation, float blend, float minDistance,
                                  float maxDistance);
};

/// Joins audio to the frame: once per frame, before rendering, it moves every playing sound on by
/// the real time that passed, places 3D sources relative to the listener, applies the main mixer
/// and hands the result to the device. While the application is held paused
/// (Time::ApplicationPaused) every sound is held in place, silent, and goes on when it is let go. One exists
/// at a time; `AudioSystem::Instance()` finds it.
class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Instance();

    /// Joins `engine`'s frame; the system leaves it again when destroyed.
    void Attach(Engine& engine);

    AudioDevice& Device() { return *device_; }
    /// The mixer every source plays through ("MasterVolume", "MasterPitch").
    AudioMixer& MainMixer() { return mixer_; }

    void BeforeRender(float alpha) override;
    /// One audio frame covering `realSeconds` (what BeforeRender runs with the frame's real delta).
    void Update(double realSeconds);

    /// Sounds handed to the device in the last update.
    std::size_t ActiveVoices() const { return requests_.size(); }

private:
    std::unique_ptr<AudioDevice> device_;
    AudioMixer mixer_;
    Engine* engine_ = nullptr;
    std::vector<VoiceRequest> requests_;
};

/// The audio system the game starts with. Headless runs get the null device without a word; a
/// desktop run opens the sound card (`deviceName` empty: the system default) and, when none
/// opens, logs one warning and carries on muted on the null device.
std::unique_ptr<AudioSystem> CreateAudioSystem(bool headless, const std::string& deviceName = {});

}  // namespace tr
