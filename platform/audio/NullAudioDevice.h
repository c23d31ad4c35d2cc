#pragma once

#include "platform/audio/AudioDevice.h"

namespace tr {

/// The device of headless runs and of machines without sound: it hears nothing and renders
/// nothing. Sounds still play, advance and end, because the audio system keeps that state.
class NullAudioDevice : public AudioDevice {
public:
    std::string Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    void SetMasterGain(float /*gain*/) override {}
    void Submit(const std::vector<VoiceRequest>& voices) override { submitted_ = voices.size(); }
    /// Sounds in the last Submit (for tests and statistics).
    std::size_t SubmittedVoices() const { return submitted_; }

private:
    std::size_t submitted_ = 0;
};

}  // namespace tr
