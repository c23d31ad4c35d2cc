#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"

namespace tr {

/// OpenAL Soft, either on a sound card or as its loopback device (ALC_SOFT_loopback), which
/// renders the mix into a buffer and needs no sound card at all.
///
/// Limits: at most kMaxSources sounds are heard at once (further ones stay silent while their
/// state still runs); pitch is clamped to (0, AudioDevice::kMaxPitch] and a held sound is paused
/// on the library side rather than given pitch 0, which OpenAL would still creep forward at.
/// Placement uses source-relative positions from the audio system; OpenAL's own distance model
/// and Doppler shift are switched off so that every device attenuates alike.
class OpenAlDevice : public AudioDevice {
public:
    /// OpenAL Soft's default build offers 256 sources; a few stay free for the library itself.
    static constexpr int kMaxSources = 240;

    /// Opens a sound card: `deviceName` empty for the system default. Returns nullptr and fills
    /// `error` when no device opens.
    static std::unique_ptr<OpenAlDevice> OpenOutput(const std::string& deviceName,
                                                    std::string* error = nullptr);
    /// Opens the loopback device rendering stereo floats at `sampleRate` Hz (8000…192000).
    static std::unique_ptr<OpenAlDevice> OpenLoopback(int sampleRate = 48000, std::string* error = nullptr);

    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    std::string Name() const override;
    void SetMasterGain(float gain) override;
    void Submit(const std::vector<VoiceRequest>& voices) override;
    void Advance(double seconds) override;

    bool IsLoopback() const override;
    int CaptureRate() const override;
    std::vector<float> TakeCapture() override;

private:
    struct Impl;
    explicit OpenAlDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tr
