#include <gtest/gtest.h>

#include <string>

#include "fixtures/TestWorld.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/Widget.h"
#include "presentation/AdjustAtMinDistance.h"

namespace tr {
namespace {

using test::TestWorld;
using Sides = AdjustAtMinDistance::Sides;
using RunOn = AdjustAtMinDistance::RunOn;

// A 1280×720 screen (one UI unit per pixel) with a 200×100 target widget centred on the origin:
// its edges are x −100…100 and y −50…50. The own widget is 80×40, centred on its position.
class AdjustAtMinDistanceTest : public ::testing::Test {
protected:
    AdjustAtMinDistanceTest() {
        rootObject = &world.Create("UI Root");
        root = &rootObject->AddComponent<UiRoot>();
        target = &world.Create("Money", &rootObject->GetTransform()).AddComponent<Widget>();
        target->SetSize(200, 100);
    }

    // The own widget and its helper, woken (activated) at `position` unless `activate` is false.
    AdjustAtMinDistance& MakeOwn(Sides side, RunOn runOn, Vector2 position, bool activate = true) {
        SceneObject& object = world.Create("Fuel", &rootObject->GetTransform());
        object.SetActive(false);
        object.GetTransform().SetLocalPosition({position.x, position.y, 0});
        own = &object.AddComponent<Widget>();
        own->SetSize(80, 40);
        AdjustAtMinDistance& adjust = object.AddComponent<AdjustAtMinDistance>();
        adjust.TargetWidget = target;
        adjust.MarginDistance = 10.0f;
        adjust.SelfSideToAdjust = side;
        adjust.SelectedRunOn = runOn;
        if (activate) object.SetActive(true);
        return adjust;
    }
    // Where the own widget's centre goes to put its `side` `gap` units off the target's facing edge.
    static Vector2 PlaceAtGap(Sides side, float gap) {
        switch (side) {
            case Sides::Left:
                return {100 + gap + 40, 0};
            case Sides::Right:
                return {-100 - gap - 40, 0};
            case Sides::Bottom:
                return {0, 50 + gap + 20};
            case Sides::Top:
                return {0, -50 - gap - 20};
        }
        return {};
    }
    float SideNow(Sides side) const {
        UiRect rect = own->UiRectNow();
        switch (side) {
            case Sides::Left:
                return rect.left;
            case Sides::Right:
                return rect.right;
            case Sides::Bottom:
                return rect.bottom;
            case Sides::Top:
                return rect.top;
        }
        return 0;
    }

    TestWorld world;
    SceneObject* rootObject = nullptr;
    UiRoot* root = nullptr;
    Widget* target = nullptr;
    Widget* own = nullptr;
};

// Every side at 3 units (inside the margin of 10) is moved out to 10 units off the target; at 12
// units it stays where it is.
TEST_F(AdjustAtMinDistanceTest, ASideWithinTheMarginIsReanchoredMarginUnitsOffTheTarget) {
    struct Case {
        Sides side;
        float edge;  // the target's facing edge
        float sign;  // +1 when the own widget lies beyond the edge in the positive direction
    };
    const Case cases[] = {
        {Sides::Left, 100, 1}, {Sides::Right, -100, -1}, {Sides::Bottom, 50, 1}, {Sides::Top, -50, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.side));
        AdjustAtMinDistance& close = MakeOwn(c.side, RunOn::Awake, PlaceAtGap(c.side, 3));
        EXPECT_NEAR(SideNow(c.side), c.edge + c.sign * 10, 1e-3f);
        EXPECT_NEAR(own->Width(), 80, 1e-3f);
        EXPECT_NEAR(own->Height(), 40, 1e-3f);
        WidgetAnchor* anchor = close.SelectedAnchor();
        EXPECT_EQ(anchor->target.Get(), target);
        EXPECT_FLOAT_EQ(anchor->absolute, c.sign * 10);
        EXPECT_FLOAT_EQ(anchor->relative, c.sign > 0 ? 1.0f : 0.0f);

        AdjustAtMinDistance& far = MakeOwn(c.side, RunOn::Awake, PlaceAtGap(c.side, 12));
        EXPECT_NEAR(SideNow(c.side), c.edge + c.sign * 12, 1e-3f);
        EXPECT_FALSE(far.SelectedAnchor()->IsSet());
    }
}

TEST_F(AdjustAtMinDistanceTest, AWidgetThatGrewGoesBackToItsRecordedAnchorEvenWhenClose) {
    AdjustAtMinDistance& adjust = MakeOwn(Sides::Left, RunOn::Update, {0, 0}, false);
    own->LeftAnchor().Set(root, 0.5f, 103.0f);  // authored: 103 units right of the screen centre
    own->GetObject().SetActive(true);
    world.Step();
    EXPECT_NEAR(own->UiRectNow().left, 110.0f, 1e-3f) << "3 units off: pushed out to 10";

    own->SetWidth(120);  // a longer text
    world.Step();
    EXPECT_EQ(adjust.SelectedAnchor()->target.Get(), root);
    EXPECT_FLOAT_EQ(adjust.SelectedAnchor()->relative, 0.5f);
    EXPECT_FLOAT_EQ(adjust.SelectedAnchor()->absolute, 103.0f);
    EXPECT_NEAR(own->UiRectNow().left, 103.0f, 1e-3f);
    world.Step(3);
    EXPECT_NEAR(own->UiRectNow().left, 103.0f, 1e-3f) << "stays while it is larger";
    EXPECT_EQ(adjust.InitialWidth, 80);
    EXPECT_EQ(adjust.InitialHeight, 40);
}

// When the check runs: at creation, at scene start, on each enable, or every frame.
TEST_F(AdjustAtMinDistanceTest, TheCheckRunsOnlyAtTheChosenMoment) {
    struct Case {
        RunOn runOn;
        bool atCreation, afterFirstFrame, laterEveryFrame, onEnable;
    };
    const Case cases[] = {{RunOn::Awake, true, true, false, false},
                          {RunOn::Start, false, true, false, false},
                          {RunOn::Enable, true, true, false, true},
                          {RunOn::Update, false, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.runOn));
        AdjustAtMinDistance& adjust = MakeOwn(Sides::Left, c.runOn, PlaceAtGap(Sides::Left, 3));
        auto adjusted = [&] { return adjust.SelectedAnchor()->IsSet(); };
        EXPECT_EQ(adjusted(), c.atCreation);
        world.Step();
        EXPECT_EQ(adjusted(), c.afterFirstFrame);

        auto moveClose = [&] {
            own->LeftAnchor().Clear();
            own->GetTransform().SetLocalPosition({143, 0, 0});
        };
        moveClose();
        world.Step();
        EXPECT_EQ(adjusted(), c.laterEveryFrame);

        moveClose();
        adjust.SetEnabled(false);
        adjust.SetEnabled(true);
        EXPECT_EQ(adjusted(), c.onEnable);
        Destroy(&own->GetObject());
        world.Step();
    }
}

// The target's edges come from its size and pivot, each rounded to a whole unit (halves to
// even), and the own widget is measured in the target's space wherever the target sits.
TEST_F(AdjustAtMinDistanceTest, TargetEdgesFollowItsPivotAndAreRoundedToWholeUnits) {
    target->SetWidth(101);  // right edge (1 − 0.5) × 101 = 50.5, rounded to 50
    MakeOwn(Sides::Left, RunOn::Awake, {60.4f + 40, 0});
    EXPECT_NEAR(own->UiRectNow().left, 60.4f, 1e-3f) << "60.4 is beyond 50 + 10";
    MakeOwn(Sides::Left, RunOn::Awake, {59.6f + 40, 0});
    EXPECT_NEAR(own->UiRectNow().left, 50.5f + 10, 1e-3f) << "the anchor itself uses the real edge";

    target->SetWidth(200);
    target->SetPivot(Pivot::Left);
    target->GetTransform().SetLocalPosition({-300, 0, 0});  // spans −300…−100
    MakeOwn(Sides::Left, RunOn::Awake, {-97 + 40, 0});
    EXPECT_NEAR(own->UiRectNow().left, -90.0f, 1e-3f);
}

TEST_F(AdjustAtMinDistanceTest, WithoutATargetOrAnOwnWidgetNothingHappens) {
    AdjustAtMinDistance& adjust = MakeOwn(Sides::Left, RunOn::Update, PlaceAtGap(Sides::Left, 3), false);
    adjust.TargetWidget.Reset();
    own->GetObject().SetActive(true);
    world.Step(3);
    EXPECT_FALSE(adjust.SelectedAnchor()->IsSet());
    EXPECT_EQ(world.CountLog(LogSeverity::Warning, "AdjustAtMinDistance"), 1) << "said once";

    adjust.TargetWidget = own;  // its own widget as target
    adjust.UpdateDistance();
    EXPECT_FALSE(adjust.SelectedAnchor()->IsSet());

    SceneObject& bare = world.Create("Bare", &rootObject->GetTransform());
    AdjustAtMinDistance& lone = bare.AddComponent<AdjustAtMinDistance>();
    lone.TargetWidget = target;
    lone.UpdateDistance();
    EXPECT_EQ(lone.SelectedAnchor(), nullptr);
}

}  // namespace
}  // namespace tr
