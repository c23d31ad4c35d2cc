#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Profile.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace tr {
namespace {
AudioSystem* gInstance = nullptr;
}  // namespace

AudioPlacement AudioPlacement::Compute(const Vector3& sourcePosition, const Vector3& listenerPosition,
                                       const Quaternion& listenerRotation, float blend, float minDistance,
                                       float maxDistance) {
    AudioPlacement placement;
    if (blend <= 0.0f) return placement;
    Vector3 local = Quaternion::Inverse(listenerRotation) * (sourcePosition - listenerPosition);
    float distance = local.Magnitude();
    float heard = std::clamp(distance, minDistance, std::max(minDistance, maxDistance));
    float distanceGain = heard > 0.0f ? minDistance / heard : 1.0f;
    placement.gain = 1.0f + (distanceGain - 1.0f) * blend;
    if (distance > 1e-4f) placement.pan = local * (blend / distance);
    return placement;
}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    if (!device_) device_ = std::make_unique<NullAudioDevice>();
    gInstance = this;
}

AudioSystem::~AudioSystem() {
    if (engine_ && Engine::Instance() == engine_) engine_->RemoveSystem(*this);
    device_->Submit({});
    if (gInstance == this) gInstance = nullptr;
}

AudioSystem* AudioSystem::Instance() { return gInstance; }

void AudioSystem::Attach(Engine& engine) {
    if (engine_ && Engine::Instance() == engine_) engine_->RemoveSystem(*this);
    engine_ = &engine;
    // note: a late order so that listener and sources have their final poses of the frame.
    engine.AddSystem(*this, 1000);
}

void AudioSystem::BeforeRender(float /*alpha*/) { Update(Time::UnscaledDeltaTime()); }

void AudioSystem::Update(double realSeconds) {
    TR_PROFILE_SCOPE("Audio");
    realSeconds = std::max(0.0, realSeconds);
    // The stretch that just passed is rendered with what the device was last given, and the
    // sources' clocks move on by the same pitches, so state and sound stay in step.
    device_->Advance(realSeconds);
    const auto& live = AudioSource::Live();
    for (AudioSource* source : live)
        source->AdvancePlayback(realSeconds);

    Vector3 listenerPosition = Vector3::Zero();
    Quaternion listenerRotation = Quaternion::Identity();
    if (AudioListener* listener = AudioListener::Current()) {
        listenerPosition = listener->GetTransform().Position();
        listenerRotation = listener->GetTransform().Rotation();
    }
    // While the application is held paused (a full-screen advert over the game) every sound is
    // held where it is, as a phone's audio stops with its paused activity, and goes on after.
    const float masterPitch = Time::ApplicationPaused() ? 0.0f : mixer_.MasterPitch();
    requests_.clear();
    for (AudioSource* source : live) {
        if (!source->IsPlaying() && !source->IsPaused()) continue;
        AudioPlacement placement;
        if (source->SpatialBlend() > 0.0f) {
            placement =
                AudioPlacement::Compute(source->GetTransform().Position(), listenerPosition, listenerRotation,
                                        source->SpatialBlend(), source->MinDistance(), source->MaxDistance());
        }
        source->AppendVoices(requests_, placement.gain * mixer_.GroupGain(source->IsMusic()), placement.pan,
                             masterPitch);
    }
    device_->SetMasterGain(mixer_.MasterGain());
    device_->Submit(requests_);
}

std::unique_ptr<AudioSystem> CreateAudioSystem(bool headless, const std::string& deviceName) {
    if (headless) return std::make_unique<AudioSystem>(std::make_unique<NullAudioDevice>());
    std::string error;
    if (auto device = OpenAlDevice::OpenOutput(deviceName, &error)) {
        Log::Infof("Audio on {}", device->Name());
        return std::make_unique<AudioSystem>(std::move(device));
    }
    Log::Warningf("No audio device available ({}): sound is muted", error);
    return std::make_unique<AudioSystem>(std::make_unique<NullAudioDevice>());
}

}  // namespace tr
