#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/LoopbackCapture.h"

namespace tr {

/// A loopback device that mixes in our own code: linear-interpolation resampling, constant-power
/// panning of mono clips, stereo clips straight through. It needs no audio library, so tests can
/// measure the mix on any machine; the OpenAL loopback device renders the same requests with the
/// real library.
class SoftwareMixerDevice : public AudioDevice {
public:
    /// `sampleRate` of the capture in Hz (8000…192000).
    explicit SoftwareMixerDevice(int sampleRate = 48000);

    std::string Name() const override { return "software loopback"; }
    void SetMasterGain(float gain) override { masterGain_ = gain; }
    void Submit(const std::vector<VoiceRequest>& voices) override;
    void Advance(double seconds) override;

    bool IsLoopback() const override { return true; }
    int CaptureRate() const override { return capture_.SampleRate(); }
    std::vector<float> TakeCapture() override { return capture_.Take(); }

private:
    struct Voice {
        VoiceRequest request;
        double position = 0.0;  // clip frames
        bool finished = false;
        bool seen = false;
    };
    void Mix(Voice& voice, float* out, std::int64_t frames) const;

    LoopbackCapture capture_;
    float masterGain_ = 1.0f;
    std::unordered_map<std::uint64_t, Voice> voices_;
    std::vector<float> scratch_;
};

}  // namespace tr
