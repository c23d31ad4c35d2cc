/*
 * Gives audio tests a world, an audio system and a device picked by the test parameter. SetUp
 * builds the device and attaches the system to the world's engine; a test then makes sources in
 * that world, steps it, and reads their state or the captured sound. A device that cannot be
 * opened skips the test instead of failing it.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures/TestWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/audio/SoftwareMixerDevice.h"

namespace tr::test {

enum class DeviceKind { Null, Software, OpenAl };

// GoogleTest appends this name to each test's name, so the names must differ and hold only
// letters, digits and underscores.
inline std::string DeviceKindName(const ::testing::TestParamInfo<DeviceKind>& info) {
    switch (info.param) {
        case DeviceKind::Null:
            return "Null";
        case DeviceKind::Software:
            return "SoftwareLoopback";
        case DeviceKind::OpenAl:
            return "OpenAlLoopback";
    }
    return "Unknown";
}

/// The device of a kind; an OpenAL loopback that cannot open leaves `why` filled and returns null.
inline std::unique_ptr<AudioDevice> MakeDevice(DeviceKind kind, std::string& why) {
    switch (kind) {
        case DeviceKind::Null:
            return std::make_unique<NullAudioDevice>();
        case DeviceKind::Software:
            return std::make_unique<SoftwareMixerDevice>(48000);
        case DeviceKind::OpenAl:
            return OpenAlDevice::OpenLoopback(48000, &why);
    }
    // Reached only by a value outside the enum; `why` stays as it was, and SetUp treats the null
    // as a reason to skip.
    return nullptr;
}

/// A sine of whole cycles, so that it also loops cleanly.
inline std::shared_ptr<const AudioClip> MakeTone(double frequency, double seconds, float amplitude = 0.5f,
                                                 int sampleRate = 44100) {
    // The sine closes on itself only if frequency times seconds is whole, which the caller must
    // see to: 440 Hz for 0.5 s gives 22050 frames and 220 cycles.
    auto frames = static_cast<std::size_t>(seconds * sampleRate);
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] =
            amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate));
    return AudioClip::Create("tone", 1, sampleRate, std::move(samples));
}

/// A test world whose engine runs an audio system on the device of the test's kind.
class AudioWorldTest : public ::testing::TestWithParam<DeviceKind> {
protected:
    void SetUp() override {
        std::string why;
        auto device = MakeDevice(GetParam(), why);
        // The skip returns from SetUp, so audio_ stays null and the test body does not run.
        if (!device) GTEST_SKIP() << "OpenAL loopback device unavailable: " << why;
        audio_ = std::make_unique<AudioSystem>(std::move(device));
        audio_->Attach(world_.GetEngine());
    }
    // Ends the system while world_, whose engine it was attached to, still exists. After a skip
    // this resets a null pointer, which does nothing.
    void TearDown() override { audio_.reset(); }

    AudioSource& MakeSource(const std::shared_ptr<const AudioClip>& clip, const char* name = "Speaker") {
        auto& source = world_.Create(name).AddComponent<AudioSource>();
        source.SetClip(clip);
        return source;
    }
    AudioMixer& Mixer() { return audio_->MainMixer(); }
    AudioDevice& Device() { return audio_->Device(); }
    /// Left and right channels rendered since the last call (loopback devices only).
    std::vector<float> Left() { return Split(0); }
    std::vector<float> Capture() { return Device().TakeCapture(); }
    bool Loopback() { return Device().IsLoopback(); }

    TestWorld world_;
    std::unique_ptr<AudioSystem> audio_;

private:
    // Samples are interleaved by channel, so channel 0 takes indices 0, 2, 4. Capture drains the
    // same buffer, so one stretch of sound goes to whichever is called first.
    std::vector<float> Split(int channel) {
        std::vector<float> all = Device().TakeCapture();
        std::vector<float> out;
        for (std::size_t i = static_cast<std::size_t>(channel); i < all.size(); i += 2)
            out.push_back(all[i]);
        return out;
    }
};

}  // namespace tr::test
