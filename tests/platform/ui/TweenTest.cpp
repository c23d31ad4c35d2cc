/*
 * Plays tweens by stepping a headless world and reads the result from the widgets, transforms and
 * bars they drive. The expected values rest on sixty steps to a second, so 30 steps are half of a
 * one-second tween. Checks at the end of a play step somewhat further than needed, so that float
 * rounding cannot leave the tween just short.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Time.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Tweens.h"

namespace tr {
namespace {

using TweenTest = test::UiFixture;

TEST_F(TweenTest, ForwardReverseResetAndOneFinishPerPlay) {
    auto& sprite = Add<Sprite>("fade");
    auto& tween = sprite.GetObject().AddComponent<TweenAlpha>();
    tween.from = 0.0f;
    tween.to = 1.0f;
    tween.duration = 1.0f;
    int finished = 0;
    tween.onFinished.Add([&] { ++finished; });

    world.Step(10);
    EXPECT_EQ(sprite.Alpha(), 1.0f) << "a new tween stands still";
    // Resetting writes the start value at once, with no step needed, and does not start the tween.
    tween.ResetToBeginning();
    EXPECT_EQ(sprite.Alpha(), 0.0f);
    tween.PlayForward();
    world.Step(30);
    EXPECT_NEAR(sprite.Alpha(), 0.5f, 1e-3f);
    // 70 steps in total, ten more than the one-second play needs.
    world.Step(40);
    EXPECT_EQ(sprite.Alpha(), 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween.Enabled()) << "a finished tween switches itself off";
    world.Step(30);
    EXPECT_EQ(finished, 1) << "once per play";

    tween.PlayReverse();
    // A quarter of a second back from 1 gives 0.75.
    world.Step(15);
    EXPECT_NEAR(sprite.Alpha(), 0.75f, 1e-3f);
    world.Step(60);
    EXPECT_EQ(sprite.Alpha(), 0.0f);
    EXPECT_EQ(finished, 2);

    // The direction stays reversed after the play ends, so this reset goes to the value of to.
    // After PlayForward the same call goes to from, which is why the order of the two calls
    // matters.
    tween.ResetToBeginning();
    EXPECT_EQ(sprite.Alpha(), 1.0f) << "the beginning of a reverse play is the end value";
    tween.PlayForward();
    tween.ResetToBeginning();
    EXPECT_EQ(sprite.Alpha(), 0.0f);
    world.Step(61);
    EXPECT_EQ(finished, 3);
}

TEST_F(TweenTest, RunsOnRealTimeWhilePausedUnlessToldOtherwise) {
    auto& widget = Add<Widget>("panel", nullptr, {0, 0, 0});
    auto& move = widget.GetObject().AddComponent<TweenPosition>();
    move.from = {-157, 0, 0};
    move.to = {-157, 93, 0};
    move.duration = 0.5f;
    Time::SetTimeScale(0.0f);
    move.PlayForward();
    // 15 steps are half of the 0.5 s duration, and half of 93 is 46.5. With the time scale at
    // zero, this progress can come only from real time.
    world.Step(15);
    EXPECT_NEAR(widget.GetTransform().LocalPosition().y, 46.5f, 1e-2f);
    move.ignoreTimeScale = false;
    world.Step(15);
    EXPECT_NEAR(widget.GetTransform().LocalPosition().y, 46.5f, 1e-2f) << "game time stands still";
    Time::SetTimeScale(1.0f);
    // Half of the move, 0.25 s, is left, and 20 steps give about 0.33 s.
    world.Step(20);
    EXPECT_NEAR(widget.GetTransform().LocalPosition().y, 93.0f, 1e-3f);
}

TEST_F(TweenTest, DelayEasingLoopAndPingPong) {
    auto& widget = Add<Widget>("w");
    auto& grow = widget.GetObject().AddComponent<TweenScale>();
    grow.from = {1, 1, 1};
    grow.to = {2, 2, 1};
    grow.duration = 1.0f;
    grow.delay = 0.5f;
    grow.ease = TweenEase::EaseIn;
    grow.PlayForward();
    world.Step(30);
    EXPECT_EQ(widget.GetTransform().LocalScale().x, 1.0f) << "still in its delay";
    // The first 30 steps used up the delay, so these are the first half of the tween itself. Eased
    // progress is 0.25, giving a scale of 1 + 0.25 × (2 - 1).
    world.Step(30);
    EXPECT_NEAR(widget.GetTransform().LocalScale().x, 1.25f, 2e-3f) << "ease-in: half the time, a quarter";

    auto& pulse = widget.GetObject().AddComponent<TweenColor>();
    pulse.from = Color::White();
    pulse.to = Color(1, 0, 0, 1);
    pulse.duration = 0.5f;
    pulse.style = TweenStyle::PingPong;
    int finished = 0;
    pulse.onFinished.Add([&] { ++finished; });
    pulse.PlayForward();
    world.Step(45);  // 0.75 s: past the end and half-way back
    EXPECT_NEAR(widget.GetColor().g, 0.5f, 1e-2f);
    EXPECT_LT(pulse.Direction(), 0.0f);
    // Two more seconds are four further legs of 0.5 s, so several turning points pass without a
    // finish call.
    world.Step(120);
    EXPECT_EQ(finished, 0) << "ping-pong never finishes";
    EXPECT_TRUE(pulse.IsPlaying());
}

TEST_F(TweenTest, FillTweenDrivesSpritesAndBars) {
    auto& fill = Add<Sprite>("speedImg");
    fill.SetType(SpriteType::Filled);
    fill.SetFillAmount(0.2f);
    // The arguments are the duration and the target; the start is the sprite's present fill.
    // Half-way from 0.2 to 0.8 is 0.5.
    TweenFill& tween = TweenFill::Begin(fill.GetObject(), 0.5f, 0.8f);
    EXPECT_NEAR(fill.FillAmount(), 0.2f, 1e-6f);
    world.Step(15);
    EXPECT_NEAR(fill.FillAmount(), 0.5f, 1e-3f);
    world.Step(20);
    EXPECT_NEAR(fill.FillAmount(), 0.8f, 1e-6f);
    EXPECT_FALSE(tween.IsPlaying());

    auto& track = Add<Sprite>("meter");
    auto& bar = track.GetObject().AddComponent<ProgressBar>();
    // Starting from -1 makes the last check fail if the callback never runs.
    float reported = -1.0f;
    bar.onChange.Add([&](float v) { reported = v; });
    // This object has both a sprite and a progress bar, and the tween must move the bar's value
    // and trigger its change event.
    TweenFill::Begin(track.GetObject(), 1.0f, 1.0f);
    world.Step(30);
    EXPECT_NEAR(bar.Value(), 0.5f, 1e-3f);
    EXPECT_NEAR(reported, 0.5f, 1e-3f);
}

TEST_F(TweenTest, AlphaBeginFadesFromTheCurrentValue) {
    auto& box = Add<Widget>("MessageContainer");
    box.SetAlpha(0.4f);
    int finished = 0;
    // The handler is added after Begin has started the tween but before the next step, in time for
    // the finish. Six steps are half of 0.2 s, which takes alpha from 0.4 to 0.2.
    TweenAlpha::Begin(box.GetObject(), 0.2f, 0.0f).onFinished.Add([&] { ++finished; });
    world.Step(6);
    EXPECT_NEAR(box.Alpha(), 0.2f, 1e-3f);
    world.Step(10);
    EXPECT_EQ(box.Alpha(), 0.0f);
    EXPECT_EQ(finished, 1);
}

}  // namespace
}  // namespace tr
