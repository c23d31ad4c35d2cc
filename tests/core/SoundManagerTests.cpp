/*
 * Drives SoundManager through a test world in fixed frames and checks what reaches the audio
 * sources and the master mixer. The fixture attaches an audio system, then MakeManager builds a
 * manager whose SourceList is indexed by SoundList value; tests issue play, pause, fade or delay
 * calls, step the world and read the source's state back. Expected volumes come from counting fade
 * steps: one at the moment a fade starts and one per frame after it. Fades run in real time and
 * delayed plays in game time, so some tests change the time scale. SoundSettingsTest adds a
 * preferences folder for stored settings.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "core/SaveDataManager.h"
#include "core/SoundManager.h"
#include "fixtures/TempFolder.h"
#include "fixtures/TestWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"

namespace tr {
namespace {

using test::TestWorld;
namespace fs = std::filesystem;

// Frames of 1/60 s: a fade moves the volume by 0.3 / 60 = 0.005 per frame.
constexpr float kFrame = 1.0f / 60.0f;
// Derived from the manager's own rate, so expected volumes follow it if it changes. The durations
// stepped in the tests do not: they suit 0.3 per second, where a full fade takes 1 / 0.005 = 200
// steps.
constexpr float kStepPerFrame = SoundManager::kFadeRatePerSecond * kFrame;

// Builds a mono clip at 8000 samples per second, so 60 seconds need 480,000 zero samples. Silence
// is enough because the tests read playback state and position, not the sound produced.
std::shared_ptr<const AudioClip> Silence(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 8000), 0.0f);
    return AudioClip::Create("silence", 1, 8000, std::move(samples));
}

// A game scene with an audio system and a sound manager whose every SoundList entry has a source
// (a 60-second clip, so that nothing ends by itself during a test) unless the test leaves it out.
class SoundManagerTest : public ::testing::Test {
protected:
    // The audio system is attached before a test makes its manager, so the mixer is already there
    // when the manager runs its first frame.
    void SetUp() override {
        audio_ = CreateAudioSystem(true);
        audio_->Attach(world_.GetEngine());
        clip_ = Silence(60.0);
    }
    // Releases the audio system while world_, whose engine it was attached to, is still alive. The
    // reset does nothing where a test has already dropped it.
    void TearDown() override { audio_.reset(); }

    // `missing` entries stay empty.
    SoundManager& MakeManager(std::vector<SoundList> missing = {}) {
        // Adds one SourceList entry per SoundList value in numeric order, because the value itself
        // serves as the index into the list.
        SceneObject& holder = world_.Create("SoundManager");
        holder.SetActive(false);  // authored first, woken with its sources in place
        SoundManager& manager = holder.AddComponent<SoundManager>();
        for (int i = 0; i < kSoundListCount; ++i) {
            auto sound = static_cast<SoundList>(i);
            bool leaveOut = std::find(missing.begin(), missing.end(), sound) != missing.end();
            // A sound left out still takes up an empty entry; skipping it altogether would shift
            // each later sound down by one index.
            if (leaveOut) {
                manager.SourceList.emplace_back();
                continue;
            }
            auto& source = world_.Create(SoundListName(sound)).AddComponent<AudioSource>();
            source.SetClip(clip_);
            manager.SourceList.emplace_back(&source);
        }
        holder.SetActive(true);
        return manager;
    }
    AudioSource& Source(SoundManager& manager, SoundList sound) {
        // Dereferences the entry without a check, so use it only for sounds that were not passed
        // as missing.
        return *manager.SourceList[static_cast<std::size_t>(sound)];
    }
    float MixerValue(const char* name) {
        // A value that no test expects, so a parameter that cannot be read also fails the caller's
        // comparison.
        float value = -1000.0f;
        EXPECT_TRUE(audio_->MainMixer().GetFloat(name, value));
        return value;
    }
    // Rounds to the nearest whole frame instead of truncating: 1.1 s gives 66 frames and 0.4 s
    // gives 24, even if the float product lands just below the whole number.
    void StepSeconds(float seconds) { world_.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

    TestWorld world_;
    std::unique_ptr<AudioSystem> audio_;
    std::shared_ptr<const AudioClip> clip_;
};

// Waking has to give WantedFadeDirection one None entry per sound. The second manager takes over
// Instance while the first still exists, so the latest to wake wins.
TEST_F(SoundManagerTest, WakingRegistersTheNewestManagerWithOneUnownedSlotPerSource) {
    SoundManager& first = MakeManager();
    EXPECT_EQ(SoundManager::Instance.Get(), &first);
    EXPECT_EQ(first.WantedFadeDirection, std::vector<Directions>(kSoundListCount, Directions::None));
    SoundManager& second = MakeManager();
    EXPECT_EQ(SoundManager::Instance.Get(), &second);
}

TEST_F(SoundManagerTest, PlaySoundStartsFromTheTopWithTheGivenSettings) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    // Moves playback off the start; without this the check for sample 0 below would pass even if
    // PlaySound did not rewind.
    StepSeconds(1.0f);
    EXPECT_GT(music.Time(), 0.5);
    manager.PlaySound(SoundList::MenuMusic, 0.5f, 0.25f, false);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(music.TimeSamples(), 0);
    EXPECT_FLOAT_EQ(music.Pitch(), 0.5f);
    EXPECT_FLOAT_EQ(music.Volume(), 0.25f);
    EXPECT_FALSE(music.Loop());
}

// With three arguments AdjustSound leaves the loop flag as it was, and a fourth sets it. The
// position is compared with no frame in between, so a restart would show as a jump back to 0.
TEST_F(SoundManagerTest, AdjustSoundRetunesWithoutRestartingAndKeepsLoopUnlessGiven) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    StepSeconds(0.5f);
    auto position = music.TimeSamples();
    manager.AdjustSound(SoundList::MenuMusic, 1.5f, 0.4f);
    EXPECT_EQ(music.TimeSamples(), position);
    EXPECT_TRUE(music.Loop());
    EXPECT_FLOAT_EQ(music.Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(music.Volume(), 0.4f);
    manager.AdjustSound(SoundList::MenuMusic, 1.0f, 1.0f, false);
    EXPECT_FALSE(music.Loop());
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(SoundManagerTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    StepSeconds(0.5f);
    manager.PauseSound(SoundList::MenuMusic);
    world_.Step();  // the audio frame already handed to the device still plays out
    auto held = music.TimeSamples();
    StepSeconds(1.0f);
    EXPECT_EQ(music.TimeSamples(), held);
    EXPECT_FALSE(music.IsPlaying());
    manager.UnPauseSound(SoundList::MenuMusic);
    StepSeconds(0.5f);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_GT(music.TimeSamples(), held);
}

// The pause screen sets the time scale to 0: the master pitch holds every sound, while a fade,
// which runs in real time, still takes its 3.3 seconds.
TEST_F(SoundManagerTest, FadeOutRunsInRealTimeWhilePaused) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    world_.Step();
    Time::SetTimeScale(0.0f);
    // The mixer receives the time scale during a frame, so the new pitch can be read only after a
    // step.
    world_.Step();
    EXPECT_FLOAT_EQ(MixerValue("MasterPitch"), 0.0f);

    manager.FadeOutAudio(SoundList::MenuMusic, true);
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::Out);
    StepSeconds(1.0f);
    // One step when the fade starts, then one per frame.
    EXPECT_NEAR(music.Volume(), 1.0f - 61 * kStepPerFrame, 1e-4f);
    EXPECT_FLOAT_EQ(MixerValue("MasterPitch"), 0.0f);
    // By now 1 + 60 + 120 = 181 steps have run, leaving 1 - 181 * 0.005 = 0.095, so the source
    // must still be playing and its slot still taken.
    StepSeconds(2.0f);
    EXPECT_TRUE(music.IsPlaying()) << "3 s in, the fade is not done yet";
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::Out);
    // Adds 24 steps for a total of 205, past the 200 that a fade from 1.0 needs.
    StepSeconds(0.4f);
    EXPECT_FLOAT_EQ(music.Volume(), 0.0f);
    EXPECT_FALSE(music.IsPlaying()) << "StopWhenDone stops it at silence";
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::None);
}

TEST_F(SoundManagerTest, FadeOutWithoutStopLeavesTheSourcePlayingSilently) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    // Starting at 0.3 shortens the fade to 60 steps; the 1.1 s below gives 67 in all, enough to
    // finish.
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 0.3f, true);
    manager.FadeOutAudio(SoundList::MenuMusic, false);
    StepSeconds(1.1f);
    EXPECT_FLOAT_EQ(music.Volume(), 0.0f);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::None);
}

TEST_F(SoundManagerTest, FadeOutOfASourceThatIsNotPlayingDoesNothing) {
    SoundManager& manager = MakeManager();
    AudioSource& beep = Source(manager, SoundList::NotificationBeep);
    // A level that neither a finished fade nor a reset to full volume would leave behind, so
    // reading 0.6 again shows the source was not touched.
    beep.SetVolume(0.6f);
    manager.FadeOutAudio(SoundList::NotificationBeep, true);
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::NotificationBeep), Directions::None);
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(beep.Volume(), 0.6f);
    EXPECT_FALSE(beep.IsPlaying());
}

TEST_F(SoundManagerTest, PlaySoundDuringAFadeOutTakesTheSourceBack) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    manager.FadeOutAudio(SoundList::MenuMusic, true);
    StepSeconds(1.0f);
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 0.8f, true);
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::None);
    // Five seconds is well past the point where the old fade would have reached silence, so a
    // leftover of it would show as a lower volume or a stopped source.
    StepSeconds(5.0f);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_FLOAT_EQ(music.Volume(), 0.8f);
}

TEST_F(SoundManagerTest, StopSoundDuringAFadeEndsTheFadeForGood) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    manager.FadeOutAudio(SoundList::MenuMusic, false);
    StepSeconds(0.5f);
    manager.StopSound(SoundList::MenuMusic);
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::None);
    // Read after the stop, so the test compares with whatever level the stop left and not with a
    // fixed number.
    float level = music.Volume();
    music.Play();  // someone else restarts it: the old fade must not touch it again
    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(music.Volume(), level);
    EXPECT_TRUE(music.IsPlaying());
}

TEST_F(SoundManagerTest, FadeInDuringAFadeOutReversesItWithoutStopping) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    manager.FadeOutAudio(SoundList::MenuMusic, true);
    StepSeconds(2.0f);
    float low = music.Volume();
    // After 121 steps the volume should be 1 - 0.605 = 0.395. The assertion ends the test if the
    // fade never ran, since the rise checked below would then mean nothing.
    ASSERT_LT(low, 0.5f);
    manager.FadeInAudio(SoundList::MenuMusic, 1.0f, true);
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::In);
    StepSeconds(1.0f);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_GT(music.Volume(), low) << "only the fade-in steps the volume now";
    // Climbing back from 0.395 takes 121 steps, and 241 have run by the end of this wait. The old
    // fade-out would also have reached its end by then, so its stop would show if it were still
    // active.
    StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
    EXPECT_TRUE(music.IsPlaying()) << "the superseded fade-out must not stop it";
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::None);
}

// A second fade the same way takes over from the first: the volume keeps the single fade rate.
TEST_F(SoundManagerTest, ANewerFadeTheSameWaySupersedesTheOlderOne) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    manager.FadeOutAudio(SoundList::MenuMusic, false);
    StepSeconds(1.0f);
    float before = music.Volume();
    manager.FadeOutAudio(SoundList::MenuMusic, true);
    StepSeconds(1.0f);
    // The volume goes from 0.695 to 0.39 in 61 steps. Two fades stepping together would take off
    // about twice as much and end near 0.09.
    EXPECT_NEAR(music.Volume(), before - 61 * kStepPerFrame, 1e-4f);
    // The remaining 0.39 needs 78 steps and 120 are run here. Only the second call asked for a
    // stop, so a stopped source shows that its flag replaced the first one's.
    StepSeconds(2.0f);
    EXPECT_FALSE(music.IsPlaying()) << "the newer fade's StopWhenDone applies";
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::None);
}

TEST_F(SoundManagerTest, FadeInStartsAStoppedSourceSilentlyAndRaisesItToFullVolume) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    world_.Step();
    manager.FadeInAudio(SoundList::MenuMusic, 0.75f, true);
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.Loop());
    // No frame has run since the call, so this first 0.005 was added inside FadeInAudio itself.
    EXPECT_NEAR(music.Volume(), kStepPerFrame, 1e-4f) << "silent start plus the first step";
    StepSeconds(1.0f);
    EXPECT_NEAR(music.Volume(), 61 * kStepPerFrame, 1e-4f);
    EXPECT_FLOAT_EQ(music.Pitch(), 0.75f) << "the fade keeps the pitch it was started with";
    // Brings the count to 1 + 60 + 150 = 211 steps, past the 200 needed from silence to 1.0.
    StepSeconds(2.5f);
    EXPECT_FLOAT_EQ(music.Volume(), 1.0f);
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::None);
}

// A fade may change the volume alone: half a second in, pitch and loop must still be the values
// given to PlaySound.
TEST_F(SoundManagerTest, FadeOutKeepsARetunedPitch) {
    SoundManager& manager = MakeManager();
    AudioSource& music = Source(manager, SoundList::MenuMusic);
    manager.PlaySound(SoundList::MenuMusic, 0.5f, 1.0f, true);
    manager.FadeOutAudio(SoundList::MenuMusic, false);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(music.Pitch(), 0.5f);
    EXPECT_TRUE(music.Loop());
}

TEST_F(SoundManagerTest, MasterPitchFollowsTheTimeScaleEveryFrame) {
    MakeManager();
    // Covers 0 and a value above 1 to show that the scale reaches the mixer unclamped, and ends on
    // 1 so that the last frame runs at normal speed.
    for (float scale : {1.0f, 0.5f, 0.0f, 2.0f, 1.0f}) {
        Time::SetTimeScale(scale);
        world_.Step();
        EXPECT_FLOAT_EQ(MixerValue("MasterPitch"), scale) << "time scale " << scale;
    }
}

TEST_F(SoundManagerTest, MissingSourcesMakeEveryOperationANoOp) {
    SoundManager& manager = MakeManager({SoundList::WaterSplash});
    // Four ways to have no source: an entry that exists but is empty, the first index past the
    // end, a negative index, and one above a billion that must not be met by growing a list to
    // fit.
    const SoundList absent[] = {SoundList::WaterSplash, static_cast<SoundList>(kSoundListCount),
                                static_cast<SoundList>(-1), static_cast<SoundList>(1 << 30)};
    for (SoundList sound : absent) {
        manager.PlaySound(sound, 1.0f, 1.0f, true);
        manager.AdjustSound(sound, 1.0f, 1.0f);
        manager.AdjustSound(sound, 1.0f, 1.0f, true);
        manager.PauseSound(sound);
        manager.UnPauseSound(sound);
        manager.FadeInAudio(sound, 1.0f, true);
        manager.FadeOutAudio(sound, true);
        manager.StopSound(sound);
        EXPECT_EQ(manager.GetWantedFadeDirection(sound), Directions::None);
    }
    manager.PlaySound(static_cast<AudioSource*>(nullptr), 1.0f, 1.0f, true);
    manager.StopSound(static_cast<AudioSource*>(nullptr));
    manager.PlaySoundDelayed(nullptr, 1.0f, 1.0f, false, 1.0f);
    // Outlasts the one-second delay, so the null source passed above would have been used by now
    // if the delayed play had been accepted.
    StepSeconds(1.5f);
    // Compares the whole vector, so a slot added for an out-of-range sound fails the test just as
    // a changed slot does.
    EXPECT_EQ(manager.WantedFadeDirection, std::vector<Directions>(kSoundListCount, Directions::None));
}

TEST_F(SoundManagerTest, ASourceDestroyedDuringAFadeEndsTheFade) {
    SoundManager& manager = MakeManager();
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    manager.FadeOutAudio(SoundList::MenuMusic, true);
    world_.Step();
    // The fade has to notice that its source is gone and free the slot. Only about 32 of its 200
    // steps have run when the slot is checked, so None cannot come from the fade finishing
    // normally.
    Destroy(&Source(manager, SoundList::MenuMusic).GetObject());
    StepSeconds(0.5f);
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::None);
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);  // now an empty entry
}

TEST_F(SoundManagerTest, SourcesAuthoredAfterWakingGetSlotsToo) {
    // The object is active already, so the manager wakes as it is added, while SourceList is still
    // empty. Fade slots sized at that moment would not cover the sources assigned below.
    SoundManager& manager = world_.Create("Late").AddComponent<SoundManager>();
    auto& source = world_.Create("Music").AddComponent<AudioSource>();
    source.SetClip(clip_);
    manager.SourceList.assign(kSoundListCount, {});
    manager.SourceList[static_cast<std::size_t>(SoundList::MenuMusic)] = &source;
    manager.PlaySound(SoundList::MenuMusic, 1.0f, 1.0f, true);
    manager.FadeOutAudio(SoundList::MenuMusic, true);
    EXPECT_EQ(manager.GetWantedFadeDirection(SoundList::MenuMusic), Directions::Out);
    // Gives 211 steps against the 200 needed, so the fade must have finished and stopped the
    // source.
    StepSeconds(3.5f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(SoundManagerTest, DirectPlayEnablesAndDirectStopDisables) {
    SoundManager& manager = MakeManager();
    // This source is not in SourceList: the pointer overloads take an AudioSource directly and
    // also manage its enabled flag, so playing must switch a disabled source back on.
    auto& siren = world_.Create("Siren").AddComponent<AudioSource>();
    siren.SetClip(clip_);
    siren.SetEnabled(false);
    manager.PlaySound(&siren, 1.2f, 0.5f, true);
    EXPECT_TRUE(siren.Enabled());
    EXPECT_TRUE(siren.IsPlaying());
    EXPECT_FLOAT_EQ(siren.Pitch(), 1.2f);
    manager.StopSound(&siren);
    EXPECT_FALSE(siren.Enabled());
    EXPECT_FALSE(siren.IsPlaying());
}

// The delay is game time: it stands still while paused, and a direct stop calls the play off.
TEST_F(SoundManagerTest, PlaySoundDelayedWaitsGameTimeAndCanBeCalledOff) {
    SoundManager& manager = MakeManager();
    auto& horn = world_.Create("Horn").AddComponent<AudioSource>();
    horn.SetClip(clip_);
    manager.PlaySoundDelayed(&horn, 1.0f, 0.7f, false, 1.0f);
    // Enabling happens at the call and not when the delay ends. The last case below depends on
    // this: a source found disabled when its delay is up counts as called off.
    EXPECT_TRUE(horn.Enabled());
    Time::SetTimeScale(0.0f);
    // Two real seconds, twice the delay, pass without game time. The 1.1 s stepped after the scale
    // returns to 1 then completes the delay.
    StepSeconds(2.0f);
    EXPECT_FALSE(horn.IsPlaying());
    Time::SetTimeScale(1.0f);
    StepSeconds(1.1f);
    EXPECT_TRUE(horn.IsPlaying());
    EXPECT_FLOAT_EQ(horn.Volume(), 0.7f);

    manager.StopSound(&horn);
    manager.PlaySoundDelayed(&horn, 1.0f, 1.0f, false, 0.5f);
    manager.StopSound(&horn);
    StepSeconds(1.0f);
    EXPECT_FALSE(horn.IsPlaying());
    EXPECT_FALSE(horn.Enabled());

    // Stopped, then enabled again by hand before the delay ran out: still called off.
    manager.PlaySoundDelayed(&horn, 1.0f, 1.0f, false, 0.5f);
    manager.StopSound(&horn);
    // The enabled flag alone would now suggest that the play is still wanted, so the cancellation
    // must be remembered apart from that flag.
    horn.SetEnabled(true);
    StepSeconds(1.0f);
    EXPECT_FALSE(horn.IsPlaying());

    // Disabled some other way: the play is dropped too.
    manager.PlaySoundDelayed(&horn, 1.0f, 1.0f, false, 0.5f);
    horn.SetEnabled(false);
    StepSeconds(1.0f);
    EXPECT_FALSE(horn.IsPlaying());
}

TEST_F(SoundManagerTest, WithoutSaveDataTheDefaultSoundSettingApplies) {
    SoundManager& manager = MakeManager();
    // Muting first moves MasterVolume away from 0, so the 0 read below can only have been written
    // by UpdateSettings.
    manager.TempMuteSound();
    manager.UpdateSettings();
    EXPECT_FLOAT_EQ(MixerValue("MasterVolume"), 0.0f) << "sound is on by default";
    EXPECT_TRUE(world_.LogContains("no save data"));
}

TEST_F(SoundManagerTest, WithoutAnAudioSystemTheMixerOperationsDoNothing) {
    SoundManager& manager = MakeManager();
    // From here on the manager outlives the audio system. The mute and settings calls must cope
    // with a null mixer, and the last step, taken at a changed time scale, puts the per-frame
    // pitch update through the same case; those calls pass simply by returning.
    audio_.reset();
    EXPECT_EQ(SoundManager::MainAudioMixer(), nullptr);
    manager.TempMuteSound();
    manager.UpdateSettings();
    Time::SetTimeScale(0.5f);
    world_.Step();
}

// Adds a preferences store in a temporary folder, opened before the test body creates its
// SaveDataManager.
class SoundSettingsTest : public SoundManagerTest {
protected:
    void SetUp() override {
        SoundManagerTest::SetUp();
        folder_ = test::TempFolder::Make("tr-sound");
        ASSERT_TRUE(Prefs::Open(folder_));
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the store is closed before the folder that holds it is
        // removed, and the audio system goes last.
        Prefs::Close();
        test::TempFolder::Remove(folder_);
        SoundManagerTest::TearDown();
    }
    fs::path folder_;
};

TEST_F(SoundSettingsTest, StoredSoundSettingAndTemporaryMuteWriteMasterVolume) {
    SoundManager& manager = MakeManager();
    SaveDataManager& save = world_.Create("SaveData").AddComponent<SaveDataManager>();
    // UpdateSettings reads the flag when it is called and writes -80 to the mixer for off and 0
    // for on, so it has to be called again after each change.
    save.PlayerSettings.SoundEnabled = false;
    manager.UpdateSettings();
    EXPECT_FLOAT_EQ(MixerValue("MasterVolume"), -80.0f);
    save.PlayerSettings.SoundEnabled = true;
    manager.UpdateSettings();
    EXPECT_FLOAT_EQ(MixerValue("MasterVolume"), 0.0f);
    // The temporary mute lowers the mixer even though the stored setting is on, and unmuting
    // brings back the 0 that belongs to that setting.
    manager.TempMuteSound();
    EXPECT_FLOAT_EQ(MixerValue("MasterVolume"), -80.0f);
    manager.TempUnmuteSound();
    EXPECT_FLOAT_EQ(MixerValue("MasterVolume"), 0.0f);
}

}  // namespace
}  // namespace tr
