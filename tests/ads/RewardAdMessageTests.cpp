/*
 * Checks how the reward message panel turns a kind and an amount into a heading and a body. The
 * fixture wires one hidden panel to two label pairs and steps the world once, so that the
 * component registers as the shared Instance. A test sets the `message` field first and then calls
 * ShowMessage, which reads that kind, writes to one of the pairs and opens the panel. CloseScreen
 * hides it again.
 */
#include <gtest/gtest.h>

#include "ads/RewardAdMessage.h"
#include "fixtures/TestWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"

namespace tr::test {
namespace {

using Kind = RewardAdMessage::adMessage;

/// A message panel whose heading and body pairs are both authored (standard texts and toolkit
/// labels), hidden.
class RewardAdMessageTest : public ::testing::Test {
protected:
    RewardAdMessageTest() {
        SceneObject& object = world.Create("RewardAdMessage");
        message = &object.AddComponent<RewardAdMessage>();
        SceneObject& panel = world.Create("Panel", &object.GetTransform());
        // Hidden from the start, so a visible panel can only come from ShowMessage.
        panel.SetActive(false);
        message->adsMessage = &panel;
        header = &Make("Header");
        body = &Make("Body");
        headerN = &Make("HeaderN");
        bodyN = &Make("BodyN");
        message->messageHeader = header;
        message->messageMain = body;
        message->messageHeaderN = headerN;
        message->messageMainN = bodyN;
        world.Step();
    }
    Label& Make(const char* name) { return world.Create(name).AddComponent<Label>(); }
    bool Shown() const { return message->adsMessage->ActiveSelf(); }

    TestWorld world;
    RewardAdMessage* message = nullptr;
    Label* header = nullptr;
    Label* body = nullptr;
    Label* headerN = nullptr;
    Label* bodyN = nullptr;
};

TEST_F(RewardAdMessageTest, EachKindWritesItsTextsAndShowsThePanel) {
    struct Row {
        Kind kind;
        int amount;
        const char* header;
        const char* body;
    };
    const Row rows[] = {
        // The amount sits right before "for".
        {Kind::Money, 490, "Money Rewarded!",
         "You've just have been rewarded +490for watching a reward advert"},
        // A car message ignores the amount.
        {Kind::Car, 700, "Car Rewarded!", "You've just have been rewarded for watching a reward advert"},
        {Kind::Closed, 0, "Reward Advert Cancelled!",
         "Sorry but you must watch the full advert to receive a reward ! No Cash has been rewarded"},
    };
    for (const Row& row : rows) {
        // Hides the panel the previous row opened, so that Shown() below proves this row's call.
        // On the first pass it is hidden already.
        message->CloseScreen();
        message->message = row.kind;
        message->ShowMessage(row.amount);
        EXPECT_EQ(header->Text(), row.header);
        EXPECT_EQ(body->Text(), row.body);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(headerN->Text(), "");  // the standard pair is set, so the toolkit pair stays
    }
    message->CloseScreen();
    EXPECT_FALSE(Shown());
}

TEST_F(RewardAdMessageTest, WithOnlyToolkitLabelsTheTextsLandThere) {
    // Clearing the heading alone moves both texts to the toolkit pair: `messageMain` is still set,
    // yet `body` stays empty.
    message->messageHeader.Reset();
    message->message = Kind::Money;
    message->ShowMessage(1000);
    EXPECT_EQ(headerN->Text(), "Money Rewarded!");
    EXPECT_EQ(bodyN->Text(), "You've just have been rewarded +1000for watching a reward advert");
    EXPECT_EQ(body->Text(), "");
}

TEST_F(RewardAdMessageTest, AnUnknownKindWritesAndShowsNothing) {
    // A kind without texts must leave the labels untouched and the panel closed, rather than show
    // an empty message.
    message->message = static_cast<Kind>(7);
    message->ShowMessage(5);
    EXPECT_EQ(header->Text(), "");
    EXPECT_FALSE(Shown());
}

TEST_F(RewardAdMessageTest, TheNewestPanelRegistersWhenItsSceneStarts) {
    EXPECT_EQ(RewardAdMessage::Instance.Get(), message);
    auto& newer = world.Create("Newer").AddComponent<RewardAdMessage>();
    // Adding a component does not replace Instance yet. That happens when it starts, during the
    // next step, and the latest to start wins.
    EXPECT_EQ(RewardAdMessage::Instance.Get(), message);
    world.Step();
    EXPECT_EQ(RewardAdMessage::Instance.Get(), &newer);
}

}  // namespace
}  // namespace tr::test
