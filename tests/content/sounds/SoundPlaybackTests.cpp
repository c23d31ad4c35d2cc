// The synthesised loops played the way the game plays them: looping through a mixer, pitched up,
// across the loop point twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/sounds/SoundBank.h"
#include "fixtures/TestWorld.h"
#include "platform/audio/AudioMeasure.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/audio/SoftwareMixerDevice.h"

namespace tr {
namespace {

// Largest sample-to-sample step near each moment the loop passes its join, against the median of the
// largest steps of 5 ms windows anywhere: a click at the join stands far above the usual.
double JoinAgainstMedian(const std::vector<float>& samples, int rate, const std::vector<double>& joins) {
    const std::size_t window = static_cast<std::size_t>(rate) / 200;
    std::vector<double> largest;
    for (std::size_t at = 1; at + window <= samples.size(); at += window) {
        double most = 0.0;
        for (std::size_t i = at; i < at + window; ++i)
            most = std::max(most, static_cast<double>(std::abs(samples[i] - samples[i - 1])));
        largest.push_back(most);
    }
    std::nth_element(largest.begin(), largest.begin() + largest.size() / 2, largest.end());
    double median = std::max(1e-9, largest[largest.size() / 2]);
    double atJoin = 0.0;
    const auto reach = static_cast<std::ptrdiff_t>(rate / 500);  // 2 ms either side
    for (double join : joins) {
        auto centre = static_cast<std::ptrdiff_t>(join);
        for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(1, centre - reach);
             i < std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(samples.size()), centre + reach); ++i)
            atJoin = std::max(atJoin, static_cast<double>(std::abs(samples[i] - samples[i - 1])));
    }
    return atJoin / median;
}

TEST(SoundPlayback, LoopsCrossTheirJoinWithoutAClickOnEveryMixer) {
    for (bool openAl : {false, true}) {
        std::unique_ptr<AudioDevice> device;
        if (openAl) {
            device = OpenAlDevice::OpenLoopback(48000);
            if (!device) continue;  // the software mixer still ran
        } else {
            device = std::make_unique<SoftwareMixerDevice>(48000);
        }
        SCOPED_TRACE(device->Name());
        test::TestWorld world;
        AudioSystem audio(std::move(device));
        audio.Attach(world.GetEngine());
        SoundBank bank;
        // The control: the same engine layer cut a little short, so its loop jumps.
        std::span<const float> full = bank.Get(GameSound::EngineLow)->Samples();
        auto cut = AudioClip::Create("EngineLowCut", 1, SoundBank::kDefaultSampleRate,
                                     std::vector<float>(full.begin(), full.end() - 311));
        std::vector<std::shared_ptr<const AudioClip>> clips = {cut};
        for (GameSound sound : {GameSound::EngineIdle, GameSound::EngineLow, GameSound::EngineHigh,
                                GameSound::NitroBurn, GameSound::SirenWail, GameSound::MenuMusic})
            clips.push_back(bank.Get(sound));
        for (const auto& clip : clips) {
            auto& source = world.Create(clip->Name()).AddComponent<AudioSource>();
            source.SetClip(clip);
            source.SetLoop(true);
            source.SetPitch(1.7f);  // a revving engine
            source.Play();
            world.Step(3);
            audio.Device().TakeCapture();
            // Where the capture passes the join, from the clip position it starts at.
            const double framesPerPass = clip->LengthSeconds() / 1.7 * 48000.0;
            const double firstJoin = (1.0 - source.Time() / clip->LengthSeconds()) * framesPerPass;
            std::vector<double> joins = {firstJoin, firstJoin + framesPerPass};
            int frames = static_cast<int>(std::ceil((joins.back() / 48000.0 + 0.1) * 60.0));
            world.Step(frames);
            std::vector<float> left = AudioMeasure::Channel(audio.Device().TakeCapture(), 2, 0);
            double worst = JoinAgainstMedian(left, 48000, joins);
            std::printf(
                "[ measure  ] %s on %s at pitch 1.7: largest step at the join / median window = %.2f\n",
                clip->Name().c_str(), audio.Device().Name().c_str(), worst);
            if (clip == cut) {
                EXPECT_GT(worst, 3.0) << "a loop that jumps must be caught";
            } else {
                EXPECT_LT(worst, 3.0) << clip->Name();
            }
            Destroy(&source.GetObject());
            world.Step(1);
        }
    }
}

}  // namespace
}  // namespace tr
