/*
 * Drives the message popup through its public calls and through simulated touches, and checks what
 * is on screen and which actions ran. The fixture builds a world with a UI root, the popup page
 * and a sound manager; the tests show messages, then tap a button or call a click handler
 * directly. Actions passed to the popup append a word to ran, so its contents show which answer
 * was taken and in what order. Drawing and hit testing advance with world steps, so a step goes
 * between a change on screen and a touch on it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/MessagePopupManager.h"
#include "core/SoundManager.h"
#include "fixtures/TestWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

using test::TestWorld;

// A game scene with a UI root on a 1280×720 screen, the popup page and a sound manager whose
// only source is the notification beep.
class MessagePopupTest : public ::testing::Test {
protected:
    // The sound object stays inactive until its list is filled, so the manager becomes active with
    // a complete list. Entries other than the beep stay empty.
    MessagePopupTest() {
        audio = CreateAudioSystem(true);
        audio->Attach(world.GetEngine());
        SceneObject& uiObject = world.Create("UI Root");
        root = &uiObject.AddComponent<UiRoot>();
        popup = &MessagePopupManager::CreatePage(uiObject);

        SceneObject& soundObject = world.Create("SoundManager");
        soundObject.SetActive(false);
        SoundManager& sounds = soundObject.AddComponent<SoundManager>();
        sounds.SourceList.assign(kSoundListCount, {});
        beep = &world.Create("Beep").AddComponent<AudioSource>();
        // One second of silence (8000 samples at 8000 per second), long enough for the beep to be
        // still playing when a test asks right after showing a message.
        beep->SetClip(AudioClip::Create("beep", 1, 8000, std::vector<float>(8000, 0.0f)));
        sounds.SourceList[static_cast<std::size_t>(SoundList::NotificationBeep)] = beep;
        soundObject.SetActive(true);
        world.Step();
    }
    // The body runs before any member is destroyed, so the audio system goes while the world it
    // was attached to still exists.
    ~MessagePopupTest() override { audio.reset(); }

    // A tap on the centre of a button, as the player makes it.
    void Tap(const Handle<SceneObject>& button) {
        world.Step();  // the page is drawn once before it can be hit
        auto* widget = button->GetComponent<Widget>();
        Vector2 pixel = root->UiToScreen(widget->UiPosition());
        world.Backend().Script().TouchDown(0, pixel);
        // Press and release fall in separate steps at the same pixel, so the touch is down in one
        // frame and up in the next.
        world.Step();
        world.Backend().Script().TouchUp(0, pixel);
        world.Step();
    }
    bool Shown(const Handle<SceneObject>& object) { return object->ActiveInHierarchy(); }

    TestWorld world;
    std::unique_ptr<AudioSystem> audio;
    UiRoot* root = nullptr;
    MessagePopupManager* popup = nullptr;
    AudioSource* beep = nullptr;
    std::vector<std::string> ran;
};

TEST_F(MessagePopupTest, PageStartsHiddenAndTheFirstManagerStaysRegistered) {
    EXPECT_EQ(MessagePopupManager::Instance.Get(), popup);
    EXPECT_FALSE(popup->IsShown());
    SceneObject& other = world.Create("UI Root 2");
    other.AddComponent<UiRoot>();
    // A second page can be created, but it must not take over Instance.
    MessagePopupManager::CreatePage(other);
    EXPECT_EQ(MessagePopupManager::Instance.Get(), popup);
}

TEST_F(MessagePopupTest, StandardMessageShowsMarkedUpTextsTheConfirmButtonAndBeeps) {
    popup->ShowMessage("[FFFF00]No siren[-]", "This vehicle has [b]no[/b] siren.\nTry a police one.");
    EXPECT_TRUE(popup->IsShown());
    EXPECT_TRUE(beep->IsPlaying());
    EXPECT_EQ(popup->TitleLabel->Text(), "[FFFF00]No siren[-]");
    EXPECT_TRUE(Shown(popup->OkContainer));
    EXPECT_FALSE(Shown(popup->YesContainer));
    EXPECT_FALSE(Shown(popup->NoContainer));
    EXPECT_EQ(popup->OkLabel->Text(), "Ok");

    // The markup is read, not printed: a yellow run without brackets, and two lines of body.
    const TextLayoutResult& title = popup->TitleLabel->Layout();
    // "No siren" gives 8 glyphs, the space included; printing the tags as well would give 19.
    ASSERT_EQ(title.glyphs.size(), std::string("No siren").size());
    for (const LaidGlyph& glyph : title.glyphs) {
        ASSERT_TRUE(glyph.color.has_value());
        EXPECT_EQ(*glyph.color, Color(1.0f, 1.0f, 0.0f, 1.0f));
    }
    EXPECT_EQ(popup->BodyLabel->Layout().lineWidths.size(), 2u);
}

TEST_F(MessagePopupTest, QuestionShowsYesAndNoWithTheirCaptions) {
    popup->ShowMessage(
        "Quit?", "Leave the mission?", [] {}, [] {}, "Leave", "Stay");
    EXPECT_TRUE(Shown(popup->YesContainer));
    EXPECT_TRUE(Shown(popup->NoContainer));
    EXPECT_FALSE(Shown(popup->OkContainer));
    EXPECT_EQ(popup->YesLabel->Text(), "Leave");
    EXPECT_EQ(popup->NoLabel->Text(), "Stay");
    // Leaving out the captions must bring back the defaults, not keep "Leave" and "Stay" from the
    // message before.
    popup->ShowMessage(
        "Quit?", "Leave the mission?", [] {}, [] {});
    EXPECT_EQ(popup->YesLabel->Text(), "Yes");
    EXPECT_EQ(popup->NoLabel->Text(), "No");
}

TEST_F(MessagePopupTest, MessageWithoutAnActionClosesOnConfirmAndRunsNothing) {
    popup->ShowMessage("About", "Torus Rider");
    Tap(popup->OkContainer);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(popup->StoredYesFunction);
    EXPECT_FALSE(popup->StoredNoFunction);
}

TEST_F(MessagePopupTest, TappingTheAnswersRunsTheirActions) {
    popup->ShowMessage(
        "Refuel?", "Watch an advert?", [this] { ran.push_back("yes"); }, [this] { ran.push_back("no"); });
    Tap(popup->NoContainer);
    EXPECT_EQ(ran, std::vector<std::string>{"no"});
    EXPECT_FALSE(popup->IsShown());
    popup->ShowMessage(
        "Refuel?", "Watch an advert?", [this] { ran.push_back("yes"); }, [this] { ran.push_back("no"); });
    Tap(popup->YesContainer);
    EXPECT_EQ(ran, (std::vector<std::string>{"no", "yes"}));
    popup->ShowMessage(
        "Controls", "Arrow keys steer.", [this] { ran.push_back("ok"); }, "Got it");
    EXPECT_EQ(popup->OkLabel->Text(), "Got it");
    Tap(popup->OkContainer);
    EXPECT_EQ(ran, (std::vector<std::string>{"no", "yes", "ok"}));
}

TEST_F(MessagePopupTest, StandardMessageOverAQuestionTakesOverTheAnswer) {
    popup->ShowMessage(
        "Delete?", "Delete all progress?", [this] { ran.push_back("question yes"); },
        [this] { ran.push_back("question no"); });
    popup->ShowMessage("Notice", "A controller is needed.", [this] { ran.push_back("notice"); });
    EXPECT_FALSE(Shown(popup->YesContainer));
    EXPECT_FALSE(Shown(popup->NoContainer));
    Tap(popup->OkContainer);
    EXPECT_EQ(ran, std::vector<std::string>{"notice"});
    // Both buttons are hidden by now, so the handlers are called directly to show that neither of
    // the question's actions is still stored.
    popup->OnYesClick();
    popup->OnNoClick();
    EXPECT_EQ(ran, std::vector<std::string>{"notice"}) << "the question's actions are gone";
}

TEST_F(MessagePopupTest, AnsweringClearsBothActionsSoAStaleClickRunsNothing) {
    popup->ShowMessage(
        "Buy?", "Unlock the second map?", [this] { ran.push_back("yes"); }, [this] { ran.push_back("no"); });
    // The second call acts as a double click: the first must have cleared the Yes action, and the
    // No action with it.
    popup->OnYesClick();
    popup->OnYesClick();
    popup->OnNoClick();
    EXPECT_EQ(ran, std::vector<std::string>{"yes"});
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(MessagePopupTest, AFollowUpMessageShownByAnActionStaysOnScreen) {
    // The Yes action opens a new message while the click is still being handled. Closing the popup
    // and clearing its actions must therefore not hit the new message or its action. The empty
    // callback makes this a question with nothing to run on No.
    popup->ShowMessage(
        "Delete?", "Delete all progress?",
        [this] { popup->ShowMessage("Done", "Progress deleted.", [this] { ran.push_back("done"); }); },
        CallbackFunction{});
    Tap(popup->YesContainer);
    EXPECT_TRUE(popup->IsShown());
    EXPECT_EQ(popup->TitleLabel->Text(), "Done");
    Tap(popup->OkContainer);
    EXPECT_EQ(ran, std::vector<std::string>{"done"});
    EXPECT_FALSE(popup->IsShown());
}

TEST_F(MessagePopupTest, TheOpenPopupKeepsTouchesOffThePageBehind) {
    popup->ShowMessage("About", "Torus Rider");
    world.Step();
    EXPECT_TRUE(UiRoot::IsPointerOverUI(Vector2{20, 20})) << "a corner of the screen is covered";
    // A standard message closes through this handler too, although its Yes button is hidden.
    popup->OnYesClick();
    world.Step();
    EXPECT_FALSE(UiRoot::IsPointerOverUI(Vector2{20, 20}));
}

TEST_F(MessagePopupTest, WithoutASoundManagerTheMessageStillShows) {
    // The step lets the destruction finish, so the message is shown with no manager left.
    Destroy(&SoundManager::Instance->GetObject());
    world.Step();
    popup->ShowMessage("About", "Torus Rider");
    EXPECT_TRUE(popup->IsShown());
    EXPECT_TRUE(world.LogContains("no sound manager"));
}

}  // namespace
}  // namespace tr
