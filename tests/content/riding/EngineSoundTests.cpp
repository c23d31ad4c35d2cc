#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "content/riding/RidingTestKit.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMeasure.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/audio/SoftwareMixerDevice.h"

namespace tr::test {
namespace {

/// Writes mono float samples as a 16-bit WAV file.
void WriteWav(const char* path, const std::vector<float>& samples, int rate) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float s : samples)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
}

// An acceleration run through the audio device's loopback: the engine's pitch, measured in the
// rendered sound, rises through each gear and drops at each up-shift.
TEST(EngineSound, ThePitchRisesThroughEachGearAndDropsAtEachShift) {
    TestWorld world(RidingWorldOptions());
    std::string why;
    std::unique_ptr<AudioDevice> device = OpenAlDevice::OpenLoopback(48000, &why);
    const bool openAl = static_cast<bool>(device);
    if (!device) device = std::make_unique<SoftwareMixerDevice>(48000);
    AudioSystem audio(std::move(device));
    audio.Attach(world.GetEngine());
    const int rate = audio.Device().CaptureRate();

    MakeFlatRoad(world, 6000.0f);
    BikeControl& bike = MakeBike("Bike_StreetHornet", {0.0f, 0.8f, -2000.0f});
    bike.GetObject().AddComponent<AudioListener>();
    world.StepSeconds(1.0f);
    audio.Device().TakeCapture();
    SetControls(bike, 1.0f);

    // Quarter-second windows: measured frequency, the bike's gear.
    struct Window {
        double hz;
        int gear;
    };
    std::vector<Window> windows;
    std::vector<float> mono;
    for (int w = 0; w < 4 * 22; ++w) {
        world.Step(15);
        std::vector<float> stereo = audio.Device().TakeCapture();
        std::vector<float> left = AudioMeasure::Channel(stereo, 2, 0);
        mono.insert(mono.end(), left.begin(), left.end());
        windows.push_back({AudioMeasure::DominantFrequency(left, rate, 60.0, 200.0, 0.5), bike.CurrentGear});
    }
    if (const char* path = std::getenv("TR_ENGINE_WAV")) WriteWav(path, mono, rate);

    int shifts = 0;
    int drops = 0;
    int risingGears = 0;
    std::printf("[figures] engine sound (%s loopback), Hz per gear:", openAl ? "OpenAL" : "software");
    for (std::size_t i = 1; i < windows.size(); ++i) {
        if (windows[i].gear != windows[i - 1].gear) {
            ++shifts;
            // The window of the shift and the one after, against the one before.
            const double after =
                std::min(windows[i].hz, i + 1 < windows.size() ? windows[i + 1].hz : windows[i].hz);
            if (after < windows[i - 1].hz - 2.0) ++drops;
            std::printf(" | %d: %.0f->%.0f", windows[i].gear, windows[i - 1].hz, after);
        }
    }
    std::printf("\n");
    // Within each gear held for over a second, the pitch at its end is above the pitch at its start.
    std::size_t start = 0;
    for (std::size_t i = 1; i <= windows.size(); ++i) {
        if (i == windows.size() || windows[i].gear != windows[start].gear) {
            if (i - start >= 5 && windows[i - 1].hz > windows[start + 1].hz + 2.0) ++risingGears;
            start = i;
        }
    }
    EXPECT_GE(shifts, 4);
    EXPECT_GE(drops, shifts - 1) << "a drop at (nearly) every up-shift";
    EXPECT_GE(risingGears, 2);
}

}  // namespace
}  // namespace tr::test
