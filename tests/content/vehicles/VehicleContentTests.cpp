/*
 * Builds the traffic and player vehicles from their recipes in throwaway worlds and checks the
 * finished object trees: models, part lists, liveries, rider, wheels, shadows, lamps and detail
 * levels. The usual path is catalogue to recipe to Instantiate, then a few steps where a test
 * needs components or physics to have run, then reading components off the root. Some tests pick a
 * vehicle by its place in the catalogue, so reordering those lists changes what is tested. Sound
 * banks are shared within a test, while most loops make a new world for each vehicle to keep logs
 * and collisions apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "content/vehicles/ContactShadow.h"
#include "content/vehicles/PoliceLivery.h"
#include "content/vehicles/RiderBodyPart.h"
#include "content/vehicles/RiderRig.h"
#include "content/vehicles/SirenLightTiming.h"
#include "content/vehicles/VehicleTestKit.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderCollector.h"
#include "platform/scene/Layers.h"
#include "platform/vehicle/CarAudio.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarDamage.h"
#include "platform/vehicle/VehicleLook.h"
#include "platform/vehicle/WheelVisual.h"
#include "traffic/VehicleRefData.h"

namespace tr::test {
namespace {

// The world is made inside the loop, so the log counts belong to one recipe and a failure is
// reported under its name.
TEST(VehicleRecipes, EveryRecipeBuildsHeadlessWithACleanLogAndConsistentModels) {
    auto bank = std::make_shared<SoundBank>(8000);
    std::vector<Recipe> recipes = AllRecipes(bank);
    ASSERT_GE(recipes.size(), 10u);
    std::set<std::string> names;
    for (const Recipe& recipe : recipes) {
        SCOPED_TRACE(recipe.name);
        EXPECT_TRUE(names.insert(recipe.name).second) << "two recipes share a name";
        TestWorld world(PhysicsWorldOptions());
        MakeFlatGround(world, 200.0f);
        SceneObject& root = Instantiate(recipe, {0.0f, 1.0f, 0.0f}, Quaternion::Identity());
        // The logs are read after these steps, so messages from the first frames count as well as
        // those from building.
        world.Step(30);
        EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
        EXPECT_EQ(world.CountLog(LogSeverity::Warning, ""), 0);
        EXPECT_EQ(world.CountLog(LogSeverity::Assert, ""), 0);
        EXPECT_EQ(world.CountLog(LogSeverity::Exception, ""), 0);
        EXPECT_EQ(root.Name(), recipe.name);
        EXPECT_TRUE(root.ActiveSelf());

        // Passing true takes in inactive children too, so models that start hidden, such as a
        // police light bar, are checked as well.
        std::vector<VehicleModel*> models = root.GetComponentsInChildren<VehicleModel>(true);
        ASSERT_FALSE(models.empty());
        for (VehicleModel* model : models) {
            SCOPED_TRACE(model->GetObject().Name());
            EXPECT_TRUE(model->IsConsistent());
            EXPECT_FALSE(model->Parts().empty());
            // Drawn with one submesh per material slot, each slot's parts inside it.
            MeshRenderer* renderer = model->Renderer();
            ASSERT_NE(renderer, nullptr);
            const std::shared_ptr<Mesh>& mesh = renderer->GetMesh();
            ASSERT_NE(mesh, nullptr);
            std::string problem;
            EXPECT_TRUE(mesh->Validate(&problem)) << problem;
            // Submesh, renderer material and model slot share one index. The loop below uses that
            // index for all three, so it must not start while the counts differ.
            ASSERT_EQ(mesh->SubmeshCount(), model->SlotCount());
            ASSERT_EQ(static_cast<int>(renderer->Materials().size()), model->SlotCount());
            for (int slot = 0; slot < model->SlotCount(); ++slot) {
                bool used = false;
                for (const ModelPart& part : model->Parts()) {
                    if (part.materialSlot != slot) continue;
                    used = true;
                    EXPECT_TRUE(mesh->GetBounds().Contains(part.position)) << "slot " << slot;
                }
                // This holds both ways: a slot with parts must have triangles, and a slot without
                // parts must have an empty submesh.
                EXPECT_EQ(mesh->GetSubmesh(slot).indexCount > 0, used) << "slot " << slot;
                EXPECT_EQ(renderer->GetMaterial(slot)->name, model->Material(slot)->name);
            }
        }
        EXPECT_NE(root.GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(root.FindChild("Collider"), nullptr);
    }
}

// Each call makes its own sound bank and world, so nothing carries over from the first build to
// the second. The length check at the end keeps two empty descriptions from passing as equal.
TEST(VehicleRecipes, BuildingTwiceGivesTheSameTrees) {
    auto describeAll = [] {
        auto bank = std::make_shared<SoundBank>(8000);
        TestWorld world;
        std::string text;
        for (const Recipe& recipe : AllRecipes(bank))
            text += Describe(Instantiate(recipe));
        return text;
    };
    std::string first = describeAll();
    EXPECT_EQ(first, describeAll());
    EXPECT_GT(first.size(), 1000u);
}

// --- traffic -------------------------------------------------------------------------------------

TEST(TrafficRecipes, EveryVehicleListsAllItsParts) {
    auto bank = std::make_shared<SoundBank>(8000);
    std::vector<Recipe> recipes = TrafficVehicleCatalog::Build(bank);
    // A set holds a name once at most, so the counts below show that each kind is present and say
    // nothing about duplicates. Further kinds may be added without failing here.
    std::set<std::string> kinds;
    for (const Recipe& recipe : recipes)
        kinds.insert(recipe.name);
    for (const char* kind : {"TrafficHatchback", "TrafficSedan", "TrafficVan", "TrafficBus", "TrafficTruck"})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;

    int aiLayer = Layers::NameToLayer("AI");
    for (const Recipe& recipe : recipes) {
        SCOPED_TRACE(recipe.name);
        TestWorld world;
        SceneObject& root = Instantiate(recipe);
        world.Step(2);
        auto* refs = root.GetComponent<VehicleRefData>();
        ASSERT_NE(refs, nullptr);
        EXPECT_TRUE(refs->HasAllParts());
        EXPECT_EQ(root.Layer(), aiLayer);

        // Longer vehicles may have extra axles: six wheels pass, five do not.
        ASSERT_GE(refs->Wheels.size(), 4u);
        EXPECT_EQ(refs->Wheels.size() % 2, 0u);
        for (const Handle<SceneObject>& wheel : refs->Wheels) {
            ASSERT_TRUE(wheel);
            EXPECT_TRUE(wheel->GetTransform().IsChildOf(root.GetTransform()));
            EXPECT_NE(wheel->GetComponent<VehicleModel>(), nullptr);
        }
        // Every wheel touches the road the root stands on.
        for (const Handle<SceneObject>& wheel : refs->Wheels) {
            // The first part's x size is read as the wheel's diameter, so that part has to stay
            // first in the model. A size of 0.64 gives a radius of 0.32, and the wheel's centre
            // must then sit 0.32 above the root.
            float radius = wheel->GetComponent<VehicleModel>()->Parts().front().size.x * 0.5f;
            EXPECT_NEAR(wheel->GetTransform().LocalPosition().y, radius, 1e-4f);
        }

        ASSERT_TRUE(refs->HornAudio);
        EXPECT_EQ(refs->HornAudio->Clip(), bank->Get(GameSound::Horn));
        EXPECT_FALSE(refs->HornAudio->IsPlaying());

        ASSERT_TRUE(refs->ColliderObj);
        EXPECT_NE(refs->ColliderObj->GetComponent<BoxCollider>(), nullptr);
        ASSERT_TRUE(refs->Rigidbody);
        EXPECT_EQ(refs->Rigidbody.Get(), root.GetComponent<Rigidbody>());
        // A kinematic body is moved by code and takes no push from forces, so a traffic vehicle
        // stays at the height it is given instead of falling or settling on springs.
        EXPECT_TRUE(refs->Rigidbody->IsKinematic());
        EXPECT_FALSE(refs->Rigidbody->UseGravity());
        EXPECT_GT(refs->Rigidbody->Mass(), 500.0f);

        // The "off" set is shown, the "on" set waits out of sight; both are siblings under the root.
        ASSERT_TRUE(refs->HazardLightsOff && refs->HazardLightsOn);
        EXPECT_NE(refs->HazardLightsOff.Get(), refs->HazardLightsOn.Get());
        EXPECT_EQ(refs->HazardLightsOff->GetTransform().Parent(), &root.GetTransform());
        EXPECT_EQ(refs->HazardLightsOn->GetTransform().Parent(), &root.GetTransform());
        // The two light sets are told apart by height, not by an active flag: the shown one lies
        // level with the root and the other is parked at the hidden height. Code that swaps them
        // has to move both.
        EXPECT_FLOAT_EQ(refs->HazardLightsOff->GetTransform().LocalPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(refs->HazardLightsOn->GetTransform().LocalPosition().y,
                        TrafficVehicleCatalog::kHiddenLightY);
        EXPECT_TRUE(refs->HazardLightsOn->GetComponent<VehicleModel>()->Materials().front().emissive);
        EXPECT_FALSE(refs->HazardLightsOff->GetComponent<VehicleModel>()->Materials().front().emissive);
    }
}

TEST(TrafficRecipes, APartListMissingAnyPartIsIncomplete) {
    auto bank = std::make_shared<SoundBank>(8000);
    // Picked by position, so the sedan has to stay second in the traffic list.
    Recipe sedan = TrafficVehicleCatalog::Build(bank)[1];
    using Clear = void (*)(VehicleRefData&);
    // Each row spoils one part of a complete list, so a failure names the part that went
    // unnoticed. The "one wheel" row empties a handle but leaves the list as long as before, which
    // a test of the wheel count alone would let through.
    const std::pair<const char*, Clear> cases[] = {
        {"wheels", [](VehicleRefData& r) { r.Wheels.clear(); }},
        {"one wheel", [](VehicleRefData& r) { r.Wheels[2].Reset(); }},
        {"horn", [](VehicleRefData& r) { r.HornAudio.Reset(); }},
        {"collider", [](VehicleRefData& r) { r.ColliderObj.Reset(); }},
        {"body", [](VehicleRefData& r) { r.Rigidbody.Reset(); }},
        {"lights off", [](VehicleRefData& r) { r.HazardLightsOff.Reset(); }},
        {"lights on", [](VehicleRefData& r) { r.HazardLightsOn.Reset(); }},
    };
    for (const auto& [what, clear] : cases) {
        SCOPED_TRACE(what);
        TestWorld world;
        auto* refs = Instantiate(sedan).GetComponent<VehicleRefData>();
        // Shows the list was complete first; otherwise the refusal below could come from some
        // other part.
        ASSERT_TRUE(refs->HasAllParts());
        clear(*refs);
        EXPECT_FALSE(refs->HasAllParts());
    }
    // A destroyed light set reads as missing too.
    TestWorld world;
    auto* refs = Instantiate(sedan).GetComponent<VehicleRefData>();
    world.GetScene().Destroy(*refs->HazardLightsOn);
    // The part list is read after a step, so the check holds whether the object goes at once or at
    // the end of the frame.
    world.Step(1);
    EXPECT_FALSE(refs->HasAllParts());
}

// --- player vehicles -----------------------------------------------------------------------------

TEST(PlayerVehicles, ListHasThreeBikesAndTwoCarsWithSaneUniqueValues) {
    auto bank = std::make_shared<SoundBank>(8000);
    std::vector<PlayerVehicleEntry> entries = PlayerVehicleCatalog::Build(bank);
    int bikes = 0;
    int cars = 0;
    std::set<std::string> keys;
    std::set<std::string> names;
    // One world holds all the vehicles at once. It is never stepped, so they can't push each other
    // about and the heights below are those the recipes set.
    TestWorld world;
    for (const PlayerVehicleEntry& entry : entries) {
        SCOPED_TRACE(entry.key);
        (entry.isCar ? cars : bikes) += 1;
        EXPECT_TRUE(keys.insert(entry.key).second) << "duplicate key";
        EXPECT_TRUE(names.insert(entry.name).second) << "duplicate name";
        SceneObject& root = Instantiate(entry.recipe);
        VehicleData data = PlayerVehicleCatalog::MakeVehicleData(entry, root);
        EXPECT_TRUE(data.HasValidValues());
        EXPECT_GE(data.moneyToUnlock, 0);
        EXPECT_GE(data.MilageNeededToUse, 0.0f);
        // The garage records unlocks under the vehicle object's name.
        EXPECT_EQ(data.carID, root.Name());
        EXPECT_EQ(data.Container.Get(), &root);
        EXPECT_EQ(data.SelfRigidbody.Get(), root.GetComponent<Rigidbody>());
        ASSERT_TRUE(data.Camera3rdPersonTransform);
        ASSERT_TRUE(data.Camera1stPersonTransform);
        EXPECT_TRUE(data.Camera3rdPersonTransform->GetTransform().IsChildOf(root.GetTransform()));
        // The eye point is up where a head is: about a metre above the road under the wheels at rest.
        float ground = 1e9f;
        for (WheelCollider* wheel : root.GetComponentsInChildren<WheelCollider>()) {
            // Half the suspension travel stands for the spring at rest. A mount at 0.5 with 0.2 of
            // travel and a radius of 0.35 puts the tyre's bottom at 0.5 - 0.1 - 0.35 = 0.05.
            float bottom = wheel->GetTransform().LocalPosition().y - wheel->SuspensionDistance() * 0.5f -
                           wheel->Radius();
            ground = std::min(ground, bottom);
        }
        // Both heights are local, so the difference is true only while the eye point's parent and
        // the wheels' parents have their origins level.
        float eye = data.Camera1stPersonTransform->GetTransform().LocalPosition().y - ground;
        EXPECT_GT(eye, 0.8f);
        EXPECT_LT(eye, 2.0f);
        EXPECT_EQ(data.ActiveSirenType, SirenTypes::None);
        EXPECT_FALSE(data.IsUnlocked);
    }
    // These are lower bounds, so the list can grow without a change here but can't drop below
    // them.
    EXPECT_GE(bikes, 3);
    EXPECT_GE(cars, 2);
    // The first vehicle is free, so a new player has something to ride.
    EXPECT_EQ(entries.front().moneyToUnlock, 0);
    EXPECT_EQ(entries.front().milesToUnlock, 0.0f);
}

// Only the name and key are filled in, so the record's other defaults must be valid by themselves
// for the first check to pass.
TEST(VehicleDataRecord, RejectsBadValues) {
    VehicleData good;
    good.BikeName = "Bike";
    good.carID = "Bike_Key";
    EXPECT_TRUE(good.HasValidValues());
    EXPECT_FLOAT_EQ(good.Strength, 1.0f);
    using Spoil = void (*)(VehicleData&);
    // The NaN row matters because NaN compares false with every number: a plain "less than zero"
    // test would accept it. Infinity slips past such a test too.
    const std::pair<const char*, Spoil> cases[] = {
        {"no name", [](VehicleData& d) { d.BikeName.clear(); }},
        {"no key", [](VehicleData& d) { d.carID.clear(); }},
        {"negative money", [](VehicleData& d) { d.moneyToUnlock = -1; }},
        {"negative miles", [](VehicleData& d) { d.MilageNeededToUse = -0.5f; }},
        {"nan miles", [](VehicleData& d) { d.MilageNeededToUse = std::numeric_limits<float>::quiet_NaN(); }},
        {"infinite miles",
         [](VehicleData& d) { d.MilageNeededToUse = std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& [what, spoil] : cases) {
        // A new copy for each row keeps one spoiled field from making the later rows fail for the
        // wrong reason.
        VehicleData d = good;
        spoil(d);
        EXPECT_FALSE(d.HasValidValues()) << what;
    }
}

// For each vehicle the livery goes from standard to police and back. The materials are copied
// first, then compared after each change, which shows both that the right slots changed and that
// the rest were left alone.
TEST(PlayerVehicles, EveryPoliceVersionSwapsItsPaintAndShowsItsLightBar) {
    auto bank = std::make_shared<SoundBank>(8000);
    int withExtraSlot = 0;
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank)) {
        SCOPED_TRACE(entry.key);
        TestWorld world;
        SceneObject& root = Instantiate(entry.recipe);
        world.Step(1);
        auto* livery = root.GetComponent<PoliceLivery>();
        ASSERT_NE(livery, nullptr);
        ASSERT_TRUE(livery->IsComplete());
        EXPECT_EQ(livery->buggati, entry.extraPoliceSlot);
        withExtraSlot += livery->buggati ? 1 : 0;

        VehicleModel& body = *livery->body;
        // Four slots are needed because the extra slot, number 3, is indexed below even for
        // vehicles that don't repaint it.
        ASSERT_GE(body.SlotCount(), 4);
        // This has to be a copy. A reference would follow the swap, and the comparisons below
        // would then hold the model against itself.
        const std::vector<VehicleMaterial> normal = body.Materials();
        SceneObject& siren = *livery->siren;
        EXPECT_FALSE(siren.ActiveSelf()) << "the light bar starts hidden";
        EXPECT_EQ(siren.GetComponentsInChildren<VehicleModel>(true).size(), 5u);  // bar and four lights
        // Every light flashes on one shared cycle, and red and blue never light together.
        std::vector<SirenLightTiming*> timings = siren.GetComponentsInChildren<SirenLightTiming>(true);
        ASSERT_EQ(timings.size(), 4u);
        for (SirenLightTiming* timing : timings) {
            EXPECT_GT(timing->end, 0.0f);
            EXPECT_FLOAT_EQ(timing->Cycle(), timings.front()->Cycle());
        }
        // Here end is added to start, so it works as a length of time and not as a moment. With a
        // start of 0 and an end of 0.2, the third light may come on at 0.2 at the earliest. The
        // indices rely on the order of the lights under the bar.
        EXPECT_GE(timings[2]->start, timings[0]->start + timings[0]->end);
        for (const char* source : {"StingerSiren", "WailSiren", "YelpSiren"}) {
            SceneObject* s = siren.FindChild(source);
            ASSERT_NE(s, nullptr) << source;
            ASSERT_NE(s->GetComponent<AudioSource>(), nullptr) << source;
            EXPECT_TRUE(s->GetComponent<AudioSource>()->Loop());
        }
        // The paint slot is used by the body itself, so swapping it shows.
        bool paintUsed = false;
        for (const ModelPart& part : body.Parts())
            paintUsed |= part.materialSlot == livery->materialNumber;
        EXPECT_TRUE(paintUsed);

        ASSERT_TRUE(livery->ApplyPolice());
        EXPECT_TRUE(livery->IsPolice());
        // The renderer draws the swapped paint.
        ASSERT_NE(body.Renderer(), nullptr);
        EXPECT_EQ(body.Renderer()->GetMaterial(livery->materialNumber)->name, livery->policeMaterial.name);
        EXPECT_EQ(
            body.Renderer()->GetMaterial(PoliceLivery::kExtraSlot)->name,
            entry.extraPoliceSlot ? livery->buggatiExtraMat.name : normal[PoliceLivery::kExtraSlot].name);
        EXPECT_TRUE(siren.ActiveSelf());
        EXPECT_EQ(*body.Material(livery->materialNumber), livery->policeMaterial);
        for (int slot = 0; slot < body.SlotCount(); ++slot) {
            if (slot == livery->materialNumber) continue;
            bool changes = entry.extraPoliceSlot && slot == PoliceLivery::kExtraSlot;
            // The comparison works in both directions: an ordinary slot must equal its saved
            // material, and the extra slot must differ from it when the vehicle repaints it. A
            // police material identical to the normal one would therefore fail.
            EXPECT_EQ(*body.Material(slot) == normal[static_cast<size_t>(slot)], !changes) << "slot " << slot;
        }
        if (entry.extraPoliceSlot) {
            EXPECT_EQ(*body.Material(PoliceLivery::kExtraSlot), livery->buggatiExtraMat);
        }

        // Going back takes no arguments, so the livery itself has to remember the paint that
        // ApplyPolice replaced.
        ASSERT_TRUE(livery->ApplyStandard());
        EXPECT_FALSE(livery->IsPolice());
        EXPECT_FALSE(siren.ActiveSelf());
        EXPECT_EQ(*body.Material(livery->materialNumber),
                  normal[static_cast<size_t>(livery->materialNumber)]);
        EXPECT_EQ(world.CountLog(LogSeverity::Error, ""), 0);
        EXPECT_EQ(world.CountLog(LogSeverity::Warning, ""), 0);
    }
    EXPECT_EQ(withExtraSlot, 1) << "one car repaints slot 3 as well";
}

TEST(PoliceLiveryCheck, AMissingSlotLeavesTheModelAsItWas) {
    TestWorld world;
    SceneObject& car = world.Create("Car");
    auto& model = car.AddComponent<VehicleModel>();
    // Three materials make slots 0 to 2, so the extra slot is the first one past the end.
    model.SetMaterials({{"Paint", {1, 0, 0}}, {"Trim", {0, 0, 0}}, {"Glass", {0, 0, 1}}});
    SceneObject& bar = world.Create("Siren", &car.GetTransform());
    bar.SetActive(false);
    auto& livery = car.AddComponent<PoliceLivery>();
    livery.body = &model;
    livery.siren = &bar;
    livery.policeMaterial = {"Police", {1, 1, 1}};
    livery.buggati = true;  // wants slot 3, which this model lacks
    EXPECT_FALSE(livery.IsComplete());
    // Slot 0 exists, so the paint alone could have been swapped. The whole change is refused
    // instead, leaving no half-painted vehicle and no light bar on a civilian one.
    EXPECT_FALSE(livery.ApplyPolice());
    EXPECT_EQ(model.Material(0)->name, "Paint");
    EXPECT_FALSE(bar.ActiveSelf());
    livery.buggati = false;
    // With the extra slot no longer wanted, the out-of-range paint slot is the only thing left to
    // cause the refusal.
    livery.materialNumber = 7;
    EXPECT_FALSE(livery.ApplyPolice());
    // The model guards its own range as well: a negative slot is refused, and asking for one past
    // the end gives null instead of reading outside the list.
    EXPECT_FALSE(model.SetMaterial(-1, livery.policeMaterial));
    EXPECT_EQ(model.Material(3), nullptr);
    // The earlier refusals must leave nothing behind, so the same livery works once its slot is
    // valid.
    livery.materialNumber = 0;
    EXPECT_TRUE(livery.ApplyPolice());
    EXPECT_EQ(model.Material(0)->name, "Police");
}

TEST(PlayerVehicles, BikesCarryTheRiderAndItsGripsAndPegs) {
    auto bank = std::make_shared<SoundBank>(8000);
    int playerLayer = Layers::NameToLayer("Player");
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank)) {
        if (entry.isCar) continue;
        SCOPED_TRACE(entry.key);
        TestWorld world;
        // The bike is placed off the origin and turned. At the origin and unturned, local and
        // world positions would be the same and mixing them up would go unnoticed.
        SceneObject& root =
            Instantiate(entry.recipe, {10.0f, 2.0f, -5.0f}, Quaternion::Euler(0.0f, 30.0f, 0.0f));
        // The rig as built, before the animator's first pass: the riding pose reaches the bike.
        SceneObject* mainBody = root.FindChild(PlayerVehicleCatalog::kMainBody);
        ASSERT_NE(mainBody, nullptr);
        SceneObject* rider = mainBody->FindChild(RiderRig::kRoot);
        ASSERT_NE(rider, nullptr) << "the rider rides under the main body";
        EXPECT_EQ(rider->Layer(), playerLayer);
        for (std::string_view bone : RiderRig::kBones) {
            SceneObject* b = RiderRig::FindBone(*rider, bone);
            ASSERT_NE(b, nullptr) << bone;
            auto* part = b->GetComponent<RiderBodyPart>();
            ASSERT_NE(part, nullptr) << bone;
            EXPECT_GT(part->mass, 0.0f);
            // A bone must be longer than it is thick.
            EXPECT_GT(part->length, part->radius) << bone;
        }
        EXPECT_EQ(RiderRig::FindBone(*rider, RiderRig::kHead)->GetTransform().Parent()->GetObject().Name(),
                  "Spine");

        for (const char* node :
             {"MainBody/BikeSteer", "MainBody/BikeSteer/AxleFront/WheelFront", "MainBody/AxleBack/WheelBack"})
            EXPECT_NE(root.GetTransform().Find(node), nullptr) << node;

        // Hands end on the grips and feet on the pegs (the grips turn with the bars).
        const std::pair<std::string_view, std::string_view> reaches[] = {
            {RiderRig::kLowerArmLeft, PlayerVehicleCatalog::kGripLeft},
            {RiderRig::kLowerArmRight, PlayerVehicleCatalog::kGripRight},
            {RiderRig::kLowerLegLeft, PlayerVehicleCatalog::kPegLeft},
            {RiderRig::kLowerLegRight, PlayerVehicleCatalog::kPegRight},
        };
        for (const auto& [boneName, pointName] : reaches) {
            // Grips hang under the steering head and pegs directly under the main body, so
            // "GripLeft" becomes "MainBody/BikeSteer/GripLeft" and "PegLeft" becomes
            // "MainBody/PegLeft".
            Transform* point = root.GetTransform().Find(std::string("MainBody/") +
                                                        (pointName.starts_with("Grip") ? "BikeSteer/" : "") +
                                                        std::string(pointName));
            ASSERT_NE(point, nullptr) << pointName;
            SceneObject* bone = RiderRig::FindBone(*rider, boneName);
            const Transform& t = bone->GetTransform();
            // A bone starts at its own origin and runs along its up axis, so its far end is the
            // origin plus up times length. For a lower arm that end is the hand, for a lower leg
            // the foot. Everything here is in world space, and the limit is one centimetre.
            Vector3 end = t.Position() + t.Up() * bone->GetComponent<RiderBodyPart>()->length;
            EXPECT_LT((end - point->Position()).Magnitude(), 0.01f) << boneName << " to " << pointName;
        }
        // The reach checks are finished by now, so the animator may change the pose from here on.
        // What follows reads only points on the bike itself.
        world.Step(1);
        // Grips sit left and right of the bike, pegs below them.
        Transform& bike = root.GetTransform();
        // Bringing the points into the bike's space takes away its position and its 30 degree
        // turn. In world space both grips lie near x = 10, so the sign of x would not tell left
        // from right.
        Vector3 gripLeft = bike.InverseTransformPoint(bike.Find("MainBody/BikeSteer/GripLeft")->Position());
        Vector3 gripRight = bike.InverseTransformPoint(bike.Find("MainBody/BikeSteer/GripRight")->Position());
        Vector3 pegLeft = bike.InverseTransformPoint(bike.Find("MainBody/PegLeft")->Position());
        EXPECT_LT(gripLeft.x, 0.0f);
        EXPECT_GT(gripRight.x, 0.0f);
        EXPECT_LT(pegLeft.y, gripLeft.y - 0.3f);
    }
}

TEST(PlayerVehicles, BikesStandOnTwoRollLockedWheelsAndCarsOnFourKitWheels) {
    auto bank = std::make_shared<SoundBank>(8000);
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank)) {
        SCOPED_TRACE(entry.key);
        TestWorld world;
        SceneObject& root = Instantiate(entry.recipe);
        world.Step(1);
        auto* body = root.GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->IsKinematic());
        std::vector<WheelCollider*> wheels = root.GetComponentsInChildren<WheelCollider>();
        if (entry.isCar) {
            EXPECT_GT(body->Mass(), 800.0f);
            ASSERT_EQ(wheels.size(), 4u);
            auto* controller = root.GetComponent<CarController>();
            ASSERT_NE(controller, nullptr);
            ASSERT_EQ(controller->Wheels().size(), 4u);
            int steering = 0;
            int driven = 0;
            // The list must have two steering and two driven wheels, but the counts don't say
            // which, so front, rear and all-on-one-axle layouts are equally accepted.
            for (const CarWheel& w : controller->Wheels()) {
                steering += w.steers ? 1 : 0;
                driven += w.drives ? 1 : 0;
                EXPECT_TRUE(w.collider);
            }
            EXPECT_EQ(steering, 2);
            EXPECT_EQ(driven, 2);
            // A car is held up by its four wheels, so nothing about its body is frozen. A bike on
            // two wheels would fall over, which is why its roll is locked further down.
            EXPECT_EQ(body->Constraints(), kConstraintsNone);
            auto* damage = root.GetComponent<CarDamage>();
            ASSERT_NE(damage, nullptr);
            EXPECT_FALSE(damage->Vertices().empty());
            auto* audio = root.GetComponent<CarAudio>();
            ASSERT_NE(audio, nullptr);
            EXPECT_NE(audio->EngineSound, nullptr);
            EXPECT_NE(audio->StingerSiren, nullptr) << "the car has a siren";
        } else {
            EXPECT_GT(body->Mass(), 100.0f);
            ASSERT_EQ(wheels.size(), 2u);
            // The whole mask is compared, so a bike that also froze another axis would fail even
            // with its roll locked.
            EXPECT_EQ(body->Constraints(), static_cast<std::uint32_t>(kFreezeRotationZ));
            EXPECT_EQ(wheels[0]->GetObject().Name(), "WheelFrontCollider");
            EXPECT_EQ(wheels[1]->GetObject().Name(), "WheelBackCollider");
            // The physics wheels line up with the visual ones.
            for (WheelCollider* wheel : wheels) {
                // Cuts the 8 letters of "Collider" off the name: "WheelFrontCollider" gives
                // "WheelFront", found at "MainBody/BikeSteer/AxleFront/WheelFront". Renaming
                // either side of the pair breaks the lookup.
                std::string visual =
                    wheel->GetObject().Name().substr(0, wheel->GetObject().Name().size() - 8);
                Transform* node = root.GetTransform().Find(
                    std::string("MainBody/") +
                    (visual == "WheelFront" ? "BikeSteer/AxleFront/" : "AxleBack/") + visual);
                ASSERT_NE(node, nullptr) << visual;
                // Only the position along the bike is compared. Height is left out, since the
                // collider marks the suspension mount and not the wheel's centre.
                EXPECT_NEAR(node->Position().z, wheel->GetTransform().Position().z, 1e-4f);
                EXPECT_NEAR(wheel->GetTransform().LocalPosition().x, 0.0f, 1e-6f);
            }
        }
    }
}

}  // namespace
}  // namespace tr::test

namespace tr::test {
namespace {

// A car lays its soft shadow on the ground it stands on and the shadow fades as it rises off it;
// over nothing there is none. Traffic keeps its shadow where it was put, under it on the road.
TEST(ContactShadows, LieOnTheGroundUnderTheVehicleAndFadeWithHeight) {
    auto bank = std::make_shared<SoundBank>(8000);
    TestWorld world(PhysicsWorldOptions());
    MakeFlatGround(world, 200.0f);
    // Entry 3 has to be a car; the check below stops the test if the order of the list changes.
    const PlayerVehicleEntry car = PlayerVehicleCatalog::Build(bank)[3];
    ASSERT_TRUE(car.isCar);
    SceneObject& root = Instantiate(car.recipe, {0.0f, 1.0f, 0.0f}, Quaternion::Euler(0.0f, 30.0f, 0.0f));
    // The car is dropped from 1.0, so it gets 60 steps to settle before its resting darkness is
    // measured.
    world.Step(60);
    auto* shadow = root.GetComponent<ContactShadow>();
    ASSERT_NE(shadow, nullptr);
    SceneObject* patch = shadow->Patch();
    ASSERT_NE(patch, nullptr);
    EXPECT_TRUE(patch->ActiveSelf());
    // The patch lies a little above the ground at 0, as two surfaces at exactly the same height
    // would flicker.
    EXPECT_NEAR(patch->GetTransform().Position().y, 0.03f, 0.01f);
    // The shadow's size is a flat footprint, so its y is the length along the ground and ends up
    // in the patch's z scale.
    EXPECT_NEAR(patch->GetTransform().LocalScale().z, shadow->size.y, 1e-4f);
    // A yaw of 30 degrees gives a forward x of about 0.5, so a patch left unturned, at 0, would
    // miss by far more than the tolerance.
    EXPECT_NEAR(patch->GetTransform().Forward().x, root.GetTransform().Forward().x, 0.05f);
    // Reads the material's alpha anew at each call, since it changes with the car's height.
    auto darkness = [&] { return patch->GetComponent<MeshRenderer>()->GetMaterial()->color.a; };
    const float resting = darkness();
    EXPECT_GT(resting, 0.4f);

    struct Case {
        float height;  // of the car's root over the ground
        bool shown;
        float most;  // darkness at most
    };
    // The limits follow from the measured resting value: a resting darkness of 0.5 allows at most
    // 0.3 at a height of 2. At 6 the patch is still active but has faded to nothing, which differs
    // from being switched off where there is no ground.
    const Case cases[] = {
        {2.0f, true, resting * 0.6f},  // in the air: paler
        {6.0f, true, 0.001f},          // past the fade height: gone, though still over the ground
    };
    auto* body = root.GetComponent<Rigidbody>();
    for (const Case& c : cases) {
        // As a kinematic body the car stays where it is put instead of falling during the step.
        // The transform and the body are moved together, so the step does not begin with the two
        // in different places.
        body->SetKinematic(true);
        root.GetTransform().SetPosition({0.0f, c.height, 0.0f});
        body->SetPosition({0.0f, c.height, 0.0f});
        world.Step(1);
        EXPECT_EQ(patch->ActiveSelf(), c.shown) << c.height;
        EXPECT_LE(darkness(), c.most) << c.height;
    }
    // The height is a low 1.0 again, where a shadow would be dark, so only the lack of ground can
    // hide the patch.
    root.GetTransform().SetPosition({500.0f, 1.0f, 0.0f});  // off the edge of the ground
    body->SetPosition({500.0f, 1.0f, 0.0f});
    world.Step(1);
    EXPECT_FALSE(patch->ActiveSelf());

    // Its root is set at road height and never settles on springs, so the patch height below is
    // held to a much tighter tolerance than the car's.
    SceneObject& bus =
        Instantiate(TrafficVehicleCatalog::Build(bank)[3], {0.0f, 0.0f, 20.0f}, Quaternion::Identity());
    world.Step(2);
    SceneObject* busPatch = bus.GetComponent<ContactShadow>()->Patch();
    EXPECT_TRUE(busPatch->ActiveSelf());
    EXPECT_NEAR(busPatch->GetTransform().Position().y, 0.03f, 1e-4f);
    // A camera looking at the bus draws the patch, blended, under it.
    Camera& camera = world.Create("Camera").AddComponent<Camera>();
    // From 6 up and 20 away the bus's root lies about 16.7 degrees below the horizon. The camera
    // looks 30 degrees down, so the root appears some 13 degrees above the middle of the picture.
    camera.GetTransform().SetPositionAndRotation({0.0f, 6.0f, 0.0f}, Quaternion::Euler(30.0f, 0.0f, 0.0f));
    RenderCollector collector;
    const CameraView view = collector.BuildView(camera, 1280, 720, {});
    // The car's patch was hidden by the last move, which leaves the bus's as the only one that can
    // be drawn. The batches are recognised by material name, so renaming that material would bring
    // the count to 0.
    const auto drawn = std::count_if(view.transparent.begin(), view.transparent.end(),
                                     [](const DrawBatch& b) { return b.material->name == "Contact Shadow"; });
    EXPECT_EQ(drawn, 1);
}

// A car's visible wheels follow its suspension wheels: the front ones turn with the steering, the
// driven ones roll, and all of them sit where the suspension holds them.
TEST(CarWheels, TheVisibleWheelsSteerRollAndRideTheSuspension) {
    auto bank = std::make_shared<SoundBank>(8000);
    TestWorld world(PhysicsWorldOptions());
    MakeFlatGround(world, 400.0f);
    SceneObject& root =
        Instantiate(PlayerVehicleCatalog::Build(bank)[3].recipe, {0.0f, 1.0f, 0.0f}, Quaternion::Identity());
    // The car settles on its springs first, so the rotation saved below is not taken in mid-fall.
    world.Step(60);
    auto* controller = root.GetComponent<CarController>();
    ASSERT_NE(controller, nullptr);
    const std::vector<WheelVisual*> visuals = root.GetComponentsInChildren<WheelVisual>();
    ASSERT_EQ(visuals.size(), 4u);
    // Saved before the controls are touched. The indices rely on the order of the wheels in the
    // tree: 0 is a front wheel that steers, 2 a rear one that does not.
    const Quaternion rearBefore = visuals[2]->GetTransform().Rotation();
    controller->SetSteering(1.0f);
    controller->SetThrottle(1.0f);
    world.Step(50);
    for (WheelVisual* visual : visuals) {
        WheelCollider* wheel = visual->collider.Get();
        ASSERT_NE(wheel, nullptr);
        const Transform& t = visual->GetTransform();
        // On the suspension: the mount's position less the extension, down the body's up axis.
        const Vector3 expected =
            wheel->GetTransform().Position() -
            wheel->GetTransform().Up() * (wheel->SuspensionDistance() - wheel->Compression());
        // The extension is the travel less the compression: with 0.2 of travel pressed in by 0.05,
        // the wheel hangs 0.15 below its mount. A wheel left at the mount would fail by that
        // distance.
        EXPECT_LT(Vector3::Distance(t.Position(), expected), 1e-3f) << visual->GetObject().Name();
        // Its axle (which the roll leaves alone) turned about the body's up axis by the steer angle.
        const Vector3 body = root.GetTransform().Right(), axle = t.Rotation() * Vector3::Right();
        // Dropping y flattens the axle onto the ground plane, so a body leaning in the turn does
        // not add to the measured angle.
        const Vector3 flat = Vector3{axle.x, 0.0f, axle.z}.Normalized();
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN,
        // hence the clamp. The factor 57.2958 turns radians into degrees. The result has no sign,
        // so it is compared with the steer angle's absolute value.
        const float turned =
            std::acos(
                std::clamp(Vector3::Dot(flat, Vector3{body.x, 0.0f, body.z}.Normalized()), -1.0f, 1.0f)) *
            57.2958f;
        EXPECT_NEAR(turned, std::fabs(wheel->SteerAngle()), 2.0f) << visual->GetObject().Name();
    }
    // Makes sure the wheels really were steered; with no steering at all, the angle checks in the
    // loop would pass at zero.
    EXPECT_GT(std::fabs(visuals[0]->collider->SteerAngle()), 5.0f);
    EXPECT_EQ(visuals[2]->collider->SteerAngle(), 0.0f);
    EXPECT_GT(Quaternion::Angle(rearBefore, visuals[2]->GetTransform().Rotation()), 10.0f);  // it rolled
}

// Every vehicle carries a look with head and tail lamps; bikes turn their steering head and roll
// both wheels through it, traffic rolls and steers its wheels, cars leave theirs to the suspension.
TEST(VehicleLooks, EveryVehicleHasLampsAndTheWheelsItsDriverTurns) {
    auto bank = std::make_shared<SoundBank>(8000);
    for (const Recipe& recipe : AllRecipes(bank)) {
        SCOPED_TRACE(recipe.name);
        TestWorld world;
        SceneObject& root = Instantiate(recipe);
        auto* look = root.GetComponent<VehicleLook>();
        ASSERT_NE(look, nullptr);
        EXPECT_GE(look->LampCount(VehicleLook::LampKind::Head), 1);
        EXPECT_GE(look->LampCount(VehicleLook::LampKind::Tail), 1);
        // The kind is worked out from the tree, not the recipe's name: wheels that follow the
        // suspension mean a car, a steering head under the main body means a bike, and anything
        // else is taken as traffic.
        const bool car = !root.GetComponentsInChildren<WheelVisual>().empty();
        Transform* steer = root.GetTransform().Find(std::string(PlayerVehicleCatalog::kMainBody) + "/" +
                                                    std::string(PlayerVehicleCatalog::kBikeSteer));
        const bool bike = steer != nullptr;
        // Cars expect 0 because their suspension already turns the wheels, and the look would
        // fight over them. Bikes expect exactly 2, while for traffic 4 is a minimum, as longer
        // vehicles may have more.
        const int wheelsExpected = car ? 0 : bike ? 2 : 4;
        if (car || bike) {
            EXPECT_EQ(look->WheelCount(), wheelsExpected);
        } else {
            EXPECT_GE(look->WheelCount(), wheelsExpected);
        }
        if (!bike) continue;
        // The front wheel hangs from the steering head, so steering turns it without rolling it.
        Transform* front = steer->Find(std::string(PlayerVehicleCatalog::kAxleFront) + "/" +
                                       std::string(PlayerVehicleCatalog::kWheelFront));
        ASSERT_NE(front, nullptr);
        look->SetSteerAngle(20.0f);
        // Wheel 0 is the front one. Steering and spin are set together, so the checks below show
        // that neither undoes the other.
        look->SetWheelSpin(0, 90.0f);
        // Spin turns the wheel about this very axis and leaves it in place, so the angle between
        // it and the body's right is the 20 degrees of steering alone.
        const Vector3 axle = front->Rotation() * Vector3::Right();
        const Vector3 body = root.GetTransform().Right();
        EXPECT_NEAR(std::acos(std::clamp(Vector3::Dot(axle, body), -1.0f, 1.0f)) * 57.2958f, 20.0f, 0.5f);
        EXPECT_NEAR(Vector3::Dot(front->Rotation() * Vector3::Forward(), root.GetTransform().Up()), -1.0f,
                    1e-3f);  // a quarter turn of the wheel points its forward axis straight down
    }
}

// Every model's renderer thins out with distance: fewer vertices at each level, the same slots,
// and the stated errors rising.
TEST(VehicleModels, RoundPartsThinOutOverTwoCheaperLevels) {
    auto bank = std::make_shared<SoundBank>(8000);
    TestWorld world;
    SceneObject& root = Instantiate(PlayerVehicleCatalog::Build(bank)[3].recipe);
    SceneObject* wheel = root.FindChild("WheelFrontLeft");
    ASSERT_NE(wheel, nullptr);
    MeshRenderer* renderer = wheel->GetComponent<VehicleModel>()->Renderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->lodLevels.size(), 2u);
    // Each level is held against the one before it, not against the full mesh: 400, 200 and 90
    // vertices pass, while 400, 90 and 200 fail.
    std::size_t vertices = renderer->GetMesh()->positions.size();
    // Starting from 0 means that even the first cheaper level must state an error above zero.
    float error = 0.0f;
    for (const LodLevel& level : renderer->lodLevels) {
        EXPECT_LT(level.mesh->positions.size(), vertices);
        EXPECT_GT(level.geometricError, error);
        // The levels are drawn with the same material list, so a level with fewer submeshes would
        // lose a material or shift the others.
        EXPECT_EQ(level.mesh->SubmeshCount(), renderer->GetMesh()->SubmeshCount());
        vertices = level.mesh->positions.size();
        error = level.geometricError;
    }
}

}  // namespace
}  // namespace tr::test
