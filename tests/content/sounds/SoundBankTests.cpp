/*
 * Measures the samples of the synthesized game sounds for length, level, loop joints, quiet ends,
 * siren sweep and repeatability. The tests take their clips from one bank held by the fixture and
 * hand the samples to AudioMeasure; only the last test also synthesizes fresh copies to compare
 * with the kept ones. None depends on another having run first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/sounds/SoundBank.h"
#include "platform/audio/AudioMeasure.h"

namespace tr {
namespace {

struct Expected {
    GameSound sound;
    double minSeconds;
    double maxSeconds;
};

// One row for each sound in SoundBank::kAll, with both limits inclusive. A sound added to the bank
// needs a row here, or the size check in the first test stops it.
const Expected kExpected[] = {
    {GameSound::EngineIdle, 0.5, 2.0},
    {GameSound::EngineLow, 0.5, 2.0},
    {GameSound::EngineHigh, 0.5, 2.0},
    {GameSound::SirenStinger, 0.4, 1.5},
    {GameSound::SirenWail, 2.0, 6.0},
    {GameSound::SirenYelp, 1.0, 4.0},
    {GameSound::Horn, 0.4, 1.2},
    {GameSound::ImpactLight, 0.1, 0.6},
    {GameSound::ImpactHeavy, 0.5, 2.0},
    {GameSound::WaterSplash, 0.5, 2.0},
    {GameSound::NotificationBeep, 0.1, 0.5},
    {GameSound::GearClick, 0.03, 0.2},
    {GameSound::NitroBurn, 1.0, 4.0},
    {GameSound::MenuMusic, 6.0, 30.0},
};

class SoundBankTests : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the bank is a function static: made
    // on first use, then shared for the rest of the run.
    static SoundBank& Bank() {
        static SoundBank bank;
        return bank;
    }
};

TEST_F(SoundBankTests, EveryClipHasItsLengthAndLevelWithoutClipping) {
    ASSERT_EQ(std::size(kExpected), SoundBank::kAll.size());
    for (const Expected& expected : kExpected) {
        const auto& clip = Bank().Get(expected.sound);
        // Must come before the trace below, which already dereferences the clip.
        ASSERT_NE(clip, nullptr) << SoundBank::Name(expected.sound);
        SCOPED_TRACE(clip->Name());
        EXPECT_EQ(clip->Name(), SoundBank::Name(expected.sound));
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_EQ(clip->SampleRate(), SoundBank::kDefaultSampleRate);
        EXPECT_GE(clip->LengthSeconds(), expected.minSeconds);
        EXPECT_LE(clip->LengthSeconds(), expected.maxSeconds);
        float peak = AudioMeasure::Peak(clip->Samples());
        EXPECT_LE(peak, 1.0f) << "clipped";
        EXPECT_GE(peak, 0.5f) << "too quiet to be heard over the engine";
        // One loud sample in a silent clip would pass the peak check; the RMS floor asks for level
        // across the whole clip.
        EXPECT_GT(AudioMeasure::Rms(clip->Samples()), 0.03);
    }
}

TEST_F(SoundBankTests, LoopsJoinWithoutAClick) {
    for (GameSound sound : SoundBank::kAll) {
        if (!SoundBank::Loops(sound)) continue;
        const auto& clip = Bank().Get(sound);
        double ratio = AudioMeasure::LoopSeamRatio(clip->Samples(), 1, 0.99);
        std::printf("[ measure  ] %s: seam jump %.4f, 99th-percentile step ratio %.3f\n",
                    clip->Name().c_str(), std::abs(clip->Samples().front() - clip->Samples().back()), ratio);
        EXPECT_LE(ratio, 1.0) << clip->Name() << ": the jump from the last sample to the first stands out";
    }
}

TEST_F(SoundBankTests, OneOffSoundsStartAndEndQuietly) {
    for (GameSound sound : SoundBank::kAll) {
        if (SoundBank::Loops(sound)) continue;
        const auto& clip = Bank().Get(sound);
        SCOPED_TRACE(clip->Name());
        // A one-shot starts from silence and falls back to it, so its first and last samples are
        // themselves the size of the jump heard there.
        EXPECT_LT(std::abs(clip->Samples().front()), 0.05f);
        EXPECT_LT(std::abs(clip->Samples().back()), 0.01f) << "the end of a one-shot must not click";
    }
}

TEST_F(SoundBankTests, SirensSweepThroughTheirRange) {
    struct Sweep {
        GameSound sound;
        double lowHz;
        double highHz;
    };
    const Sweep sweeps[] = {{GameSound::SirenWail, 700.0, 1400.0},
                            {GameSound::SirenYelp, 700.0, 1400.0},
                            {GameSound::SirenStinger, 500.0, 1600.0}};
    for (const Sweep& sweep : sweeps) {
        const auto& clip = Bank().Get(sweep.sound);
        SCOPED_TRACE(clip->Name());
        std::span<const float> samples = clip->Samples();
        // Long enough to count crossings (14 cycles at 700 Hz), short enough to follow the sweep.
        const std::size_t window = static_cast<std::size_t>(clip->SampleRate()) / 50;  // 20 ms
        double lowest = 1e9;
        double highest = 0.0;
        // Windows do not overlap, and a last partial one is dropped, which keeps subspan within
        // the clip.
        for (std::size_t at = 0; at + window <= samples.size(); at += window) {
            double hz = AudioMeasure::ZeroCrossingFrequency(samples.subspan(at, window), clip->SampleRate());
            lowest = std::min(lowest, hz);
            highest = std::max(highest, hz);
        }
        // Ten percent either way: a 700 Hz low end may measure 630 to 770 Hz.
        EXPECT_NEAR(lowest, sweep.lowHz, 0.1 * sweep.lowHz);
        EXPECT_NEAR(highest, sweep.highHz, 0.1 * sweep.highHz);
    }
}

TEST_F(SoundBankTests, SynthesisIsTheSameEveryRunAndTheBankSharesOneCopy) {
    auto again = SoundBank::Synthesize(GameSound::WaterSplash);
    const auto& kept = Bank().Get(GameSound::WaterSplash);
    // Equal lengths must be certain first, because std::equal below takes no end for the second
    // range.
    ASSERT_EQ(again->Frames(), kept->Frames());
    EXPECT_TRUE(std::equal(again->Samples().begin(), again->Samples().end(), kept->Samples().begin()));
    EXPECT_EQ(Bank().Get(GameSound::WaterSplash).get(), kept.get());

    auto slow = SoundBank::Synthesize(GameSound::EngineIdle, 22050);
    EXPECT_EQ(slow->SampleRate(), 22050);
    // One frame at 22050 Hz lasts about 45 microseconds, so a length even one frame off fails.
    EXPECT_NEAR(slow->LengthSeconds(), Bank().Get(GameSound::EngineIdle)->LengthSeconds(), 1e-9);
    EXPECT_LE(AudioMeasure::LoopSeamRatio(slow->Samples(), 1), 1.0) << "loops join at any rate";
}

}  // namespace
}  // namespace tr
