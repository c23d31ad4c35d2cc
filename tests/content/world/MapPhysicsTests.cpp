#include <gtest/gtest.h>

#include <cmath>

#include "WorldTestKit.h"
#include "content/report/RiderReport.h"
#include "content/world/MapColliders.h"
#include "content/world/MapSceneBuilder.h"
#include "fixtures/TestWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/scene/Layers.h"
#include "platform/scene/StateReport.h"
#include "rider/ResetExplosion.h"
#include "rider/UnfreezeManager.h"
#include "rider/UnfreezeOnCollision.h"
#include "traffic/LaneBezierHandler.h"

namespace tr {
namespace {

class MapPhysics : public ::testing::TestWithParam<int> {
protected:
    const MapBlueprint& Map() const { return test::DefaultMap(GetParam()); }
};

// Every lane end stands on the pavement: a ray from 10 m above each lane's start and end,
// straight down on the "Road" layer only, hits the road collider within 0.2 m of the lane point.
TEST_P(MapPhysics, DownwardRaysFromEveryLaneEndHitTheRoad) {
    test::TestWorld world;
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), Map());
    Physics::SyncTransforms();
    const LayerMask road = Layers::GetMask({"Road"});
    for (std::size_t r = 0; r < built.Network.RoadData.size(); ++r) {
        for (std::size_t l = 0; l < built.Network.RoadData[r].Lanes.size(); ++l) {
            const Lane& lane = built.Network.RoadData[r].Lanes[l];
            for (const SceneObject* point : {lane.StartLane.Get(), lane.EndLane.Get()}) {
                const Vector3 at = point->GetTransform().Position();
                const auto hit = Physics::Raycast(at + Vector3{0.0f, LaneBezierHandler::kSnapRayHeight, 0.0f},
                                                  Vector3::Down(), LaneBezierHandler::kSnapRayLength, road);
                ASSERT_TRUE(hit.has_value()) << "no road under road " << r << " lane " << l;
                ASSERT_NEAR(hit->point.y, at.y, 0.2f) << "road " << r << " lane " << l;
                ASSERT_EQ(hit->collider->GetObject().Layer(), Layers::NameToLayer("Road"));
            }
        }
    }
}

// The lane tool snaps against the same colliders and leaves generated points where they are.
TEST_P(MapPhysics, SnappingLanesToTheRoadMovesThemLessThanTwentyCentimetres) {
    test::TestWorld world;
    MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), Map());
    Physics::SyncTransforms();
    MapColliders::InstallRoadSurfaceProbe();
    for (std::size_t r = 0; r < built.Network.RoadData.size(); r += 17) {
        Lane& lane = built.Network.RoadData[r].Lanes[0];
        const Vector3 before = lane.StartLane->GetTransform().Position();
        lane.Bezier->SnapPointsToRoadSurface();
        const Vector3 after = lane.StartLane->GetTransform().Position();
        EXPECT_LT(Vector3::Distance(before, after), 0.2f) << "road " << r;
    }
    // note: control points of a curve need not lie over the pavement (they pull the curve, they
    // are not on it), so only the lane ends must always find the road.
    EXPECT_EQ(world.CountLog(LogSeverity::Warning, "valid surfaces below Lane"), 0);
    EXPECT_EQ(world.CountLog(LogSeverity::Warning, "valid surfaces below End"), 0);
    EXPECT_GT(world.CountLog(LogSeverity::Log, "snapped to road surface!"), 0);
    LaneBezierHandler::SetRoadSurfaceProbe({});
}

// The terrain chunks cover the whole map once: a ray anywhere meets the ground at the terrain's
// height, including right at the edges. note: the collider splits each 8 m cell into two
// triangles where the height function blends bilinearly; on slopes they part by a few centimetres.
TEST_P(MapPhysics, TerrainChunksCoverTheMap) {
    test::TestWorld world;
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), Map());
    Physics::SyncTransforms();
    const LayerMask ground = Layers::GetMask({"Default"});
    for (float x = -2247.0f; x <= 2247.0f; x += 211.0f) {
        for (float z = -2247.0f; z <= 2247.0f; z += 199.0f) {
            // Buildings and trees stand on the same layer; the ground is the terrain collider's hit.
            std::optional<RaycastHit> hit;
            for (const RaycastHit& each :
                 Physics::RaycastAll({x, 2000.0f, z}, Vector3::Down(), 4000.0f, ground)) {
                if (!hit && dynamic_cast<TerrainCollider*>(each.collider)) hit = each;
            }
            ASSERT_TRUE(hit.has_value()) << x << ", " << z;
            EXPECT_NEAR(hit->point.y, Map().Terrain->TerrainHeight(x, z), 0.3) << x << ", " << z;
        }
    }
    SceneObject* terrain = built.Root->FindChild("Terrain");
    ASSERT_NE(terrain, nullptr);
    EXPECT_EQ(terrain->GetTransform().ChildCount(), 81);
}

TEST_P(MapPhysics, VolumesAreTriggersRampsAndPropsAreSolid) {
    test::TestWorld world;
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), Map());
    for (SceneObject* object : world.GetScene().FindWithTag("Water")) {
        ASSERT_NE(object->GetComponent<BoxCollider>(), nullptr);
        EXPECT_TRUE(object->GetComponent<BoxCollider>()->IsTrigger());
    }
    for (SceneObject* object : world.GetScene().FindWithTag("Sand"))
        EXPECT_TRUE(object->GetComponent<BoxCollider>()->IsTrigger());
    for (Transform* trigger : built.MissionGroup->GetTransform().Children())
        EXPECT_TRUE(trigger->GetObject().GetComponent<BoxCollider>()->IsTrigger());
    for (Transform* ramp : built.Root->FindChild("Ramps")->GetTransform().Children())
        EXPECT_NE(ramp->GetObject().GetComponent<MeshCollider>(), nullptr);
    // Props rest where they were put until something hits them.
    SceneObject* props = built.Root->FindChild("Props");
    std::vector<Vector3> before;
    for (Transform* prop : props->GetTransform().Children()) {
        ASSERT_NE(prop->GetObject().GetComponent<Rigidbody>(), nullptr);
        before.push_back(prop->Position());
    }
    world.StepSeconds(1.0f);
    for (int i = 0; i < props->GetTransform().ChildCount(); ++i)
        EXPECT_LT(Vector3::Distance(props->GetTransform().GetChild(i)->Position(),
                                    before[static_cast<std::size_t>(i)]),
                  0.05f);
}

INSTANTIATE_TEST_SUITE_P(BothMaps, MapPhysics, ::testing::Values(0, 1));

}  // namespace
}  // namespace tr

namespace tr {
namespace {

/// A box tagged as the player's vehicle, sent at `target` from 3 m before it at 8 m/s.
Rigidbody& PlayerBoxAt(test::TestWorld& world, const Vector3& target) {
    SceneObject& player = world.Create("Player Stand-in");
    player.SetTag("Player");
    player.GetTransform().SetPosition(target + Vector3{0.0f, 0.6f, -3.0f});
    player.AddComponent<BoxCollider>().SetSize({1.0f, 1.0f, 1.0f});
    auto& body = player.AddComponent<Rigidbody>();
    body.SetMass(300.0f);
    body.SetUseGravity(false);
    body.SetVelocity({0.0f, 0.0f, 8.0f});
    return body;
}

// The roadside props of a real map: shown by the map's manager once the scene starts and every
// one of them frozen; a knock from the player's vehicle sets one loose, and re-enabling the map
// puts it back. The burning wreck among them keeps its fire going and pointing up when knocked.
TEST(FrozenMapProps, ShownFrozenKnockedLooseByThePlayerAndPutBackWhenTheMapComesBack) {
    test::TestWorld world(test::TestWorld::Options{.frameDelta = 0.01f, .fixedDeltaTime = 0.01f});
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), test::DefaultMap(0));
    AddRiderReportFields();
    SceneObject* props = built.Root->FindChild("Props");
    ASSERT_NE(props, nullptr);
    auto* manager = props->GetComponent<UnfreezeManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(UnfreezeManager::Instance.Get(), manager);
    world.Step(10);

    ASSERT_EQ(manager->UnfreezeRigidbodies.size(),
              static_cast<std::size_t>(props->GetTransform().ChildCount()));
    std::vector<UnfreezeOnCollision*> frozen;
    SceneObject* wreck = nullptr;
    for (Transform* child : props->GetTransform().Children()) {
        auto* prop = child->GetObject().GetComponent<UnfreezeOnCollision>();
        ASSERT_NE(prop, nullptr) << child->GetObject().Name();
        EXPECT_TRUE(prop->SelfRenderer->Enabled()) << child->GetObject().Name() << " is never seen";
        EXPECT_FALSE(prop->HasTriggered);
        EXPECT_TRUE(prop->SelfRigidbody->IsSleeping())
            << child->GetObject().Name() << " costs nothing asleep";
        if (child->GetObject().GetComponent<ResetExplosion>()) wreck = &child->GetObject();
        frozen.push_back(prop);
    }
    ASSERT_NE(wreck, nullptr) << "a burning wreck stands among the props";
    auto* fire = wreck->GetComponent<ResetExplosion>()->Explosion.Get();
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->IsPlaying());

    // Traffic and the like leave a prop standing; the player's vehicle knocks it over.
    UnfreezeOnCollision& cone = *frozen.front();
    const Vector3 spawn = cone.GetTransform().Position();
    Rigidbody& player = PlayerBoxAt(world, spawn);
    world.Step(100);
    EXPECT_TRUE(cone.HasTriggered);
    EXPECT_GT(Vector3::Distance(cone.GetTransform().Position(), spawn), 0.5f) << "it flies off";
    EXPECT_EQ(StateReport::Collect()["props_knocked"], 1);
    for (std::size_t i = 1; i < frozen.size(); ++i)
        EXPECT_FALSE(frozen[i]->HasTriggered) << frozen[i]->GetObject().Name();
    Destroy(&player.GetObject());

    // The wreck, knocked onto its side, still burns upwards.
    UnfreezeOnCollision& wreckProp = *wreck->GetComponent<UnfreezeOnCollision>();
    Rigidbody& ram = PlayerBoxAt(world, wreck->GetTransform().Position());
    ram.SetMass(5000.0f);
    ram.SetVelocity({0.0f, 0.0f, 20.0f});
    world.Step(20);
    EXPECT_TRUE(wreckProp.HasTriggered);
    Rigidbody& wreckBody = *wreckProp.SelfRigidbody;
    wreckBody.SetUseGravity(false);
    wreckBody.SetVelocity(Vector3::Zero());
    wreckBody.SetAngularVelocity(Vector3::Zero());
    wreckBody.SetRotation(Quaternion::Euler(0.0f, 30.0f, 80.0f));
    world.Step(2);
    ASSERT_LT(Vector3::Dot(wreck->GetTransform().Up(), Vector3::Up()), 0.5f) << "on its side";
    EXPECT_GT(Vector3::Dot(fire->GetTransform().Forward(), Vector3::Up()), 0.99f);
    Destroy(&ram.GetObject());
    world.Step(1);

    // Leaving the map and coming back puts every knocked prop back where it stood, frozen.
    built.Root->SetActive(false);
    built.Root->SetActive(true);
    world.Step(30);
    EXPECT_FALSE(cone.HasTriggered);
    EXPECT_LT(Vector3::Distance(cone.GetTransform().Position(), spawn), 1e-3f);
    EXPECT_TRUE(cone.SelfRenderer->Enabled());
    EXPECT_FALSE(wreckProp.HasTriggered);
    EXPECT_EQ(StateReport::Collect()["props_knocked"], 0);
}

}  // namespace
}  // namespace tr
