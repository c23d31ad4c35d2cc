// The playback state machine of AudioSource, run on every device kind: game logic that asks
// IsPlaying must see the same answers headless, on the software mixer and on OpenAL.
#include "AudioTestKit.h"

namespace tr::test {
namespace {

class AudioSourceState : public AudioWorldTest {};

// Frames of 1/60 s: a clip of half a second ends on the 30th frame after the one it started in.
TEST_P(AudioSourceState, NonLoopingClipEndsAfterItsLengthAndRewinds) {
    AudioSource& source = MakeSource(MakeTone(440.0, 0.5));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    world_.Step(1 + 25);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 25.0 / 60.0, 1e-3);
    world_.Step(10);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 0);
}

TEST_P(AudioSourceState, LoopingClipKeepsPlayingAndWrapsItsTime) {
    AudioSource& source = MakeSource(MakeTone(440.0, 0.5));
    source.SetLoop(true);
    source.Play();
    world_.Step(1 + 80);  // 1.333 s: two full passes and a third of one
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 80.0 / 60.0 - 1.0, 2e-3);
    source.SetLoop(false);
    world_.Step(12);
    EXPECT_FALSE(source.IsPlaying()) << "turning loop off lets the current pass end";
}

TEST_P(AudioSourceState, PitchScalesHowFastTheClipRuns) {
    AudioSource& source = MakeSource(MakeTone(440.0, 0.5));
    source.SetPitch(2.0f);
    source.Play();
    world_.Step(1 + 12);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 2.0 * 12.0 / 60.0, 2e-3);
    world_.Step(5);
    EXPECT_FALSE(source.IsPlaying()) << "at pitch 2 a half-second clip lasts a quarter second";
}

TEST_P(AudioSourceState, StopRewindsAndPlayStartsFromTheTop) {
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0));
    source.Play();
    world_.Step(20);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 0);
    world_.Step(5);
    EXPECT_EQ(source.TimeSamples(), 0);
    source.Play();
    world_.Step(1 + 6);
    EXPECT_NEAR(source.Time(), 0.1, 2e-3);
    source.Play();  // restarting a playing source goes back to the top
    EXPECT_EQ(source.TimeSamples(), 0);
}

TEST_P(AudioSourceState, PauseHoldsThePositionAndUnPauseGoesOn) {
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0));
    source.Play();
    world_.Step(1 + 12);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    world_.Step(1);  // the frame that was already under way when Pause came still counts
    std::int64_t held = source.TimeSamples();
    world_.Step(30);
    EXPECT_EQ(source.TimeSamples(), held);
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    world_.Step(1 + 6);
    EXPECT_NEAR(source.Time(), static_cast<double>(held) / 44100.0 + 0.1, 2e-3);
}

TEST_P(AudioSourceState, MasterPitchZeroHoldsEverySoundWhilePlaying) {
    AudioSource& source = MakeSource(MakeTone(440.0, 0.5));
    source.Play();
    world_.Step(1 + 6);
    ASSERT_TRUE(Mixer().SetFloat("MasterPitch", 0.0f));
    world_.Step(1);
    std::int64_t held = source.TimeSamples();
    world_.Step(120);  // two seconds: far past the clip's end at normal speed
    EXPECT_TRUE(source.IsPlaying()) << "a held sound is still playing";
    EXPECT_EQ(source.TimeSamples(), held);
    ASSERT_TRUE(Mixer().SetFloat("MasterPitch", 1.0f));
    world_.Step(40);
    EXPECT_FALSE(source.IsPlaying());
}

// A full-screen advert holds the application paused: the engine, the siren and the music stop
// where they are, without a sound, and go on from there when it closes, as on a phone.
TEST_P(AudioSourceState, AnApplicationHeldPausedHoldsEverySoundUntilLetGo) {
    AudioSource& engine = MakeSource(MakeTone(220.0, 0.5), "Engine");
    engine.SetLoop(true);
    AudioSource& music = MakeSource(MakeTone(440.0, 2.0), "Music");
    music.SetMusic(true);
    engine.Play();
    music.Play();
    world_.Step(1 + 6);
    world_.GetEngine().SetApplicationPaused(true);
    world_.Step(1);  // the frame under way when the advert came still sounds
    Capture();
    const std::int64_t engineHeld = engine.TimeSamples();
    const std::int64_t musicHeld = music.TimeSamples();
    world_.Step(150);  // two and a half seconds: past the music's end at normal speed
    EXPECT_EQ(engine.TimeSamples(), engineHeld);
    EXPECT_EQ(music.TimeSamples(), musicHeld);
    EXPECT_TRUE(music.IsPlaying()) << "a held sound still counts as playing";
    if (Loopback()) {
        const std::vector<float> heard = Capture();
        ASSERT_FALSE(heard.empty());
        float loudest = 0.0f;
        for (float sample : heard)
            loudest = std::max(loudest, std::abs(sample));
        EXPECT_LT(loudest, 1e-4f) << "silent while the advert covers the game";
    }

    world_.GetEngine().SetApplicationPaused(false);
    world_.Step(1 + 6);
    EXPECT_NEAR(music.Time(), static_cast<double>(musicHeld) / 44100.0 + 0.1, 2e-3);
    EXPECT_NE(engine.TimeSamples(), engineHeld);
}

TEST_P(AudioSourceState, OneShotPlaysOverTheClipAndEndsOnItsOwn) {
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0));
    auto blip = MakeTone(880.0, 0.25);
    source.PlayOneShot(blip, 0.8f);
    EXPECT_TRUE(source.IsPlaying()) << "a one-shot counts as playing";
    EXPECT_EQ(source.Clip()->Name(), "tone");
    EXPECT_EQ(source.TimeSamples(), 0) << "a one-shot leaves the clip's position alone";
    world_.Step(1 + 10);
    EXPECT_TRUE(source.IsPlaying());
    world_.Step(10);
    EXPECT_FALSE(source.IsPlaying());

    source.PlayOneShot(blip);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying()) << "Stop cuts one-shots too";
    EXPECT_EQ(audio_->ActiveVoices(), 0u);
    world_.Step(1);
    EXPECT_EQ(audio_->ActiveVoices(), 0u);
}

TEST_P(AudioSourceState, DisablingStopsAndADisabledSourceDoesNotStart) {
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0));
    source.Play();
    world_.Step(3);
    source.SetEnabled(false);
    EXPECT_FALSE(source.IsPlaying());
    world_.Step(1);
    EXPECT_EQ(audio_->ActiveVoices(), 0u);

    world_.ClearLog();
    source.Play();
    source.PlayOneShot(MakeTone(880.0, 0.1));
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(world_.CountLog(LogSeverity::Warning, "disabled audio source of 'Speaker'"), 2);

    source.SetEnabled(true);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.GetObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying()) << "deactivating the object stops its sources";
}

TEST_P(AudioSourceState, NewClipStopsAPlayingSource) {
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0));
    source.SetLoop(true);
    source.Play();
    world_.Step(2);
    source.SetClip(source.Clip());  // the same clip changes nothing
    EXPECT_TRUE(source.IsPlaying());
    source.SetClip(MakeTone(330.0, 1.0));
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
}

TEST_P(AudioSourceState, SeekingMovesTheEnd) {
    AudioSource& source = MakeSource(MakeTone(440.0, 0.5));
    source.SetTime(0.25);  // while stopped: where Play begins
    source.Play();
    EXPECT_NEAR(source.Time(), 0.25, 1e-4);
    world_.Step(1 + 12);
    EXPECT_TRUE(source.IsPlaying());
    world_.Step(5);
    EXPECT_FALSE(source.IsPlaying());

    source.Play();
    world_.Step(2);
    source.SetTime(10.0);  // past the end: clamped to the last frame, so the clip ends at once
    world_.Step(2);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_P(AudioSourceState, PlayOnAwakeStartsWhenTheObjectTurnsOn) {
    auto& object = world_.Create("Jingle");
    object.SetActive(false);
    auto& source = object.AddComponent<AudioSource>();
    source.SetClip(MakeTone(440.0, 1.0));
    source.SetPlayOnAwake(true);
    EXPECT_FALSE(source.IsPlaying());
    object.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
}

TEST_P(AudioSourceState, DestroyedSourcesLeaveTheDevice) {
    AudioSource& first = MakeSource(MakeTone(440.0, 1.0), "First");
    AudioSource& second = MakeSource(MakeTone(440.0, 1.0), "Second");
    first.Play();
    second.Play();
    second.PlayOneShot(MakeTone(880.0, 1.0));
    world_.Step(1);
    EXPECT_EQ(audio_->ActiveVoices(), 3u);
    Destroy(&second.GetObject());
    world_.Step(2);
    EXPECT_EQ(audio_->ActiveVoices(), 1u);
    EXPECT_TRUE(first.IsPlaying());
}

TEST_P(AudioSourceState, SettersKeepValuesInRange) {
    AudioSource& source = MakeSource(MakeTone(440.0, 1.0));
    source.SetPitch(7.0f);
    EXPECT_FLOAT_EQ(source.Pitch(), AudioSource::kMaxPitch);
    source.SetPitch(-1.0f);
    EXPECT_FLOAT_EQ(source.Pitch(), 0.0f);
    source.SetVolume(1.8f);  // the engine-layer lerp can overshoot; the level stays at 1
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
    source.SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
    source.SetSpatialBlend(2.0f);
    EXPECT_FLOAT_EQ(source.SpatialBlend(), 1.0f);
    source.SetMinDistance(20.0f);
    source.SetMaxDistance(5.0f);
    EXPECT_FLOAT_EQ(source.MaxDistance(), 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Devices, AudioSourceState,
                         ::testing::Values(DeviceKind::Null, DeviceKind::Software, DeviceKind::OpenAl),
                         DeviceKindName);

}  // namespace
}  // namespace tr::test
