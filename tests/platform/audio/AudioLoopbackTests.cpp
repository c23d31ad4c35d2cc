// What the mix sounds like, measured in the buffer a loopback device renders into: the software
// mixer and OpenAL Soft's own loopback device must agree.
#include <cstdio>

#include "AudioTestKit.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMeasure.h"
#include "platform/scene/SceneObject.h"

namespace tr::test {
namespace {

// Frames per second of the rendered mix, used to turn times into positions in a recording.
constexpr int kRate = 48000;

// Runs its tests on a rendered stereo mix. Capture() hands over what has been rendered since the
// last call, so calling it and ignoring the result starts a new recording.
class AudioLoopback : public AudioWorldTest {
protected:
    /// Left channel of `frames` more frames, without the first `settleFrames` of them.
    std::vector<float> RecordLeft(int frames, int settleFrames = 0) {
        // The settling frames are rendered and then thrown away, which keeps start-up and gain
        // ramps out of the measurement.
        world_.Step(settleFrames);
        Capture();
        world_.Step(frames);
        return AudioMeasure::Channel(Capture(), 2, 0);
    }
    static void Report(const char* what, double value) {
        std::printf("[ measure  ] %s: %.4f\n", what, value);
    }
};

struct PitchCase {
    float sourcePitch;
    float masterPitch;
    double expectedHz;
};

TEST_P(AudioLoopback, PitchTwoRaisesA440ToneAnOctave) {
    // The two pitches multiply, so 440 Hz at 1 × 2 sounds the same as at 2 × 1. Each case sets
    // both, since the mixer keeps its value from one case to the next.
    const PitchCase cases[] = {
        {1.0f, 1.0f, 440.0}, {2.0f, 1.0f, 880.0}, {0.5f, 1.0f, 220.0}, {1.0f, 2.0f, 880.0}};
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0));
    source.SetLoop(true);
    for (const PitchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.sourcePitch << " × master " << c.masterPitch);
        source.SetPitch(c.sourcePitch);
        Mixer().SetFloat("MasterPitch", c.masterPitch);
        source.Play();
        std::vector<float> left = RecordLeft(60, 2);  // one second, after the start settles
        // Stops the test if the recording is too short, because taking the first half second below
        // needs at least that many samples.
        ASSERT_GE(left.size(), static_cast<std::size_t>(kRate * 0.99));
        double crossings = AudioMeasure::ZeroCrossingFrequency(left, kRate);
        double peak = AudioMeasure::DominantFrequency(std::span<const float>(left).first(kRate / 2), kRate,
                                                      100.0, 2000.0, 0.5);
        EXPECT_NEAR(crossings, c.expectedHz, c.expectedHz * 0.005);
        EXPECT_NEAR(peak, c.expectedHz, 2.0);
        // Looks for the unshifted 440 Hz tone, or for 880 Hz when 440 is the expected one, and
        // allows it 5 percent of the wanted tone's level.
        EXPECT_LT(AudioMeasure::ToneAmplitude(left, kRate, c.expectedHz == 440.0 ? 880.0 : 440.0),
                  0.05 * AudioMeasure::ToneAmplitude(left, kRate, c.expectedHz))
            << "no trace of the other octave";
        if (c.sourcePitch == 2.0f) {
            Report("440 Hz clip at pitch 2, zero crossings (Hz)", crossings);
            Report("440 Hz clip at pitch 2, strongest tone (Hz)", peak);
        }
    }
}

TEST_P(AudioLoopback, MasterVolumeInDecibels) {
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0, 0.5f));
    source.SetLoop(true);
    source.Play();
    double full = AudioMeasure::Rms(RecordLeft(30, 2));
    Report("0 dB, RMS of a 0.5 sine, left channel", full);
    // A centred mono sound reaches each side at about −3 dB (0.5 / √2 × 0.707 = 0.25); OpenAL's
    // stereo panning puts it a little lower.
    EXPECT_GT(full, 0.17);
    EXPECT_LT(full, 0.27);

    // note: two frames to settle, since OpenAL ramps a gain change over its next update.
    ASSERT_TRUE(Mixer().SetFloat("MasterVolume", -6.0f));
    double half = AudioMeasure::Rms(RecordLeft(30, 2));
    // -6 dB is a factor of 10^(-6 / 20) ≈ 0.501. Comparing with the measured full level cancels
    // out the devices' different panning.
    EXPECT_NEAR(half / full, 0.501, 0.02);

    ASSERT_TRUE(Mixer().SetFloat("MasterVolume", -80.0f));
    double silent = AudioMeasure::Rms(RecordLeft(30, 2));
    Report("-80 dB, RMS", silent);
    EXPECT_LT(silent, 1e-6);
    EXPECT_TRUE(source.IsPlaying()) << "muting keeps the sound going";

    ASSERT_TRUE(Mixer().SetFloat("MasterVolume", 0.0f));
    EXPECT_NEAR(AudioMeasure::Rms(RecordLeft(30, 2)), full, full * 0.02);
}

TEST_P(AudioLoopback, MasterPitchZeroStopsPlaybackFromAdvancing) {
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0));
    source.SetLoop(true);
    source.Play();
    world_.Step(10);
    ASSERT_TRUE(Mixer().SetFloat("MasterPitch", 0.0f));
    world_.Step(1);
    // Read one step after the pitch change, so a device that applies the change on its next update
    // has already stopped.
    std::int64_t held = source.TimeSamples();
    std::vector<float> left = RecordLeft(60, 1);
    double rms = AudioMeasure::Rms(left);
    Report("MasterPitch 0, RMS over one second", rms);
    Report("MasterPitch 0, clip samples advanced", static_cast<double>(source.TimeSamples() - held));
    EXPECT_EQ(source.TimeSamples(), held);
    EXPECT_LT(rms, 1e-4) << "a held sound is silent, not a buzz of its last sample";
    EXPECT_TRUE(source.IsPlaying());

    ASSERT_TRUE(Mixer().SetFloat("MasterPitch", 1.0f));
    std::vector<float> resumed = RecordLeft(30, 2);
    EXPECT_GT(AudioMeasure::Rms(resumed), 0.2);
    EXPECT_NEAR(AudioMeasure::ZeroCrossingFrequency(resumed, kRate), 440.0, 3.0);
    // The clip has played for about 0.7 s in all, less than its 1 s length, so the loop has not
    // wrapped and a later position is still a larger number.
    EXPECT_GT(source.TimeSamples(), held);
}

TEST_P(AudioLoopback, PausedAndDisabledSourcesAreSilent) {
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0));
    source.SetLoop(true);
    source.Play();
    EXPECT_GT(AudioMeasure::Rms(RecordLeft(20, 2)), 0.2);
    source.Pause();
    EXPECT_LT(AudioMeasure::Rms(RecordLeft(20, 1)), 1e-4);
    // Unpausing brings the sound back without a new Play(), whereas disabling ends it for good, as
    // the last two checks show.
    source.UnPause();
    EXPECT_GT(AudioMeasure::Rms(RecordLeft(20, 1)), 0.2);
    source.SetEnabled(false);
    EXPECT_LT(AudioMeasure::Rms(RecordLeft(20, 1)), 1e-4);
    source.SetEnabled(true);
    EXPECT_LT(AudioMeasure::Rms(RecordLeft(20, 1)), 1e-4) << "enabling again does not restart the sound";
}

TEST_P(AudioLoopback, NonLoopingClipFallsSilentAtItsEnd) {
    AudioSource& source = MakeSource(MakeTone(440.0, 0.25));
    source.Play();
    world_.Step(1);
    Capture();
    world_.Step(30);  // half a second
    std::vector<float> left = AudioMeasure::Channel(Capture(), 2, 0);
    std::span<const float> all(left);
    // The first frame was discarded, so the clip ends about 0.23 s into the recording. This window
    // runs from 0.02 to 0.22 s and the next starts at 0.3 s, which keeps both clear of the end
    // itself.
    double during = AudioMeasure::Rms(all.subspan(kRate / 50, kRate / 5));
    double after = AudioMeasure::Rms(all.subspan(kRate * 3 / 10));
    EXPECT_GT(during, 0.2);
    EXPECT_LT(after, 1e-4);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioLoopback, ThreeDimensionalSourcesFadeWithDistanceAndPanToTheirSide) {
    auto& ears = world_.Create("Ears");
    ears.AddComponent<AudioListener>();
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0));
    source.SetLoop(true);
    source.SetSpatialBlend(1.0f);
    source.Play();

    // Moves the source, lets the new gains settle for two frames, then returns the RMS of the left
    // and right channel.
    auto levelAt = [&](const Vector3& where) {
        source.GetTransform().SetPosition(where);
        world_.Step(2);
        Capture();
        world_.Step(20);
        std::vector<float> both = Capture();
        return std::pair{AudioMeasure::Rms(AudioMeasure::Channel(both, 2, 0)),
                         AudioMeasure::Rms(AudioMeasure::Channel(both, 2, 1))};
    };
    auto [nearLeft, nearRight] = levelAt({0.0f, 0.0f, 2.0f});
    auto [farLeft, farRight] = levelAt({0.0f, 0.0f, 40.0f});
    Report("3D source ahead at 2 m, RMS", nearLeft);
    Report("3D source ahead at 40 m, RMS", farLeft);
    EXPECT_NEAR(farLeft / nearLeft, 2.0 / 40.0, 0.01) << "level falls as 1 / distance";
    EXPECT_NEAR(nearLeft, nearRight, nearLeft * 0.05) << "straight ahead is centred";

    auto [sideLeft, sideRight] = levelAt({5.0f, 0.0f, 0.0f});
    EXPECT_GT(sideRight, 2.0 * sideLeft) << "a source on +x is on the listener's right";
    // Turning the listener instead of moving the source proves that panning follows the listener's
    // facing.
    ears.GetTransform().SetEulerAngles({0.0f, 180.0f, 0.0f});  // turn round: it is now on the left
    auto [turnedLeft, turnedRight] = levelAt({5.0f, 0.0f, 0.0f});
    EXPECT_GT(turnedLeft, 2.0 * turnedRight);

    source.SetSpatialBlend(0.0f);  // 2D: distance no longer matters
    auto [flatLeft, flatRight] = levelAt({0.0f, 0.0f, 40.0f});
    EXPECT_NEAR(flatLeft, flatRight, flatLeft * 0.05);
    EXPECT_GT(flatLeft, 0.2);
}

TEST_P(AudioLoopback, OneShotsMixOverTheClipAtTheirVolumeScale) {
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0, 0.25f));
    source.SetLoop(true);
    source.Play();
    // Different frequencies let the two sounds be measured apart in one mix. Both tones have
    // amplitude 0.25, so the scale of 2 shows directly as their ratio. The shot lasts 0.5 s and is
    // still playing when the recording ends after 17 frames.
    source.PlayOneShot(MakeTone(1000.0, 0.5, 0.25f), 2.0f);
    std::vector<float> left = RecordLeft(15, 2);
    double base = AudioMeasure::ToneAmplitude(left, kRate, 440.0);
    double shot = AudioMeasure::ToneAmplitude(left, kRate, 1000.0);
    EXPECT_NEAR(shot / base, 2.0, 0.1);
}

// Runs the tests above once on the software mixer and once on OpenAL, with the same limits for
// both.
INSTANTIATE_TEST_SUITE_P(Devices, AudioLoopback, ::testing::Values(DeviceKind::Software, DeviceKind::OpenAl),
                         DeviceKindName);

}  // namespace
}  // namespace tr::test

namespace tr::test {
namespace {

class AudioCrowd : public AudioWorldTest {};

TEST_P(AudioCrowd, MoreSoundsThanTheDeviceHoldsStayInStepAndWarnOnce) {
    auto clip = MakeTone(440.0, 0.5, 0.01f);
    std::vector<AudioSource*> sources;
    // Ten more sounds than the OpenAL device has sources for; the quiet clip keeps the sum of so
    // many equal tones down.
    for (int i = 0; i < OpenAlDevice::kMaxSources + 10; ++i) {
        sources.push_back(&MakeSource(clip));
        sources.back()->Play();
    }
    world_.Step(5);
    for (AudioSource* source : sources)
        EXPECT_TRUE(source->IsPlaying());
    bool limited = GetParam() == DeviceKind::OpenAl;
    // Ten sounds go without a source, yet one warning is logged. The software mixer has no such
    // limit and stays quiet.
    EXPECT_EQ(world_.CountLog(LogSeverity::Warning, "sounds at once"), limited ? 1 : 0);
    // With the five before, 45 frames cover 0.75 s, well past the end of the 0.5 s clip.
    world_.Step(40);
    for (AudioSource* source : sources)
        EXPECT_FALSE(source->IsPlaying()) << "silent extras still end on time";
    // The freed library sources serve new sounds.
    sources.front()->Play();
    world_.Step(2);
    Capture();
    world_.Step(5);
    // One tone of amplitude 0.01 has an RMS of about 0.005 in each channel after centring, so
    // 0.003 shows that it is really heard.
    EXPECT_GT(AudioMeasure::Rms(AudioMeasure::Channel(Capture(), 2, 0)), 0.003);
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioCrowd, ::testing::Values(DeviceKind::Software, DeviceKind::OpenAl),
                         DeviceKindName);

}  // namespace
}  // namespace tr::test
