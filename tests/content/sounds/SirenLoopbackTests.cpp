// The three siren tones as the player hears them: each played looping through the mix and
// recorded from a loopback device, then searched for clicks where the clip wraps round. The
// recording is kept as siren-loopback-<device>.wav in the test's working folder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "content/riding/RidingTestKit.h"
#include "content/sounds/SoundBank.h"
#include "core/SaveDataManager.h"
#include "platform/audio/AudioMeasure.h"
#include "platform/audio/AudioTestKit.h"
#include "platform/physics/Rigidbody.h"
#include "riding/VehicleManager.h"

namespace tr::test {
namespace {

constexpr int kRate = 48000;

/// |x[i+1] − 2 x[i] + x[i−1]| of the whole recording: a jump in the wave stands out here far more
/// than in the plain steps of a bright tone.
std::vector<float> Steps(const std::vector<float>& samples) {
    std::vector<float> steps;
    for (std::size_t i = 1; i + 1 < samples.size(); ++i)
        steps.push_back(std::fabs(samples[i + 1] - 2.0f * samples[i] + samples[i - 1]));
    return steps;
}

float Percentile(std::vector<float> values, double p) {
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

void WriteWav(const std::string& path, const std::vector<float>& mono, int rate) {
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(mono.size() * 2);
    out.write("RIFF", 4);
    put32(36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * 2));
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(bytes);
    for (float s : mono)
        put16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(std::lrint(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
}

class SirenLoopback : public AudioWorldTest {};

TEST_P(SirenLoopback, EachToneLoopsWithoutAClickAtItsJoints) {
    if (!Loopback()) GTEST_SKIP() << "not a loopback device";
    struct Tone {
        GameSound sound;
        const char* name;
    };
    const Tone tones[] = {
        {GameSound::SirenStinger, "stinger"}, {GameSound::SirenWail, "wail"}, {GameSound::SirenYelp, "yelp"}};
    std::vector<float> recording;
    for (const Tone& tone : tones) {
        SCOPED_TRACE(tone.name);
        const std::shared_ptr<const AudioClip> clip = SoundBank::Synthesize(tone.sound);
        AudioSource& source = MakeSource(clip, tone.name);
        source.SetLoop(true);
        Capture();
        source.Play();
        // Three full loops and a little more, at 60 frames a second.
        const double seconds = clip->LengthSeconds() * 3.0 + 0.1;
        world_.Step(static_cast<int>(std::ceil(seconds * 60.0)));
        source.Stop();
        const std::vector<float> left = AudioMeasure::Channel(Capture(), 2, 0);
        ASSERT_GT(left.size(), static_cast<std::size_t>(clip->LengthSeconds() * 3.0 * kRate * 0.98));
        // Skip the first 50 ms: the device starts the source a frame into the capture, from silence,
        // and that onset is not a joint.
        constexpr std::ptrdiff_t kSkip = kRate / 20;
        const std::vector<float> body(left.begin() + kSkip, left.end());
        const std::vector<float> steps = Steps(body);
        const float typical = Percentile(steps, 0.99);
        const auto worstAt = std::max_element(steps.begin(), steps.end());
        const float worst = *worstAt;
        std::printf("[ measure  ] %s: worst bend at %.4f s of %.4f s\n", tone.name,
                    static_cast<double>(worstAt - steps.begin()) / kRate,
                    static_cast<double>(steps.size()) / kRate);
        // Around each wrap of the clip (resampled to the device's rate; the source starts within the
        // first frame, so ±20 ms covers the joint), the largest bend.
        const double loopFrames = clip->LengthSeconds() * kRate;
        float worstAtJoint = 0.0f;
        for (int k = 1; k <= 3; ++k) {
            const auto centre = static_cast<std::ptrdiff_t>(k * loopFrames) - kSkip;
            for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(centre - kRate / 50, 0);
                 i < std::min<std::ptrdiff_t>(centre + kRate / 50, static_cast<std::ptrdiff_t>(steps.size()));
                 ++i)
                worstAtJoint = std::max(worstAtJoint, steps[static_cast<std::size_t>(i)]);
        }
        std::printf(
            "[ measure  ] %s: loop %.3f s, p99 bend %.4f, worst bend %.4f (ratio %.2f), worst at joints %.4f "
            "(ratio %.2f), rms %.3f\n",
            tone.name, clip->LengthSeconds(), typical, worst, worst / typical, worstAtJoint,
            worstAtJoint / typical, AudioMeasure::Rms(body));
        EXPECT_GT(AudioMeasure::Rms(body), 0.05) << "the tone is heard";
        EXPECT_LE(worstAtJoint, typical * 1.5f) << "no click where the clip wraps round";
        EXPECT_LE(worst, typical * 2.0f) << "no click anywhere in the loop";
        recording.insert(recording.end(), left.begin(), left.end());
    }
    WriteWav(
        std::string("siren-loopback-") + (GetParam() == DeviceKind::OpenAl ? "openal" : "software") + ".wav",
        recording, kRate);
}

// The player switches tones during a ride the way the HUD buttons and the pad do: Stinger, Wail,
// Yelp, then off, on the police bike under the vehicle manager (only the siren sources are heard).
// Around every switch the bend of the wave is compared with the bends of the tones themselves.
TEST_P(SirenLoopback, SwitchingTonesDuringARideMakesNoClick) {
    if (!Loopback()) GTEST_SKIP() << "not a loopback device";
    SaveDataManager& save = world_.Create("Save").AddComponent<SaveDataManager>();
    save.PlayerAnalytics.selectedPoliceVersion = true;
    VehicleData data;
    SceneObject& bike =
        MakePlayerVehicle("Bike_StreetHornet", Vector3::Zero(), Quaternion::Identity(), &data);
    bike.GetComponent<Rigidbody>()->SetKinematic(true);
    const std::string sirens[] = {"StingerSiren", "WailSiren", "YelpSiren"};
    for (AudioSource* source : bike.GetComponentsInChildren<AudioSource>(true)) {
        const std::string& name = source->GetObject().Name();
        if (std::find(std::begin(sirens), std::end(sirens), name) == std::end(sirens)) source->SetMute(true);
        source->SetSpatialBlend(0.0f);  // heard as the rider hears it, whatever the listener
    }
    SceneObject& object = world_.Create("VehicleManager");
    object.SetActive(false);
    VehicleManager& manager = object.AddComponent<VehicleManager>();
    manager.Vehicles.push_back(data);
    object.SetActive(true);
    world_.Step(2);
    Capture();

    struct Switch {
        int tone;  // SirenTypes: 1 Stinger, 2 Wail, 3 Yelp, 0 off
        float seconds;
    };
    const Switch plan[] = {{1, 1.3f}, {2, 2.1f}, {3, 1.7f}, {0, 0.5f}};
    std::vector<float> recording;
    std::vector<std::size_t> switchAt;
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // each tone's own stretch
    for (const Switch& step : plan) {
        switchAt.push_back(recording.size());
        manager.ChangeSirenType(step.tone);
        world_.Step(static_cast<int>(std::lround(step.seconds * 60.0f)));
        const std::vector<float> left = AudioMeasure::Channel(Capture(), 2, 0);
        spans.emplace_back(recording.size(), recording.size() + left.size());
        recording.insert(recording.end(), left.begin(), left.end());
    }
    const std::vector<float> steps = Steps(recording);
    auto tonePercentile = [&](std::size_t span) {
        // The middle of the tone's stretch, away from both switches.
        const auto [from, to] = spans[span];
        const std::size_t margin = kRate / 10;
        return Percentile(std::vector<float>(steps.begin() + static_cast<std::ptrdiff_t>(from + margin),
                                             steps.begin() + static_cast<std::ptrdiff_t>(to - margin)),
                          0.99);
    };
    const char* names[] = {"stinger", "wail", "yelp", "off"};
    for (std::size_t k = 1; k < switchAt.size(); ++k) {
        // The switch lands within the first frame of the new stretch: look 20 ms either side of it.
        const auto centre = static_cast<std::ptrdiff_t>(switchAt[k]);
        float worst = 0.0f;
        for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(centre - kRate / 50, 0);
             i < std::min<std::ptrdiff_t>(centre + kRate / 25, static_cast<std::ptrdiff_t>(steps.size()));
             ++i)
            worst = std::max(worst, steps[static_cast<std::size_t>(i)]);
        const float before = tonePercentile(k - 1);
        const float after = plan[k].tone != 0 ? tonePercentile(k) : 0.0f;
        const float typical = std::max(before, after);
        std::printf(
            "[ measure  ] %s -> %s: worst bend at the switch %.4f, tones' p99 %.4f / %.4f (ratio %.2f)\n",
            names[k - 1], names[k], worst, before, after, worst / typical);
        EXPECT_LE(worst, typical * 1.5f) << "no click switching " << names[k - 1] << " to " << names[k];
    }
    // Off dies away over the release, then is silent.
    const std::size_t silentFrom =
        switchAt.back() + static_cast<std::size_t>((VehicleManager::kSirenReleaseSeconds + 0.05f) * kRate);
    const std::vector<float> tail(recording.begin() + static_cast<std::ptrdiff_t>(silentFrom),
                                  recording.end());
    EXPECT_LT(AudioMeasure::Rms(tail), 1e-4) << "off is silent";
    WriteWav(
        std::string("siren-switch-") + (GetParam() == DeviceKind::OpenAl ? "openal" : "software") + ".wav",
        recording, kRate);
}

INSTANTIATE_TEST_SUITE_P(Devices, SirenLoopback, ::testing::Values(DeviceKind::Software, DeviceKind::OpenAl),
                         DeviceKindName);

}  // namespace
}  // namespace tr::test
