/*
 * Covers the parts of the audio code that can be checked by numbers alone: clip creation, mixer
 * parameters, capture bookkeeping, the measuring helpers and the placement of a source around a
 * listener. Most tests build one object, feed it values with a known answer and compare. The
 * measuring helpers are tried here on tones whose level and frequency are known. The last two
 * tests create a whole audio system in a run without sound output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "AudioTestKit.h"
#include "platform/audio/AudioMeasure.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/LoopbackCapture.h"

namespace tr::test {
namespace {

// One malformed clip; `what` labels the case in a failure, and `message` is the part of the error
// text that must name the fault.
struct BadClip {
    const char* what;
    int channels;
    int sampleRate;
    std::vector<float> samples;
    const char* message;
};

TEST(AudioClip, RejectsMalformedInputWithAClearMessage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each entry breaks one rule and keeps the rest valid, so the message shows which check
    // answered. Three samples for three channels, for example, form one whole frame, and the
    // channel count alone is wrong.
    const BadClip cases[] = {
        {"three channels", 3, 44100, {0, 0, 0}, "3 channels"},
        {"no channels", 0, 44100, {0}, "0 channels"},
        {"rate too low", 1, 4000, {0}, "sample rate 4000 Hz"},
        {"rate too high", 1, 400000, {0}, "sample rate 400000 Hz"},
        {"empty", 1, 44100, {}, "no samples"},
        {"odd stereo", 2, 44100, {0, 0, 0}, "do not split into 2 channels"},
        {"not a number", 1, 44100, {0.0f, nan}, "sample 1 is not a number"},
    };
    for (const BadClip& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto clip = AudioClip::Create("Broken", c.channels, c.sampleRate, c.samples, &error);
        EXPECT_EQ(clip, nullptr);
        // The error has to name the clip as well as the fault, so that a bad asset can be found
        // from the log.
        EXPECT_NE(error.find("'Broken'"), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(AudioClip, KeepsItsShapeAndConvertsSixteenBitSamples) {
    // Four interleaved samples in two channels make two frames. Dividing by 32768 gives exactly
    // 0.5 and -1 for the second and third, while 32767 lands just under 1, hence the looser
    // comparison for it.
    const std::int16_t pcm[] = {0, 16384, -32768, 32767};
    auto clip = AudioClip::CreateFromInt16("Pcm", 2, 22050, pcm);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frames(), 2);
    EXPECT_DOUBLE_EQ(clip->LengthSeconds(), 2.0 / 22050.0);
    EXPECT_FLOAT_EQ(clip->Samples()[1], 0.5f);
    EXPECT_FLOAT_EQ(clip->Samples()[2], -1.0f);
    EXPECT_NEAR(clip->Samples()[3], 1.0f, 1e-4f);
    auto other = AudioClip::CreateFromInt16("Pcm", 2, 22050, pcm);
    EXPECT_NE(clip->Id(), other->Id()) << "devices tell clips apart by id, not by name";
}

TEST(AudioMixer, ExposesMasterVolumeAndMasterPitchByName) {
    AudioMixer mixer;
    // Starts at a value that is not expected, so a getter that reports success without writing is
    // caught.
    float value = -1.0f;
    ASSERT_TRUE(mixer.GetFloat("MasterVolume", value));
    EXPECT_FLOAT_EQ(value, 0.0f);
    ASSERT_TRUE(mixer.GetFloat("MasterPitch", value));
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_FLOAT_EQ(mixer.MasterGain(), 1.0f);

    EXPECT_FALSE(mixer.SetFloat("AmbienceVolume", -10.0f));
    EXPECT_FALSE(mixer.GetFloat("masterVolume", value)) << "names are exact";
    EXPECT_FALSE(mixer.SetFloat("MasterVolume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FLOAT_EQ(mixer.MasterGain(), 1.0f) << "a rejected value changes nothing";

    // By the usual formula 10^(dB / 20), -80 dB would still leave a gain of 0.0001; the mixer
    // treats it as exactly 0.
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -80.0f));
    EXPECT_EQ(mixer.MasterGain(), 0.0f) << "-80 dB is silence, not just quiet";
    // Levels below the silent one are accepted but stored as that floor, and reading back shows
    // the stored value.
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -200.0f));
    mixer.GetFloat("MasterVolume", value);
    EXPECT_FLOAT_EQ(value, AudioMixer::kSilenceDecibels);
    ASSERT_TRUE(mixer.SetFloat("MasterVolume", -20.0f));
    EXPECT_NEAR(mixer.MasterGain(), 0.1f, 1e-6f);
    // Clearing puts the parameter back to its default of 0 dB, which is gain 1.
    ASSERT_TRUE(mixer.ClearFloat("MasterVolume"));
    EXPECT_FLOAT_EQ(mixer.MasterGain(), 1.0f);

    // A negative pitch is accepted and held at 0, so playback can stop but not run backwards.
    ASSERT_TRUE(mixer.SetFloat("MasterPitch", -1.0f));
    EXPECT_FLOAT_EQ(mixer.MasterPitch(), 0.0f);
    ASSERT_TRUE(mixer.SetFloat("MasterPitch", 0.5f));
    EXPECT_FLOAT_EQ(mixer.MasterPitch(), 0.5f);
}

TEST(AudioMixer, TheMusicAndEffectsGroupsFollowTheirLevelAndThePlayersVolume) {
    AudioMixer mixer;
    // The argument chooses the group: true is music, false is effects.
    EXPECT_FLOAT_EQ(mixer.GroupGain(true), 1.0f);
    ASSERT_TRUE(mixer.SetFloat("MusicVolume", -20.0f));
    EXPECT_NEAR(mixer.GroupGain(true), 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(mixer.GroupGain(false), 1.0f);  // the effects keep their level
    ASSERT_TRUE(mixer.SetFloat("PlayerVolume", -80.0f));
    EXPECT_EQ(mixer.GroupGain(false), 0.0f);    // the player's master silences both
    EXPECT_FLOAT_EQ(mixer.MasterGain(), 1.0f);  // and leaves the mute's own parameter alone
}

TEST(LoopbackCapture, RendersExactlyTheFramesTimeCoversAndStopsAtItsCap) {
    LoopbackCapture capture(48000, 1000);
    std::int64_t total = 0;
    for (int i = 0; i < 600; ++i)
        total += capture.FramesFor(1.0 / 60.0 + 1e-7);  // a frame time that is not a whole sample count
    // Each call covers 800.0048 samples. Dropping the fraction every time would lose about 2.9
    // frames over 600 calls, more than the tolerance of 1, so the remainder has to be carried
    // over.
    EXPECT_NEAR(static_cast<double>(total), 48000.0 * (10.0 + 600 * 1e-7), 1.0);
    EXPECT_EQ(capture.FramesFor(-1.0), 0);
    EXPECT_EQ(capture.FramesFor(std::numeric_limits<double>::infinity()), 0);

    // Two blocks of 700 frames against a cap of 1000: the second is cut after 300 frames and the
    // other 400 are counted as dropped. The 1000 kept frames are 2000 floats in stereo.
    std::vector<float> block(2 * 700, 0.25f);
    capture.Append(block.data(), 700);
    capture.Append(block.data(), 700);
    EXPECT_EQ(capture.DroppedFrames(), 400);
    EXPECT_EQ(capture.Take().size(), 2000u);
    // Taking the recording empties it, so a second call finds nothing.
    EXPECT_TRUE(capture.Take().empty());
}

TEST(AudioMeasure, TellsACleanLoopFromAClick) {
    auto cut = MakeTone(441.0, 0.1013);  // 44.67 cycles: the loop jumps from mid-swing back to 0
    auto whole = MakeTone(440.0, 0.25);  // 110 whole cycles: the last sample leads into the first
    EXPECT_LT(AudioMeasure::LoopSeamRatio(whole->Samples(), 1), 1.05);
    EXPECT_GT(AudioMeasure::LoopSeamRatio(cut->Samples(), 1), 3.0);
    EXPECT_NEAR(AudioMeasure::ZeroCrossingFrequency(whole->Samples(), 44100), 440.0, 0.5);
    // A sine's RMS is its amplitude over √2, here 0.5 / 1.414 ≈ 0.354.
    EXPECT_NEAR(AudioMeasure::Rms(whole->Samples()), 0.5 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(AudioMeasure::ToneAmplitude(whole->Samples(), 44100, 440.0), 0.5, 0.01);
}

TEST(AudioPlacement, FallsOffWithDistanceAndPointsAtTheSource) {
    const Quaternion facingZ = Quaternion::Identity();
    // With a blend of 0 the sound is flat: distance and direction have no effect.
    AudioPlacement flat = AudioPlacement::Compute({0, 0, 30}, {}, facingZ, 0.0f, 1.0f, 500.0f);
    EXPECT_FLOAT_EQ(flat.gain, 1.0f);
    EXPECT_FLOAT_EQ(flat.pan.SqrMagnitude(), 0.0f);

    EXPECT_FLOAT_EQ(AudioPlacement::Compute({0, 0, 0.5f}, {}, facingZ, 1.0f, 1.0f, 500.0f).gain, 1.0f);
    // Gain is the near distance over the actual distance, 2 / 10 = 0.2. The case before it lies
    // inside the near distance and stays at 1.
    EXPECT_FLOAT_EQ(AudioPlacement::Compute({0, 0, 10}, {}, facingZ, 1.0f, 2.0f, 500.0f).gain, 0.2f);
    EXPECT_NEAR(AudioPlacement::Compute({0, 0, 1000}, {}, facingZ, 1.0f, 1.0f, 100.0f).gain, 0.01f, 1e-6f)
        << "no quieter beyond the far distance";
    // A half blend mixes the flat gain with the distance gain: 0.5 × 1 + 0.5 × 0.1 = 0.55.
    EXPECT_FLOAT_EQ(AudioPlacement::Compute({0, 0, 10}, {}, facingZ, 0.5f, 1.0f, 500.0f).gain, 0.55f);

    // The listener stands at x = 3, so this fails if the pan is taken from the source's world
    // position at a wrong distance or without regard to facing; +x is the right side.
    AudioPlacement right = AudioPlacement::Compute({13, 0, 0}, {3, 0, 0}, facingZ, 1.0f, 1.0f, 500.0f);
    EXPECT_NEAR(right.pan.x, 1.0f, 1e-5f);
    Quaternion facingRight = Quaternion::Euler({0, 90, 0});  // +z turns towards +x
    AudioPlacement ahead = AudioPlacement::Compute({10, 0, 0}, {}, facingRight, 1.0f, 1.0f, 500.0f);
    EXPECT_NEAR(ahead.pan.z, 1.0f, 1e-5f);
    EXPECT_NEAR(ahead.pan.x, 0.0f, 1e-5f);
}

TEST(CreateAudioSystem, HeadlessRunsAreSilentWithoutAWord) {
    TestWorld world;
    auto audio = CreateAudioSystem(true);
    EXPECT_TRUE(audio->Device().IsNull());
    EXPECT_EQ(AudioSystem::Instance(), audio.get());
    EXPECT_TRUE(world.LogLines().empty());
}

TEST(CreateAudioSystem, AMissingDeviceIsOneWarningAndTheGameGoesOn) {
    TestWorld world;
    auto audio = CreateAudioSystem(false, "No Such Sound Card");
    ASSERT_TRUE(audio->Device().IsNull());
    ASSERT_EQ(world.LogLines().size(), 1u);
    // The log holds a single line, so both phrases must be in the same warning.
    EXPECT_EQ(world.CountLog(LogSeverity::Warning, "No audio device available"), 1);
    EXPECT_EQ(world.CountLog(LogSeverity::Warning, "sound is muted"), 1);

    audio->Attach(world.GetEngine());
    auto& source = world.Create("Beeper").AddComponent<AudioSource>();
    source.SetClip(MakeTone(880.0, 0.2));
    source.Play();
    world.Step(20);
    EXPECT_FALSE(source.IsPlaying()) << "the muted game still hears clips end";
}

}  // namespace
}  // namespace tr::test
