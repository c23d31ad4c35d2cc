#include <gtest/gtest.h>

#include <iterator>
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
auto RestingIn(const std::string& keys) {
    return [keys](char key) { return keys.find(key) != std::string::npos; };
}

TEST(ContactTracker, OneStepAfterAnotherBeginsStaysAndEndsPairs) {
    struct Case {
        std::vector<Touch> before;  // touching after the first step (its notices are not checked)
        std::string held;           // held between the two steps
        std::string resting;        // resting during the second step
        std::vector<Touch> now;     // touching after the second step
        std::vector<Notice> expected;
        std::size_t pairsAfter;
    };
    const Case cases[] = {
        // A new solid pair collides.
        {{}, "", "", {Solid('a', 'b')}, {Collide('a', 'b')}, 1},
        // A new pair with a trigger side enters.
        {{}, "", "", {Trigger('a', 'b')}, {Enter('a', 'b')}, 1},
        // A pair seen the other way round is kept smaller key first.
        {{}, "", "", {Trigger('b', 'a')}, {Enter('a', 'b')}, 1},
        // A pair reported twice in one step enters once.
        {{}, "", "", {Trigger('a', 'b'), Trigger('b', 'a')}, {Enter('a', 'b')}, 1},
        // A trigger pair still touching says nothing.
        {{Trigger('a', 'b')}, "", "", {Trigger('a', 'b')}, {}, 1},
        // A solid pair still touching does not collide again.
        {{Solid('a', 'b')}, "", "", {Solid('a', 'b')}, {}, 1},
        // A trigger pair that parts exits.
        {{Trigger('a', 'b')}, "", "", {}, {Exit('a', 'b')}, 0},
        // A solid pair parts silently.
        {{Solid('a', 'b')}, "", "", {}, {}, 0},
        // An unseen pair of a held collider is kept.
        {{Trigger('a', 'b')}, "b", "", {}, {}, 1},
        // Holding one collider keeps none of the other pairs.
        {{Trigger('a', 'b'), Trigger('c', 'd')}, "a", "", {}, {Exit('c', 'd')}, 1},
        // An unseen pair with both sides resting is kept.
        {{Trigger('a', 'b')}, "", "ab", {}, {}, 1},
        // One resting side is not enough.
        {{Trigger('a', 'b')}, "", "a", {}, {Exit('a', 'b')}, 0},
        // Enters come before exits, each in pair order.
        {{Trigger('c', 'd'), Trigger('a', 'b')},
         "",
         "",
         {Trigger('e', 'd'), Solid('b', 'c')},
         {Collide('b', 'c'), Enter('d', 'e'), Exit('a', 'b'), Exit('c', 'd')},
         2},
        // A collider in two pairs enters and leaves each on its own.
        {{Trigger('a', 'b')}, "", "", {Trigger('a', 'c')}, {Enter('a', 'c'), Exit('a', 'b')}, 1},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        Tracker tracker;
        tracker.Step(c.before, RestingIn(""));
        for (char key : c.held)
            tracker.Hold(key);
        EXPECT_EQ(tracker.Step(c.now, RestingIn(c.resting)), c.expected) << "row " << row;
        EXPECT_EQ(tracker.PairCount(), c.pairsAfter) << "row " << row;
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
        std::vector<Touch> touching;
        char ending;
        std::vector<Notice> expected;
        std::size_t pairsLeft;
    };
    const Case cases[] = {
        // The smaller key of a trigger pair ends.
        {{Trigger('a', 'b')}, 'a', {Exit('b', 'a')}, 0},
        // The larger key ends.
        {{Trigger('a', 'b')}, 'b', {Exit('a', 'b')}, 0},
        // Solid pairs end silently.
        {{Solid('a', 'b')}, 'a', {}, 0},
        // Only the ending collider's pairs go, in pair order.
        {{Trigger('c', 'b'), Solid('a', 'b'), Trigger('a', 'd'), Trigger('b', 'd')},
         'b',
         {Exit('c', 'b'), Exit('d', 'b')},
         1},
        // A collider without pairs ends nothing.
        {{Trigger('a', 'b')}, 'z', {}, 1},
        // Every trigger pair of the collider exits.
        {{Trigger('a', 'b'), Trigger('a', 'c'), Solid('a', 'd')}, 'a', {Exit('b', 'a'), Exit('c', 'a')}, 0},
    };
    for (std::size_t row = 0; row < std::size(cases); ++row) {
        const Case& c = cases[row];
        Tracker tracker;
        tracker.Step(c.touching, RestingIn(""));
        EXPECT_EQ(tracker.End(c.ending), c.expected) << "row " << row;
        EXPECT_EQ(tracker.PairCount(), c.pairsLeft) << "row " << row;
        // What ended has had its exit: the next step does not send it again.
        std::vector<Touch> still;
        for (const Touch& touch : c.touching)
            if (touch.pair.first != c.ending && touch.pair.second != c.ending) still.push_back(touch);
        EXPECT_EQ(tracker.Step(still, RestingIn("")), std::vector<Notice>{}) << "row " << row;
    }
}

}  // namespace
}  // namespace tr
