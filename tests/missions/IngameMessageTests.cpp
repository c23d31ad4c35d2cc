#include <gtest/gtest.h>

#include "MissionTest.h"
#include "missions/IngameLabelManager.h"
#include "missions/IngameMessageManager.h"
#include "platform/ui/Sprite.h"
#include "riding/IngameMessages.h"
#include "riding/VehicleManager.h"

namespace tr::test {
namespace {

class IngameMessageTest : public MissionTest {
protected:
    IngameMessageTest() {
        // Kept inactive until the box and label are assigned, so the manager first becomes active
        // with both in place.
        SceneObject& object = world.Create("Messages");
        object.SetActive(false);
        messages = &object.AddComponent<IngameMessageManager>();
        box = &Widget<Sprite>("Message Box");
        // Starts opaque on purpose: the later check for alpha 0 then shows that the manager
        // cleared the box, not that it began that way.
        box->SetAlpha(1.0f);
        text = &Widget<Label>("Message", &box->GetTransform());
        messages->MessageContainer = box;
        messages->MessageLabel = text;
        object.SetActive(true);
    }
    IngameMessageManager* messages = nullptr;
    Sprite* box = nullptr;
    Label* text = nullptr;
};

// The riding notices (the camera angle's name, a vehicle unlocked) go to this one message box; a
// second manager does not take them over.
TEST_F(IngameMessageTest, RidingNoticesReachTheFirstMessageBox) {
    SceneObject& second = world.Create("More Messages");
    second.SetActive(false);
    auto& other = second.AddComponent<IngameMessageManager>();
    // Gives the second manager a label of its own, so a notice it had taken over would show up
    // here instead of staying unnoticed.
    other.MessageLabel = &Widget<Label>("Other Message");
    second.SetActive(true);

    IngameMessages::Show("Chase", 1.0f, 0.2f, true);
    EXPECT_EQ(text->Text(), "Chase");
    EXPECT_EQ(other.MessageLabel->Text(), "");

    SceneObject& object = world.Create("VehicleManager");
    object.SetActive(false);
    auto& vehicles = object.AddComponent<VehicleManager>();
    VehicleData cruiser;
    cruiser.BikeName = "Cruiser";
    cruiser.carID = "Cruiser_Key";
    vehicles.Vehicles.push_back(cruiser);
    object.SetActive(true);
    vehicles.CheckCarToUnlock();  // free, so usable at once
    EXPECT_EQ(text->Text(), "New car unlocked!\nCruiser");
}

TEST_F(IngameMessageTest, StartsTransparentAndQueuesAWaitingTextOnce) {
    EXPECT_FLOAT_EQ(box->Alpha(), 0.0f);
    EXPECT_EQ(text->Text(), "");
    // With the box free, this text is shown at once and does not enter the queue, which is why the
    // queue holds one entry after three calls.
    messages->ShowMessage("Camera: Chase", 1.0f, 0.2f, false);
    messages->ShowMessage("New car unlocked!\nCruiser", 5.0f, 1.0f, false);
    messages->ShowMessage("New car unlocked!\nCruiser", 5.0f, 1.0f, false);
    ASSERT_EQ(messages->MessageQueue.size(), 1u) << "two identical texts are queued once";
    // 1.3 s is past the first message's 1.0 s hold plus 0.2 s fade, leaving about 0.1 s for the
    // queued text to take its place.
    world.StepSeconds(1.3f);
    EXPECT_EQ(text->Text(), "New car unlocked!\nCruiser") << "the queued text follows";
    EXPECT_TRUE(messages->MessageQueue.empty());
}

TEST_F(IngameMessageTest, ACameraMessageIsFullAfterAFifthFadesAtOneAndIsGoneAtOnePointTwo) {
    messages->ShowMessage("Camera: Far", 1.0f, 0.2f, true);
    // Just past the 0.2 s fade-in. The steps add up to 0.22, 1.00, 1.10 and 1.22 s: full, still
    // held, about halfway through the fade-out, and past its end at 1.2 s.
    world.StepSeconds(0.22f);
    EXPECT_FLOAT_EQ(box->Alpha(), 1.0f);
    world.StepSeconds(0.78f);
    EXPECT_GT(box->Alpha(), 0.8f) << "still held just before 1 s";
    world.StepSeconds(0.1f);
    EXPECT_LT(box->Alpha(), 0.6f) << "fading after 1 s";
    world.StepSeconds(0.12f);
    EXPECT_FLOAT_EQ(box->Alpha(), 0.0f);
    EXPECT_FALSE(messages->IsMessageVisible);
}

TEST_F(IngameMessageTest, AForcedMessageReplacesTheShownOneAndTheQueueStillFollows) {
    messages->ShowMessage("first", 5.0f, 1.0f, false);
    messages->ShowMessage("queued", 1.0f, 0.2f, false);
    world.StepSeconds(0.5f);
    // Half a second into a 5 s message: forcing drops the rest of "first" and restarts the display
    // time at 0, but leaves the waiting entry in the queue.
    messages->ShowMessage("forced", 1.0f, 0.2f, true);
    EXPECT_EQ(text->Text(), "forced");
    EXPECT_FLOAT_EQ(messages->ActiveMessageDisplayTime, 0.0f);
    ASSERT_EQ(messages->MessageQueue.size(), 1u);
    world.StepSeconds(1.3f);
    EXPECT_EQ(text->Text(), "queued");
}

TEST_F(IngameMessageTest, OnThePauseScreenAMessageNeitherAdvancesNorFades) {
    messages->ShowMessage("hold", 1.0f, 0.2f, false);
    world.StepSeconds(0.1f);
    const float shown = messages->ActiveMessageDisplayTime;
    // Both the screen and the paused state are set, as the test covers a message under the pause
    // page. The 3 s stepped next would outlast the 1.2 s message if its time went on.
    screens->SetScreen(ScreenType::Pause, true);
    game->SetPausedState(true);
    world.StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(messages->ActiveMessageDisplayTime, shown);
    EXPECT_TRUE(messages->IsMessageVisible);
}

TEST_F(IngameMessageTest, TheSpeedTextRoundsToEvenAndDropsTheSign) {
    struct Row {
        float speed;
        const char* text;
    };
    const Row rows[] = {
        {-3.6f, "[b]Speed:[/b] 4 mph"},  // reversing shows the size of the speed
        {2.5f, "[b]Speed:[/b] 2 mph"},   // halves go to the even neighbour
        {3.5f, "[b]Speed:[/b] 4 mph"},  {0.0f, "[b]Speed:[/b] 0 mph"}, {88.4f, "[b]Speed:[/b] 88 mph"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IngameLabelManager::SpeedText(row.speed), row.text) << row.speed;
}

TEST_F(IngameMessageTest, OnManualUpdateTheSirenLabelChangesOnlyWithTheSiren) {
    SceneObject& object = world.Create("Labels");
    object.SetActive(false);
    IngameLabelManager& labels = object.AddComponent<IngameLabelManager>();
    Label& siren = Widget<Label>("Siren Label");
    Label& speed = Widget<Label>("Speed Label");
    labels.SirenLabel = &siren;
    labels.SpeedLabel = &speed;
    object.SetActive(true);
    vehicles->speed = 42.0f;
    world.Step();
    EXPECT_EQ(siren.Text(), "None");
    EXPECT_EQ(speed.Text(), "[b]Speed:[/b] 42 mph");
    // A marker that the manager would overwrite if it wrote the label each frame; it survives
    // three frames because the siren pattern is still 0.
    siren.SetText("touched");
    world.Step(3);
    EXPECT_EQ(siren.Text(), "touched") << "no refresh while the pattern stays";
    vehicles->siren = 2;
    world.Step();
    EXPECT_EQ(siren.Text(), "Wail");
    // Writes the label directly, with no frame stepped and the pattern still 2. The text stays
    // "Forced" until the vehicle changes below.
    labels.UpdateLabel(LabelType::Siren, "Forced");
    EXPECT_EQ(siren.Text(), "Forced");

    // The label is the siren's: a vehicle without one does not show it, whatever it says.
    const struct {
        int vehicle;
        bool hasSiren;
    } switches[] = {
        {1, false},  // onto a vehicle without a siren: hidden
        {2, true},   // onto one with a siren: shown again
        {3, false},
    };
    // Each row uses a new vehicle id while the pattern stays 2. The first switch therefore also
    // shows that a change of vehicle refreshes the text, from "Forced" back to "Wail", even as the
    // label is hidden.
    for (const auto& to : switches) {
        vehicles->active = to.vehicle;
        vehicles->hasSiren = to.hasSiren;
        world.Step();
        EXPECT_EQ(siren.GetObject().ActiveSelf(), to.hasSiren) << to.vehicle;
        EXPECT_EQ(siren.Text(), "Wail") << "the text keeps the Part's rule";
    }
}

}  // namespace
}  // namespace tr::test
