#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/physics/ContactTracker.h"

namespace tr {

// Readable failures: "enter a-b" rather than bytes.
inline std::ostream& operator<<(std::ostream& out, const ContactTracker<char>::Notice& notice) {
    using Kind = ContactTracker<char>::NoticeKind;
    const char* kind = notice.kind == Kind::TriggerEnter  ? "enter"
                       : notice.kind == Kind::TriggerExit ? "exit"
                                                          : "collide";
    return out << kind << ' ' << notice.first << '-' << notice.second;
}

namespace {

using Tracker = ContactTracker<char>;
using Touch = Tracker::Touch;
using Notice = Tracker::Notice;
using Kind = Tracker::NoticeKind;

Touch Trigger(char a, char b) { return {{a, b}, true}; }
Touch Solid(char a, char b) { return {{a, b}, false}; }
Notice Enter(char a, char b) { return {Kind::TriggerEnter, a, b}; }
Notice Exit(char a, char b) { return {Kind::TriggerExit, a, b}; }
Notice Collide(char a, char b) { return {Kind::CollisionEnter, a, b}; }

/// Colliders named in `keys` rest (asleep or static).
auto RestingIn(std::string keys) {
    return [keys](char key) { return keys.find(key) != std::string::npos; };
}

TEST(ContactTracker, OneStepAfterAnotherBeginsStaysAndEndsPairs) {
    struct Case {
        const char* what;
        std::vector<Touch> before;  // touching after the first step (its notices are not checked)
        std::string held;           // held between the two steps
        std::string resting;        // resting during the second step
        std::vector<Touch> now;     // touching after the second step
        std::vector<Notice> expected;
        std::size_t pairsAfter;
    };
    const Case cases[] = {
        {"a new solid pair collides", {}, "", "", {Solid('a', 'b')}, {Collide('a', 'b')}, 1},
        {"a new pair with a trigger side enters", {}, "", "", {Trigger('a', 'b')}, {Enter('a', 'b')}, 1},
        {"a pair seen the other way round is kept smaller key first",
         {},
         "",
         "",
         {Trigger('b', 'a')},
         {Enter('a', 'b')},
         1},
        {"a pair reported twice in one step enters once",
         {},
         "",
         "",
         {Trigger('a', 'b'), Trigger('b', 'a')},
         {Enter('a', 'b')},
         1},
        {"a trigger pair still touching says nothing",
         {Trigger('a', 'b')},
         "",
         "",
         {Trigger('a', 'b')},
         {},
         1},
        {"a solid pair still touching does not collide again",
         {Solid('a', 'b')},
         "",
         "",
         {Solid('a', 'b')},
         {},
         1},
        {"a trigger pair that parts exits", {Trigger('a', 'b')}, "", "", {}, {Exit('a', 'b')}, 0},
        {"a solid pair parts silently", {Solid('a', 'b')}, "", "", {}, {}, 0},
        {"an unseen pair of a held collider is kept", {Trigger('a', 'b')}, "b", "", {}, {}, 1},
        {"holding one collider keeps none of the other pairs",
         {Trigger('a', 'b'), Trigger('c', 'd')},
         "a",
         "",
         {},
         {Exit('c', 'd')},
         1},
        {"an unseen pair with both sides resting is kept", {Trigger('a', 'b')}, "", "ab", {}, {}, 1},
        {"one resting side is not enough", {Trigger('a', 'b')}, "", "a", {}, {Exit('a', 'b')}, 0},
        {"enters come before exits, each in pair order",
         {Trigger('c', 'd'), Trigger('a', 'b')},
         "",
         "",
         {Trigger('e', 'd'), Solid('b', 'c')},
         {Collide('b', 'c'), Enter('d', 'e'), Exit('a', 'b'), Exit('c', 'd')},
         2},
        {"a collider in two pairs enters and leaves each on its own",
         {Trigger('a', 'b')},
         "",
         "",
         {Trigger('a', 'c')},
         {Enter('a', 'c'), Exit('a', 'b')},
         1},
    };
    for (const Case& c : cases) {
        Tracker tracker;
        tracker.Step(c.before, RestingIn(""));
        for (char key : c.held)
            tracker.Hold(key);
        EXPECT_EQ(tracker.Step(c.now, RestingIn(c.resting)), c.expected) << c.what;
        EXPECT_EQ(tracker.PairCount(), c.pairsAfter) << c.what;
    }
}

TEST(ContactTracker, HoldLastsOneStepAndAPartedPairEntersAgain) {
    Tracker tracker;
    tracker.Step({Trigger('a', 'b')}, RestingIn(""));
    tracker.Hold('a');
    EXPECT_EQ(tracker.Step({}, RestingIn("")), std::vector<Notice>{}) << "held through this step";
    EXPECT_EQ(tracker.Step({}, RestingIn("")), std::vector<Notice>{Exit('a', 'b')}) << "the hold is spent";
    EXPECT_EQ(tracker.Step({Trigger('a', 'b')}, RestingIn("")), std::vector<Notice>{Enter('a', 'b')});
    // Resting keeps the pair only while both sides rest: the first waking step ends it.
    EXPECT_EQ(tracker.Step({}, RestingIn("ab")), std::vector<Notice>{});
    EXPECT_EQ(tracker.Step({}, RestingIn("b")), std::vector<Notice>{Exit('a', 'b')});
}

TEST(ContactTracker, EndingACollidersPairsSendsItsTriggerExitsOtherSideFirst) {
    struct Case {
        const char* what;
        std::vector<Touch> touching;
        char ending;
        std::vector<Notice> expected;
        std::size_t pairsLeft;
    };
    const Case cases[] = {
        {"the smaller key ends", {Trigger('a', 'b')}, 'a', {Exit('b', 'a')}, 0},
        {"the larger key ends", {Trigger('a', 'b')}, 'b', {Exit('a', 'b')}, 0},
        {"solid pairs end silently", {Solid('a', 'b')}, 'a', {}, 0},
        {"only the ending collider's pairs go, in pair order",
         {Trigger('c', 'b'), Solid('a', 'b'), Trigger('a', 'd'), Trigger('b', 'd')},
         'b',
         {Exit('c', 'b'), Exit('d', 'b')},
         1},
        {"a collider without pairs ends nothing", {Trigger('a', 'b')}, 'z', {}, 1},
        {"every trigger pair of the collider exits",
         {Trigger('a', 'b'), Trigger('a', 'c'), Solid('a', 'd')},
         'a',
         {Exit('b', 'a'), Exit('c', 'a')},
         0},
    };
    for (const Case& c : cases) {
        Tracker tracker;
        tracker.Step(c.touching, RestingIn(""));
        EXPECT_EQ(tracker.End(c.ending), c.expected) << c.what;
        EXPECT_EQ(tracker.PairCount(), c.pairsLeft) << c.what;
        // What ended has had its exit: the next step does not send it again.
        std::vector<Touch> still;
        for (const Touch& touch : c.touching)
            if (touch.pair.first != c.ending && touch.pair.second != c.ending) still.push_back(touch);
        EXPECT_EQ(tracker.Step(still, RestingIn("")), std::vector<Notice>{}) << c.what;
    }
}

}  // namespace
}  // namespace tr
