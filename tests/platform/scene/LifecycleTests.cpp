/*
 * Drives small probe components through TestWorld frames and compares what their hooks recorded
 * with the order the engine must keep, from waking to destruction. It goes on to child lookup,
 * tags and layers, recipes, shared instances, scene loads and application notices. The usual shape
 * is to build objects, step the world and compare a journal that the components write through a
 * pointer. Destruction and scene loads asked for during play land at the end of a frame, so the
 * tests watch such objects through Handles, which read empty afterwards where a reference would
 * dangle.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/TestWorld.h"
#include "platform/core/Time.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Recipe.h"
#include "platform/scene/Singleton.h"

namespace tr {
namespace {

using test::TestWorld;

// Writes every hook it receives into a shared journal, tagged with its name.
class Recorder : public Component {
public:
    // Keeps a pointer and not a copy, so several recorders can write into one journal and their
    // lines interleave in the order the hooks ran.
    Recorder(std::vector<std::string>& journal, std::string tag) : journal_(&journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const std::string& what) { journal_->push_back(tag_ + "." + what); }

private:
    std::vector<std::string>* journal_;
    std::string tag_;
};

// Matches anywhere in the line: hiding "Update" drops the "LateUpdate" lines too, while hiding
// "LateUpdate" keeps the plain "Update" ones.
std::vector<std::string> Without(const std::vector<std::string>& journal, const std::string& hidden) {
    std::vector<std::string> kept;
    for (const auto& line : journal) {
        if (line.find(hidden) == std::string::npos) kept.push_back(line);
    }
    return kept;
}

TEST(Lifecycle, HooksRunInEngineOrderAndOnlyWhileActive) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& parent = world.Create("parent");
    SceneObject& child = world.Create("child", &parent.GetTransform());
    child.AddComponent<Recorder>(journal, "c");
    // Both hooks run inside AddComponent because the object is already active; Start waits for the
    // next frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));

    world.Step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));

    journal.clear();
    parent.SetActive(false);  // the child leaves the hierarchy's active part with its parent
    // Two frames pass and the journal still holds just the one OnDisable, so neither update pass
    // reached the child.
    world.Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnDisable"}));

    journal.clear();
    parent.SetActive(true);
    world.Step();
    // Awake and Start ran once only.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST(Lifecycle, AwakeWaitsForFirstActivation) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& object = world.Create("sleeper");
    object.SetActive(false);
    object.AddComponent<Recorder>(journal, "s");
    // Even a whole frame must not wake it: Awake hangs on activation, not on being added.
    world.Step();
    EXPECT_TRUE(journal.empty());
    object.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
}

// Adds a Recorder to its object in the middle of the Update pass.
class Spawner : public Component {
public:
    explicit Spawner(std::vector<std::string>& journal) : journal_(&journal) {}
    void Update() override {
        // Without this guard the second frame would add another recorder and mix its hooks into
        // the journal.
        if (spawned_) return;
        spawned_ = true;
        journal_->push_back("spawn");
        GetObject().AddComponent<Recorder>(*journal_, "late");
    }

private:
    std::vector<std::string>* journal_;
    bool spawned_ = false;
};

TEST(Lifecycle, ComponentAddedMidFrameStartsBeforeItsFirstUpdate) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    world.Create("spawner").AddComponent<Spawner>(journal);
    // The second frame lets the check hold whether the new component gets its first Update in the
    // frame it was added or in the one after; what counts is that Start comes before it.
    world.Step(2);
    std::vector<std::string> hooks = Without(journal, "LateUpdate");
    ASSERT_GE(hooks.size(), 5u);
    EXPECT_EQ(hooks[0], "spawn");
    EXPECT_EQ(hooks[1], "late.Awake");
    EXPECT_EQ(hooks[2], "late.OnEnable");
    EXPECT_EQ(hooks[3], "late.Start");
    EXPECT_EQ(hooks[4], "late.Update");
}

TEST(Lifecycle, DestroyTakesEffectAtFrameEndAndHandlesThenReadEmpty) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& object = world.Create("doomed");
    Recorder& recorder = object.AddComponent<Recorder>(journal, "d");
    SceneObject& child = world.Create("doomed child", &object.GetTransform());
    Handle<SceneObject> objectHandle(&object);
    Handle<SceneObject> childHandle(&child);
    Handle<Recorder> componentHandle(&recorder);
    world.Step();

    // Destroyed during a frame: still there for the rest of that frame's passes.
    class Killer : public Component {
    public:
        explicit Killer(Handle<SceneObject> target) : target_(std::move(target)) {}
        void Update() override {
            // Asking for destruction leaves the handle valid for the moment, which the next line
            // records. Once the target is gone the handle reads empty and the call is skipped.
            if (target_) Destroy(target_.Get());
            sawTargetAfterDestroy = static_cast<bool>(target_);
        }
        bool sawTargetAfterDestroy = false;

    private:
        Handle<SceneObject> target_;
    };
    Killer& killer = world.Create("killer").AddComponent<Killer>(objectHandle);
    // Drops the lines of the setup frame, so the journal holds just what the killer's frame adds.
    journal.clear();
    world.Step();
    EXPECT_TRUE(killer.sawTargetAfterDestroy);
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(componentHandle);
    // The filter hides both update passes, so this fixes the order of the two teardown hooks and
    // leaves open which updates still ran in the last frame.
    EXPECT_EQ(Without(journal, "Update"), (std::vector<std::string>{"d.OnDisable", "d.OnDestroy"}));
    // The killer's object is the one left; the child went together with its parent.
    EXPECT_EQ(world.GetScene().ObjectCount(), 1u);
}

TEST(Lifecycle, DestroyingOneComponentKeepsTheObject) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneObject& object = world.Create("holder");
    Recorder& first = object.AddComponent<Recorder>(journal, "a");
    object.AddComponent<Recorder>(journal, "b");
    Handle<Recorder> firstHandle(&first);
    Destroy(&first);
    world.Step();
    EXPECT_FALSE(firstHandle);
    // Two components of the same type were added, so a count of one shows that Destroy takes the
    // given instance and leaves its sibling on the object.
    EXPECT_EQ(object.GetComponents<Recorder>().size(), 1u);
}

class Thrower : public Component {
public:
    void Update() override {
        // Counted before the throw, so the number tells how often the hook was entered.
        ++updates;
        throw std::runtime_error("wheel fell off");
    }
    int updates = 0;
};

TEST(Lifecycle, ExceptionInUpdateIsLoggedAndTheNextFrameRuns) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    Thrower& thrower = world.Create("thrower").AddComponent<Thrower>();
    world.Create("bystander").AddComponent<Recorder>(journal, "b");
    world.Step(2);
    // The exception does not switch the component off: it is updated again in the second frame,
    // and each throw is logged.
    EXPECT_EQ(thrower.updates, 2);
    EXPECT_EQ(world.CountLog(LogSeverity::Exception, "wheel fell off"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b.Update"), 2);
}

TEST(Lifecycle, FindChildWalksNamesAndTagsAndLayersStick) {
    TestWorld world;
    SceneObject& bike = world.Create("Bike");
    SceneObject& body = world.Create("Body", &bike.GetTransform());
    SceneObject& seat = world.Create("Seat", &body.GetTransform());
    seat.SetActive(false);
    EXPECT_EQ(bike.FindChild("Body"), &body);
    EXPECT_EQ(bike.FindChild("Body/Seat"), &seat);  // inactive children are found too
    EXPECT_EQ(bike.FindChild("Seat"), nullptr);     // one level per name
    EXPECT_EQ(bike.FindChild("Body/Nope"), nullptr);

    bike.SetTag("Player");
    // The check on the seat shows that this goes two levels down and includes inactive objects;
    // "Bike" is layer 9.
    bike.SetLayerRecursively(Layers::NameToLayer("Bike"));
    EXPECT_EQ(seat.Layer(), 9);
    // The tag stays on the object it was set on: unlike the layer, it is not passed down to the
    // children.
    EXPECT_EQ(world.GetScene().FindWithTag("Player"), (std::vector<SceneObject*>{&bike}));
    // Each known name sets the bit of its layer index, here 0 and 10, giving 1 + 1024 = 1025. The
    // unknown name adds no bit.
    EXPECT_EQ(Layers::GetMask({"Default", "Road", "unknown"}), (1u << 0) | (1u << 10));
}

// Records the world position its object had when it woke.
class PoseProbe : public Component {
public:
    void Awake() override { awakePosition = GetTransform().Position(); }
    Vector3 awakePosition;
};

TEST(Lifecycle, InstantiatePlacesTheCopyBeforeItWakes) {
    TestWorld world;
    Recipe recipe{"Cone", [](SceneObject& root) {
                      // Hung under the root it is handed, so the tip's world position follows from
                      // where Instantiate puts that root.
                      SceneObject& tip = root.GetScene().Create("Tip", &root.GetTransform());
                      tip.GetTransform().SetLocalPosition({0, 1, 0});
                      tip.AddComponent<PoseProbe>();
                  }};
    SceneObject& a = Instantiate(recipe, {10, 0, 5}, Quaternion::Identity());
    SceneObject& b = Instantiate(recipe, {-3, 0, 0}, Quaternion::Identity());
    ASSERT_NE(a.FindChild("Tip"), nullptr);
    // The root's (10, 0, 5) plus the tip's local (0, 1, 0) gives (10, 1, 5). A probe woken before
    // the copy was placed would not have read 10 for x.
    Vector3 probed = a.FindChild("Tip")->GetComponent<PoseProbe>()->awakePosition;
    EXPECT_FLOAT_EQ(probed.x, 10.0f);
    EXPECT_FLOAT_EQ(probed.y, 1.0f);
    EXPECT_NE(a.FindChild("Tip"), b.FindChild("Tip"));
}

// The three registration rules of shared managers.
struct FirstManager : Component {
    // Static, so it is shared by the whole process and outlives each test's world. As a Handle it
    // reads empty once its component is gone, where a raw pointer would be left dangling.
    static inline Handle<FirstManager> Instance;
    // Keeps the result of the call: true for the component that took the slot, false for one that
    // found it taken.
    bool registered = false;
    void Awake() override { registered = RegisterFirstInstance(Instance, this); }
};
struct PersistentManager : Component {
    static inline Handle<PersistentManager> Instance;
    void Awake() override { RegisterPersistentInstance(Instance, this); }
};
struct NewestManager : Component {
    static inline Handle<NewestManager> Instance;
    // Here a later component replaces the earlier one in the slot, the opposite of the
    // first-instance rule.
    void Awake() override { RegisterNewestInstance(Instance, this); }
};

TEST(Lifecycle, SingletonRules) {
    TestWorld world;
    auto& first = world.Create("first").AddComponent<FirstManager>();
    auto& second = world.Create("second").AddComponent<FirstManager>();
    EXPECT_TRUE(first.registered);
    EXPECT_FALSE(second.registered);
    EXPECT_EQ(FirstManager::Instance.Get(), &first);

    auto& keeper = world.Create("keeper").AddComponent<PersistentManager>();
    // Held by handle because this object is destroyed in the Step below, after which a reference
    // to it could not be used.
    Handle<SceneObject> duplicate(&world.Create("duplicate"));
    duplicate->AddComponent<PersistentManager>();
    auto& oldNewest = world.Create("n1").AddComponent<NewestManager>();
    auto& newest = world.Create("n2").AddComponent<NewestManager>();
    world.Step();
    EXPECT_EQ(PersistentManager::Instance.Get(), &keeper);
    // Registering made the keeper's object persistent; the test never sets that itself.
    EXPECT_TRUE(keeper.GetObject().Persistent());
    EXPECT_FALSE(duplicate);  // the second one destroyed itself
    EXPECT_EQ(NewestManager::Instance.Get(), &newest);
    (void)oldNewest;

    Destroy(&first.GetObject());
    world.Step();
    EXPECT_FALSE(FirstManager::Instance);  // cleared with its object
}

TEST(SceneLoading, KeepsPersistentObjectsAndDestroysTheRest) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still writes to it
    TestWorld world;
    SceneManager& scenes = world.GetEngine().Scenes();
    scenes.RegisterScene(0, "Menu", [&](Scene& scene) { scene.Create("menu thing"); });
    scenes.RegisterScene(
        1, "Game", [&](Scene& scene) { scene.Create("game thing").AddComponent<Recorder>(journal, "game"); });
    scenes.RequestLoad(0);
    // Carries out the request here and now, so the menu scene is in place before any frame has
    // run.
    scenes.ApplyPendingLoad();

    SceneObject& saver = world.Create("save data");
    // Just the parent is marked; the child survives the load because it hangs under a persistent
    // object.
    saver.SetPersistent(true);
    SceneObject& saverChild = world.Create("save child", &saver.GetTransform());
    Handle<SceneObject> saverHandle(&saver), saverChildHandle(&saverChild);
    Handle<SceneObject> menuThing(world.GetScene().Find("menu thing"));
    ASSERT_TRUE(menuThing);

    SceneManager::LoadScene(1);
    EXPECT_TRUE(menuThing);  // takes effect at the end of the frame
    world.Step();
    EXPECT_FALSE(menuThing);
    EXPECT_TRUE(saverHandle);
    EXPECT_TRUE(saverChildHandle);
    EXPECT_NE(world.GetScene().Find("game thing"), nullptr);
    EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
    // The load came at the end of the step, so no frame has yet added time to the new level.
    EXPECT_FLOAT_EQ(Time::TimeSinceLevelLoad(), 0.0f);

    SceneManager::LoadScene(7);  // unknown index: an error, nothing happens
    world.Step();
    EXPECT_EQ(scenes.ActiveSceneIndex(), 1);
    EXPECT_TRUE(world.LogContains("no scene is registered with index 7"));
}

struct Sensor : Component {
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focus) override { seen.push_back(focus ? "focus" : "blur"); }
    void OnApplicationQuit() override { seen.push_back("quit"); }
    void OnLowMemory() override { seen.push_back("low memory"); }
};

TEST(Lifecycle, ApplicationNoticesReachLiveComponents) {
    TestWorld world;
    Sensor& live = world.Create("live").AddComponent<Sensor>();
    SceneObject& hidden = world.Create("hidden");
    Sensor& asleep = hidden.AddComponent<Sensor>();
    // Switched off after the component was added, so it has already woken and is still passed
    // over: a notice depends on being active when it is sent.
    hidden.SetActive(false);
    world.Step();
    world.GetEngine().NotifyPause(true);
    world.GetEngine().NotifyFocus(false);
    world.GetEngine().NotifyLowMemory();
    world.GetEngine().NotifyPause(false);
    EXPECT_EQ(live.seen, (std::vector<std::string>{"pause", "blur", "low memory", "resume"}));
    EXPECT_TRUE(asleep.seen.empty());
}

}  // namespace
}  // namespace tr
