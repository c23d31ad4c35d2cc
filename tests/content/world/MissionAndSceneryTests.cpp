/*
 * Checks the generated map blueprints and the scenes built from them: mission points and courses,
 * spawn point, water, sand, ramps, props, meshes and drawn asphalt. The parameterised suites run
 * once for map index 0 and once for 1. Some tests read the blueprint alone; others create a
 * TestWorld, hand its scene and the blueprint to MapSceneBuilder and compare the objects they find
 * by name, tag or component with the blueprint data. The road coverage test also sorts the road
 * triangles into ground cells, so that it can ask whether a sampled point lies on drawn asphalt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "WorldTestKit.h"
#include "content/world/BurningWreck.h"
#include "content/world/MapSceneBuilder.h"
#include "content/world/MissionPlanner.h"
#include "content/world/PropInfo.h"
#include "content/world/RoadCentreLine.h"
#include "content/world/TerrainTiles.h"
#include "content/world/WorldConstants.h"
#include "content/world/WorldTiles.h"
#include "content/world/WorldVolume.h"
#include "fixtures/TestWorld.h"
#include "missions/CheckpointTrail.h"
#include "missions/MissionTrigger.h"
#include "platform/render/DebugLines.h"
#include "platform/render/InstancedRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Layers.h"
#include "rider/ResetExplosion.h"

namespace tr {
namespace {

// The test parameter is the map index, 0 or 1. It picks the blueprint and also shifts the
// expectations that differ between the maps, such as the number of points per kind and the mission
// group's name.
class GeneratedContent : public ::testing::TestWithParam<int> {
protected:
    const MapBlueprint& Map() const { return test::DefaultMap(GetParam()); }
};

// Height is dropped before measuring, so slopes do not lengthen a distance: (0, 10, 0) and (3, 50,
// 4) are 5 m apart. The spacing limits in these tests are limits on the ground plan.
float FlatDistance(const Vector3& a, const Vector3& b) {
    return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

TEST_P(GeneratedContent, MissionPointsOfEveryKindWithTheirValues) {
    const MapBlueprint& map = Map();
    // One counter per mission kind, indexed by the enum's numeric value, so the kinds must stay
    // within 0 to 3. A fifth kind would need a larger array and a longer loop at the end of the
    // test.
    std::array<int, 4> kinds{};
    std::set<std::string> names;
    for (const MissionPointBlueprint& point : map.MissionPoints) {
        ++kinds[static_cast<std::size_t>(point.Kind)];
        // The set's insert reports false in its second member when the name is already there,
        // which makes a repeated name fail here.
        EXPECT_TRUE(names.insert(point.Name).second) << "names are unique: " << point.Name;
        EXPECT_GT(point.MoneyMission, 0) << point.Name;
        EXPECT_GE(FlatDistance(point.Position, map.SpawnPosition), MissionPlanner::kSpacing) << point.Name;
        switch (point.Kind) {
            case MissionKind::SpeedCheck:
                EXPECT_GE(point.SpeedKph, 50) << point.Name;
                EXPECT_TRUE(point.Course.Checkpoints.empty());
                break;
            case MissionKind::TimeTrial:
                // Kept apart from the bound below, which would be zero for a trial without gates.
                // With 3 gates the bound is 3 * 220 / 30 = 22 s, so the clock must allow more than
                // that.
                EXPECT_GT(point.Seconds, 0.0f) << point.Name;
                // The clock leaves time to ride the course at a fair speed (about 30 m/s at most).
                EXPECT_GT(point.Seconds, point.Checkpoints * 220.0f / 30.0f) << point.Name;
                break;
            case MissionKind::Drift:
                EXPECT_GT(point.DriftScore, 50.0f) << point.Name;
                break;
            case MissionKind::Parkour:
                EXPECT_FALSE(point.Course.Ramps.empty()) << point.Name;
                break;
        }
        // Speed checks have no gates, as asserted above, so the course rules apply to the other
        // three kinds.
        if (point.Kind != MissionKind::SpeedCheck) {
            EXPECT_GE(point.Checkpoints, 3) << point.Name;
            EXPECT_EQ(point.Course.Checkpoints.size(), static_cast<std::size_t>(point.Checkpoints))
                << point.Name;
            EXPECT_FALSE(point.Course.Obstacles.empty()) << point.Name;
            // The course starts near its trigger and its gates follow one another along the road.
            EXPECT_LT(FlatDistance(point.Course.SpawnPosition, point.Position), 40.0f) << point.Name;
            // The chain begins at the course's own spawn position, so the first gate is held to
            // the same step limits as the later ones.
            Vector3 previous = point.Course.SpawnPosition;
            for (const CheckpointBlueprint& gate : point.Course.Checkpoints) {
                // The distance is not wrapped at the map edge, which is why two ranges are
                // accepted: a step of 150 m or 4300 m passes, while 20 m or 900 m fails.
                const float step = FlatDistance(gate.Position, previous);
                // note: a course may run over a map edge, where the next gate is a map size away.
                EXPECT_TRUE(step > 40.0f && (step < 400.0f || step > 4000.0f))
                    << point.Name << " step " << step;
                previous = gate.Position;
            }
        }
    }
    // The parameter doubles as the increment: map 0 has the base number of points of each kind and
    // map 1 has one more of each.
    const int perKind = MissionPlanner::kPointsPerKindMap0 + GetParam();
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(kinds[static_cast<std::size_t>(kind)], perKind) << "kind " << kind;
}

// A rider on the road passes through every trigger and gate wherever the road dips or crests:
// each box reaches from below the road surface to above a rider's head, and a course starts just
// above the road.
TEST_P(GeneratedContent, TriggersAndGatesSitOnTheRoadBeneathThem) {
    const MapBlueprint& map = Map();
    // Looks up the road height at the point's x and z and ignores its y, so it can serve as the
    // reference for boxes and spawn positions alike.
    const auto surface = [&](const Vector3& p) {
        return static_cast<float>(map.Terrain->RoadSurfaceHeight(p.x, p.z));
    };
    // The box is centred on its position, so half its height lies on either side. With the road at
    // 10 m, a box 4 m high centred at 11 m spans 9 to 13 m and passes; one 2 m high centred at
    // 10.5 m ends at 11.5 m, below the required 12 m, and fails.
    const auto reachesARider = [&](const Vector3& centre, const Vector3& size) {
        const float road = surface(centre);
        return centre.y - size.y * 0.5f <= road + 0.2f && centre.y + size.y * 0.5f >= road + 2.0f;
    };
    for (const MissionPointBlueprint& point : map.MissionPoints) {
        EXPECT_TRUE(reachesARider(point.Position, point.TriggerSize))
            << point.Name << " trigger at " << point.Position.y << ", road " << surface(point.Position);
        for (const CheckpointBlueprint& gate : point.Course.Checkpoints)
            EXPECT_TRUE(reachesARider(gate.Position, gate.Size))
                << point.Name << " gate at " << gate.Position.y << ", road " << surface(gate.Position);
        if (point.Kind != MissionKind::SpeedCheck) {
            // The sign matters: a negative value means the course would start below the road
            // surface, and zero is refused as well.
            const float above = point.Course.SpawnPosition.y - surface(point.Course.SpawnPosition);
            EXPECT_TRUE(above > 0.0f && above < 1.0f)
                << point.Name << " starts " << above << " m above the road";
        }
    }
}

TEST_P(GeneratedContent, MissionTriggersInTheSceneWithMarkersAndCourses) {
    test::TestWorld world;
    const MapBlueprint& map = Map();
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), map);
    ASSERT_NE(built.MissionGroup, nullptr);
    EXPECT_EQ(built.MissionGroup->Name(), GetParam() == 0 ? "missionsPrefabBig" : "missionPrefabMega");
    EXPECT_EQ(built.MissionGroup->GetTransform().Parent(), &built.Root->GetTransform());
    // This must stop the test on a mismatch, because the loop uses the child index to read the
    // blueprint list. It also relies on the builder adding triggers in blueprint order.
    ASSERT_EQ(built.MissionGroup->GetTransform().ChildCount(), static_cast<int>(map.MissionPoints.size()));
    for (int i = 0; i < built.MissionGroup->GetTransform().ChildCount(); ++i) {
        SceneObject& trigger = built.MissionGroup->GetTransform().GetChild(i)->GetObject();
        const MissionPointBlueprint& point = map.MissionPoints[static_cast<std::size_t>(i)];
        const auto* info = trigger.GetComponent<MissionTrigger>();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->missionType, static_cast<int>(point.Kind));
        EXPECT_EQ(info->missionName, point.Name);
        EXPECT_EQ(info->moneyMission, point.MoneyMission);
        EXPECT_EQ(info->checkpoints, point.Checkpoints);
        ASSERT_NE(trigger.GetComponent<WorldVolume>(), nullptr);
        EXPECT_TRUE(trigger.GetComponent<WorldVolume>()->IsTrigger);
        EXPECT_NE(trigger.FindChild("LookObject"), nullptr);
        // Both sides are booleans, so this fails for a ring that is absent as well as for one that
        // the blueprint did not ask for.
        EXPECT_EQ(trigger.FindChild("checkPoint") != nullptr, point.HasRing);
        // A speed check has nothing to spawn, so its trigger must carry an empty prefab reference
        // and the course checks below are skipped.
        if (point.Kind == MissionKind::SpeedCheck) {
            EXPECT_FALSE(static_cast<bool>(info->prefabToSpawn));
            continue;
        }
        ASSERT_TRUE(static_cast<bool>(info->prefabToSpawn));
        // The course exists in the scene only once its prefab is instantiated, so the gates and
        // links are checked on a fresh copy, as a started mission would have them.
        SceneObject& course = Instantiate(info->prefabToSpawn);
        SceneObject* spawn = course.FindChild("SpawnPoint");
        ASSERT_NE(spawn, nullptr);
        EXPECT_EQ(spawn->GetTransform().Position(), point.Course.SpawnPosition);
        // Gates are numbered from 1 in their object names, so the loop runs from 1 up to and
        // including the checkpoint count.
        for (int c = 1; c <= point.Checkpoints; ++c) {
            SceneObject* gate = course.FindChild("Checkpoint " + std::to_string(c));
            ASSERT_NE(gate, nullptr) << point.Name << " gate " << c;
            EXPECT_EQ(gate->ActiveSelf(), c == 1) << "only the first gate starts active";
            const auto* link = gate->GetComponent<CheckpointTrail>();
            ASSERT_NE(link, nullptr);
            // For the last gate this lookup finds nothing and gives null, so the comparison below
            // also proves that the chain ends there. For the others the link must point into this
            // same copy of the course.
            SceneObject* next = course.FindChild("Checkpoint " + std::to_string(c + 1));
            EXPECT_EQ(link->nextCheckpoint.Get(), next);
        }
        EXPECT_EQ(course.FindChild("Checkpoint " + std::to_string(point.Checkpoints + 1)), nullptr);
        ASSERT_NE(course.FindChild("Obstacles"), nullptr);
        EXPECT_GT(course.FindChild("Obstacles")->GetTransform().ChildCount(), 0);
        // Each copy is removed before the next trigger's course is spawned, so the courses do not
        // pile up in the scene.
        world.GetScene().Destroy(course);
    }
    // Nothing is asserted after this frame; it shows that the built map can be stepped once the
    // courses have been spawned and destroyed.
    world.Step();
}

TEST_P(GeneratedContent, OneSpawnPointOnTheAsphalt) {
    test::TestWorld world;
    const MapBlueprint& map = Map();
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), map);
    ASSERT_NE(built.SpawnPoint, nullptr);
    EXPECT_EQ(built.SpawnPoint->GetTransform().Parent(), &built.Root->GetTransform());
    const Vector3 spawn = built.SpawnPoint->GetTransform().Position();
    EXPECT_EQ(spawn, map.SpawnPosition);
    // The expected height is the road surface plus 0.6 m, with a centimetre of tolerance for the
    // mix of float and double.
    EXPECT_NEAR(spawn.y, map.Terrain->RoadSurfaceHeight(spawn.x, spawn.z) + 0.6, 0.01)
        << "just above the road";
    EXPECT_LT(map.Terrain->RoadClearance(spawn.x, spawn.z), 8.0) << "the spawn point is on a road";
    EXPECT_LE(std::fabs(spawn.x), 2248.0f);
    EXPECT_LE(std::fabs(spawn.z), 2248.0f);
}

TEST_P(GeneratedContent, WaterStandsInLakeBedsAwayFromTheRoads) {
    const MapBlueprint& map = Map();
    ASSERT_GE(map.WaterAreas.size(), 3u);
    for (const AreaBlueprint& water : map.WaterAreas) {
        // The water box is centred on its position, so its surface lies half its height above the
        // centre.
        const float top = water.Centre.y + water.Size.y * 0.5f;
        // The two loops sample a 3 by 3 grid: the corners, the middles of the sides and the
        // centre. An area 100 m wide centred at x = 200 is probed at 150, 200 and 250.
        for (float fx : {-0.5f, 0.0f, 0.5f}) {
            for (float fz : {-0.5f, 0.0f, 0.5f}) {
                const float x = water.Centre.x + fx * water.Size.x;
                const float z = water.Centre.z + fz * water.Size.z;
                EXPECT_LT(map.Terrain->TerrainHeight(x, z), top - 1.0)
                    << "ground under the water at " << x << ", " << z;
                EXPECT_GT(map.Terrain->RoadClearance(x, z), 30.0);
            }
        }
    }
    for (const RoadBlueprint& road : map.Roads) {
        for (const LaneBlueprint& lane : road.Lanes) {
            for (const AreaBlueprint& water : map.WaterAreas) {
                // The full width is used as the limit, not half of it: for water 60 m wide, a lane
                // must start more than 60 m from the centre, which leaves a margin beyond the
                // shore.
                EXPECT_GT(FlatDistance(lane.Start, water.Centre), water.Size.x) << road.Name;
            }
        }
    }
}

TEST_P(GeneratedContent, TaggedVolumesRampsAndFrozenProps) {
    test::TestWorld world;
    const MapBlueprint& map = Map();
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), map);
    const std::vector<SceneObject*> water = world.GetScene().FindWithTag("Water");
    const std::vector<SceneObject*> sand = world.GetScene().FindWithTag("Sand");
    EXPECT_EQ(water.size(), map.WaterAreas.size());
    EXPECT_EQ(sand.size(), map.SandAreas.size());
    EXPECT_GE(sand.size(), 3u);
    for (SceneObject* object : water) {
        EXPECT_EQ(object->Layer(), Layers::NameToLayer("Water"));
        ASSERT_NE(object->GetComponent<WorldVolume>(), nullptr);
        EXPECT_TRUE(object->GetComponent<WorldVolume>()->IsTrigger);
    }
    for (SceneObject* object : sand) {
        const Vector3 at = object->GetTransform().Position();
        const Vector3 size = object->GetComponent<WorldVolume>()->Size;
        // The ground is taken at the centre of the volume and must lie strictly between its bottom
        // and top, otherwise a wheel on the sand there would be outside the trigger.
        const double ground = map.Terrain->TerrainHeight(at.x, at.z);
        EXPECT_GT(ground, at.y - size.y * 0.5f) << "the sand volume holds the ground";
        EXPECT_LT(ground, at.y + size.y * 0.5f);
    }
    SceneObject* ramps = built.Root->FindChild("Ramps");
    ASSERT_NE(ramps, nullptr);
    EXPECT_GE(ramps->GetTransform().ChildCount(), 3);
    int jumps = 0;
    for (Transform* child : ramps->GetTransform().Children()) {
        const auto* shape = child->GetObject().GetComponent<WorldVolume>();
        ASSERT_NE(shape, nullptr);
        EXPECT_TRUE(shape->IsWedge);
        EXPECT_FALSE(shape->IsTrigger);
        // A prefix test: rfind starting at position 0 can match only at the beginning, so "Jump 2"
        // counts and "Big Jump" does not.
        jumps += child->GetObject().Name().rfind("Jump", 0) == 0 ? 1 : 0;
    }
    EXPECT_GT(jumps, 0);
    SceneObject* props = built.Root->FindChild("Props");
    ASSERT_NE(props, nullptr);
    EXPECT_GT(props->GetTransform().ChildCount(), 50);
    // Counted so that both a map without a wreck and one with several fail after the loop. A wreck
    // is recognised by its ResetExplosion component and leaves the loop before the PropInfo
    // checks.
    int wrecks = 0;
    for (Transform* child : props->GetTransform().Children()) {
        const Vector3 at = child->Position();
        EXPECT_NEAR(at.y, map.Terrain->TerrainHeight(at.x, at.z), 0.01);
        // The one burning wreck takes the place of the prop nearest the spawn point.
        if (child->GetObject().GetComponent<ResetExplosion>()) {
            ++wrecks;
            EXPECT_GE(FlatDistance(at, map.SpawnPosition), BurningWreck::kSpawnClearance);
            continue;
        }
        const auto* prop = child->GetObject().GetComponent<PropInfo>();
        ASSERT_NE(prop, nullptr);
        EXPECT_TRUE(prop->FrozenUntilHit);
        EXPECT_GT(prop->Mass, 0.0f);
    }
    EXPECT_EQ(wrecks, 1);
}

// Each TEST_P of the fixture runs twice, with map index 0 and then 1; another map would have to be
// added here to be covered.
INSTANTIATE_TEST_SUITE_P(BothMaps, GeneratedContent, ::testing::Values(0, 1));

TEST(MapGenerator, AMapThatDoesNotExistBuildsTheFirstWithAnError) {
    test::TestWorld world;
    // The map is generated directly and after the world exists, because the error is looked up in
    // that world's log. An index out of range falls back to map 0 and does not fail.
    const MapBlueprint map = MapGenerator::Generate(5, 1);
    EXPECT_EQ(map.MapIndex, 0);
    EXPECT_TRUE(world.LogContains("there is no map 5"));
}

}  // namespace
}  // namespace tr

namespace tr {
namespace {

TEST(MapSceneBuilder, TheWorldHasBothMapsWithOnlyTheFirstActive) {
    test::TestWorld world;
    const auto maps = MapSceneBuilder::BuildWorld(world.GetScene());
    ASSERT_NE(maps[0].Root, nullptr);
    ASSERT_NE(maps[1].Root, nullptr);
    EXPECT_EQ(maps[0].Root->Name(), "Map 0");
    EXPECT_EQ(maps[1].Root->Name(), "Map 1");
    EXPECT_TRUE(maps[0].Root->ActiveInHierarchy());
    EXPECT_FALSE(maps[1].Root->ActiveInHierarchy());
    EXPECT_TRUE(maps[0].NetworkValid);
    EXPECT_TRUE(maps[1].NetworkValid);
    EXPECT_NE(maps[0].SpawnPoint, maps[1].SpawnPoint);
    // Looked up while the first map is still the active one; the same kind of lookup is repeated
    // for the other group after the switch.
    EXPECT_EQ(world.GetScene().Find("missionsPrefabBig"), maps[0].MissionGroup);
    // The second map's group is inactive with its map; switching maps finds it.
    maps[0].Root->SetActive(false);
    // The first map is switched off before the second goes on, so the two are not active together
    // at any point of the test.
    maps[1].Root->SetActive(true);
    EXPECT_EQ(world.GetScene().Find("missionPrefabMega"), maps[1].MissionGroup);
    world.Step(2);
}

}  // namespace
}  // namespace tr

namespace tr {
namespace {

// Needs no members of its own; the parameter is the map index, passed straight to
// test::DefaultMap.
class GeneratedLooks : public ::testing::TestWithParam<int> {};

/// A mesh the renderer accepts and that has something to draw.
void ExpectDrawable(const std::shared_ptr<Mesh>& mesh, const char* group) {
    // A failed ASSERT leaves this helper, not the calling test, and keeps the lines below from
    // using a null mesh.
    ASSERT_NE(mesh, nullptr) << group;
    // Handed to Validate to receive the reason for a rejection, which is then printed with the
    // group's name.
    std::string problem;
    EXPECT_TRUE(mesh->Validate(&problem)) << group << ": " << problem;
    EXPECT_FALSE(mesh->indices.empty()) << group;
}

// Everything that is seen has meshes the renderer accepts, at every level of detail, and a
// material for every slot; the static scenery repeats across the map edges, and buildings stand
// clear of the roads.
TEST_P(GeneratedLooks, EveryPieceOfTheMapHasAValidMesh) {
    test::TestWorld world;
    const MapBlueprint& map = test::DefaultMap(GetParam());
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), map);
    for (const char* group : {"Terrain", "Roads", "Ramps", "Props", "Buildings", "Trees"}) {
        SceneObject* root = built.Root->FindChild(group);
        ASSERT_NE(root, nullptr) << group;
        const auto renderers = root->GetComponentsInChildren<MeshRenderer>();
        const auto instanced = root->GetComponentsInChildren<InstancedRenderer>();
        // A group may be drawn by plain renderers, by instanced ones or by both; it fails only
        // when it has neither.
        ASSERT_FALSE(renderers.empty() && instanced.empty()) << group;
        for (const MeshRenderer* renderer : renderers) {
            ExpectDrawable(renderer->GetMesh(), group);
            // The levels listed here come in addition to the full mesh. None may have more
            // submeshes than the full one, because the materials below are checked for the full
            // mesh's slots alone.
            for (const LodLevel& level : renderer->lodLevels) {
                ExpectDrawable(level.mesh, group);
                EXPECT_LE(level.mesh->SubmeshCount(), renderer->GetMesh()->SubmeshCount()) << group;
            }
            EXPECT_TRUE(renderer->repeatsAcrossWorldEdges) << group;
            // A slot whose material bears the name "Missing" counts as having none.
            for (int slot = 0; slot < renderer->GetMesh()->SubmeshCount(); ++slot)
                EXPECT_NE(renderer->MaterialForSlot(slot)->name, "Missing") << group;
        }
        for (const InstancedRenderer* renderer : instanced) {
            ExpectDrawable(renderer->GetMesh(), group);
            EXPECT_GT(renderer->InstanceCount(), 0) << group;
            EXPECT_TRUE(renderer->repeatsAcrossWorldEdges) << group;
            EXPECT_GT(renderer->maxDrawDistance, 0.0f) << group;
        }
    }
    // The ground: one tile per 256 m square, each thinning out over four levels.
    const auto tiles = built.Root->FindChild("Terrain")->GetComponentsInChildren<MeshRenderer>();
    EXPECT_EQ(tiles.size(), static_cast<std::size_t>(WorldTiles::Count()));
    // One less than the number of levels, since the finest level is the renderer's own mesh and
    // not an entry in the list.
    for (const MeshRenderer* tile : tiles)
        EXPECT_EQ(tile->lodLevels.size(), static_cast<std::size_t>(TerrainTiles::kLevels - 1));
    // Every tree is drawn once, in the tile it stands on.
    int trees = 0;
    // Instance counts are summed over the tiles. A tree left out or placed in two tiles would
    // shift the total away from the blueprint's count.
    for (const InstancedRenderer* set :
         built.Root->FindChild("Trees")->GetComponentsInChildren<InstancedRenderer>())
        trees += set->InstanceCount();
    EXPECT_EQ(trees, static_cast<int>(map.Trees.size()));
    // The minimum depends on the map: more than 500 buildings on map 0, but only more than 100 on
    // map 1.
    EXPECT_GT(map.Buildings.size(), GetParam() == 0 ? 500u : 100u);
    EXPECT_GT(map.Trees.size(), 500u);
    for (const BuildingBlueprint& building : map.Buildings)
        ASSERT_GE(map.Terrain->RoadClearance(building.Base.x, building.Base.z), 3.0);
    for (Transform* trigger : built.MissionGroup->GetTransform().Children())
        EXPECT_NE(trigger->GetObject().FindChild("LookObject")->GetComponent<MeshRenderer>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothMaps, GeneratedLooks, ::testing::Values(0, 1));

}  // namespace
}  // namespace tr

namespace tr {
namespace {

class RoadLooksCover : public ::testing::TestWithParam<int> {};

/// Whether the triangles of the full road tiles cover the ground point (x, z).
class RoadCover {
public:
    // Each triangle is filed under every cell that its bounding box touches, so a later query
    // needs to look in one cell only. Mesh positions are used as stored, without the tile's
    // transform, so the road meshes must be in map coordinates.
    explicit RoadCover(SceneObject& roads) {
        for (const MeshRenderer* tile : roads.GetComponentsInChildren<MeshRenderer>()) {
            const Mesh& mesh = *tile->GetMesh();
            // Three indices make one triangle. Writing the limit as i + 2 < size avoids the
            // unsigned wrap that size - 2 would give for an empty mesh.
            for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
                const Triangle t{mesh.positions[mesh.indices[i]], mesh.positions[mesh.indices[i + 1]],
                                 mesh.positions[mesh.indices[i + 2]]};
                const float x0 = std::min({t.a.x, t.b.x, t.c.x}), x1 = std::max({t.a.x, t.b.x, t.c.x});
                const float z0 = std::min({t.a.z, t.b.z, t.c.z}), z1 = std::max({t.a.z, t.b.z, t.c.z});
                // Both ends are included: a triangle reaching from x = 10 to 35 and z = 2 to 9 is
                // stored in the cells (0, 0), (1, 0) and (2, 0).
                for (int i0 = Cell(x0); i0 <= Cell(x1); ++i0)
                    for (int j0 = Cell(z0); j0 <= Cell(z1); ++j0)
                        cells_[{i0, j0}].push_back(t);
            }
        }
    }
    // Tests the point in plan view, ignoring height. A cell without triangles means that no
    // asphalt comes near the point.
    bool Covers(float x, float z) const {
        auto found = cells_.find({Cell(x), Cell(z)});
        if (found == cells_.end()) return false;
        for (const Triangle& t : found->second) {
            // Twice the signed area of the triangle seen from above. The sign depends on the
            // winding and cancels in the divisions below, so both windings work; a triangle that
            // is a mere line from above is skipped to avoid dividing by zero.
            const float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
            if (std::fabs(d) < 1e-6f) continue;
            // u and v are the weights of corners a and b, and c has the rest. With corners at (0,
            // 0), (4, 0) and (0, 4) in x and z, d is 16; the point (1, 1) gives u = 0.5 and v =
            // 0.25, whose sum is below 1, so it is covered.
            const float u = ((t.b.z - t.c.z) * (x - t.c.x) + (t.c.x - t.b.x) * (z - t.c.z)) / d;
            const float v = ((t.c.z - t.a.z) * (x - t.c.x) + (t.a.x - t.c.x) * (z - t.c.z)) / d;
            // The small tolerance lets a point exactly on the edge between two triangles count,
            // where rounding could otherwise put it outside both.
            if (u >= -1e-4f && v >= -1e-4f && u + v <= 1.0001f) return true;
        }
        return false;
    }

private:
    struct Triangle {
        Vector3 a, b, c;
    };
    // Cells are 16 m wide. The floor is needed for negative coordinates: -1 belongs to cell -1,
    // while a plain cast would cut it to 0 and merge the cells on both sides of the origin.
    static int Cell(float v) { return static_cast<int>(std::floor(v / 16.0f)); }
    // Keyed by the x and z cell. The triangles are stored as copies, so one that spans several
    // cells appears in each of them.
    std::map<std::pair<int, int>, std::vector<Triangle>> cells_;
};

// The drawn asphalt covers every road's surface, from a metre before its start to a metre past its
// end (where the road colliders reach), across tile borders and across the map edges (where the
// far side's copy takes over); and no road tile reaches across the map.
TEST_P(RoadLooksCover, TheAsphaltCoversEveryRoadWithoutGapsAtTilesOrEdges) {
    test::TestWorld world;
    const MapBlueprint& map = test::DefaultMap(GetParam());
    const MapSceneBuilder::BuiltMap built = MapSceneBuilder::Build(world.GetScene(), map);
    SceneObject& roads = *built.Root->FindChild("Roads");
    for (const MeshRenderer* tile : roads.GetComponentsInChildren<MeshRenderer>()) {
        const Vector3 size = tile->WorldBounds().Size();
        // A triangle joining a road's two ends on opposite sides of the map would stretch its
        // tile's bounds to about the map's width, far beyond three tiles.
        EXPECT_LT(std::max(size.x, size.z), static_cast<float>(WorldTiles::kTileSize) * 3.0f)
            << tile->GetObject().Name();
    }
    const RoadCover cover(roads);
    const float map2 = static_cast<float>(kWorldMapSize);
    int misses = 0, samples = 0;
    for (const RoadBlueprint& road : map.Roads) {
        // Intersection pieces and bends are left out, so the samples come from the remaining
        // roads.
        if (road.IntersectionID >= 0 || road.Kind == RoadKind::Bend) continue;
        const Vector3 start = RoadCentrePoint(road, 0.0f), end = RoadCentrePoint(road, 1.0f);
        const float length = Vector3::Distance(start, end) + 1.0f;
        // Gives steps of about 2 m: for a road 100 m from end to end, 101 / 2 + 2 is 52 steps. The
        // added 2 keeps the divisor above zero for very short roads.
        const int steps = static_cast<int>(length / 2.0f) + 2;
        for (int s = 0; s <= steps; ++s) {
            // From 0.9 m before the start to 0.9 m past the end, the ends running straight on.
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            const float along = -0.9f + t * (Vector3::Distance(start, end) + 1.8f);
            // Turns metres into a fraction of the road. For 100 m it runs from -0.009 to 1.009,
            // and values outside 0 to 1 mark the overhang past the ends. The lower limit of 0.01 m
            // prevents a division by zero.
            const float u = along / std::max(Vector3::Distance(start, end), 0.01f);
            const Vector3 a = RoadCentrePoint(road, std::clamp(u, 0.0f, 1.0f));
            // The direction comes from two centre points 0.01 of the road on either side. At an
            // end one of them is clamped to the end itself, so the difference is one-sided but
            // never zero for a road of some length.
            const Vector3 ahead = RoadCentrePoint(road, std::min(1.0f, std::clamp(u, 0.0f, 1.0f) + 0.01f)) -
                                  RoadCentrePoint(road, std::max(0.0f, std::clamp(u, 0.0f, 1.0f) - 0.01f));
            const Vector3 dir = Vector3{ahead.x, 0.0f, ahead.z}.Normalized();
            // Centre points exist only between the ends, so the overhang is added along the end's
            // direction: u = -0.009 on a 100 m road moves the point 0.9 m back from the start.
            const Vector3 centre = a + dir * (u < 0.0f   ? u * Vector3::Distance(start, end)
                                              : u > 1.0f ? (u - 1.0f) * Vector3::Distance(start, end)
                                                         : 0.0f);
            // The direction turned by a quarter in the ground plane: heading along +z, (0, 0, 1),
            // gives (1, 0, 0).
            const Vector3 right{dir.z, 0.0f, -dir.x};
            // Three tracks across the road, the outer two 0.3 m inside the edges so that rounding
            // at the border does not count. A half width of 5 m gives -4.7, 0 and 4.7.
            for (float offset : {-road.HalfWidth + 0.3f, 0.0f, road.HalfWidth - 0.3f}) {
                const Vector3 p = centre + right * offset;
                // A point past a map edge is covered by its own tile or by the far side's copy.
                const float wx = static_cast<float>(WrapWorldCoordinate(p.x)),
                            wz = static_cast<float>(WrapWorldCoordinate(p.z));
                bool covered = cover.Covers(p.x, p.z) || cover.Covers(wx, wz);
                // Tries the wrapped point shifted by a whole map in each direction, which finds
                // asphalt that a tile draws past the edge for a road on the far side.
                for (float dx : {-map2, 0.0f, map2})
                    for (float dz : {-map2, 0.0f, map2})
                        covered = covered || cover.Covers(wx + dx, wz + dz);
                ++samples;
                // The sixth miss ends the test, so one broken tile does not flood the output with
                // failures.
                if (!covered) {
                    ++misses;
                    ADD_FAILURE() << road.Name << " uncovered at " << p.x << ", " << p.z;
                    if (misses > 5) return;
                }
            }
        }
    }
    // Guards against passing for lack of work: with few or no roads left after the filter there
    // would be no misses either.
    EXPECT_GT(samples, 1000);
}

INSTANTIATE_TEST_SUITE_P(BothMaps, RoadLooksCover, ::testing::Values(0, 1));

}  // namespace
}  // namespace tr
