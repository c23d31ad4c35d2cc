/*
 * Turns a map blueprint into scene objects with colliders, looks and gameplay components. Build
 * puts them all under one root, so a whole map can be switched on or off there: first roads and
 * terrain, then areas, ramps, props, buildings and trees, then missions and the spawn point, and
 * last a check of the lane network. Mission courses are not built along with the map; each is kept
 * as a recipe on its trigger. BuildWorld does this for each map and leaves only map 0 active.
 */
#include "content/world/MapSceneBuilder.h"

#include <string>

#include "content/world/BuildingLooks.h"
#include "content/world/BurningWreck.h"
#include "content/world/MapColliders.h"
#include "content/world/MapGenerator.h"
#include "content/world/MapMeshes.h"
#include "content/world/PropInfo.h"
#include "content/world/RoadLooks.h"
#include "content/world/RoadSurfaceMesh.h"
#include "content/world/TreeLooks.h"
#include "content/world/WorldVolume.h"
#include "missions/CheckpointTrail.h"
#include "missions/MissionTrigger.h"
#include "platform/core/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Layers.h"
#include "rider/UnfreezeManager.h"
#include "rider/UnfreezeOnCollision.h"
#include "traffic/LaneBezierHandler.h"
#include "traffic/LaneNetworkValidator.h"

namespace tr {

namespace {

Quaternion Heading(float degrees) { return Quaternion::Euler(0.0f, degrees, 0.0f); }

// The WorldVolume and the trigger box get the same size, so code that asks the volume and code
// that waits for a physics contact agree on where the area ends. Change both together.
SceneObject& MakeVolume(Scene& scene, const std::string& name, Transform* parent, const AreaBlueprint& area,
                        const char* tag, int layer) {
    SceneObject& object = scene.Create(name, parent);
    object.GetTransform().SetPositionAndRotation(area.Centre, Heading(area.HeadingDegrees));
    object.SetTag(tag);
    // A negative layer leaves the object on its default one; sand passes -1 on purpose and is told
    // apart by its tag alone.
    if (layer >= 0) object.SetLayer(layer);
    object.AddComponent<WorldVolume>().Size = area.Size;
    MapColliders::AddBox(object, area.Size, true);
    return object;
}

// Serves the map's own ramps and jumps as well as those of mission courses. `Base` is the middle
// of the low edge, where the wedge mesh has its origin.
SceneObject& MakeRamp(Scene& scene, const std::string& name, Transform* parent, const RampBlueprint& ramp) {
    SceneObject& object = scene.Create(name, parent);
    object.GetTransform().SetPositionAndRotation(ramp.Base, Heading(ramp.HeadingDegrees));
    auto& volume = object.AddComponent<WorldVolume>();
    volume.Size = {ramp.Width, ramp.Height, ramp.Length};
    // A ramp is solid, unlike the water, sand, mission and checkpoint volumes, and the wedge flag
    // tells that its box is filled only below the slope.
    volume.IsTrigger = false;
    volume.IsWedge = true;
    MapColliders::AddWedge(object, ramp.Width, ramp.Height, ramp.Length);
    MapMeshes::AddRamp(object, ramp);
    return object;
}

// Makes the prop with its body and look but without freezing it; AddFrozenProps adds that for
// roadside props, while course obstacles stay as made here.
SceneObject& MakeProp(Scene& scene, const std::string& name, Transform* parent, const PropBlueprint& prop) {
    SceneObject& object = scene.Create(name, parent);
    object.GetTransform().SetPositionAndRotation(prop.Position, Heading(prop.HeadingDegrees));
    auto& info = object.AddComponent<PropInfo>();
    info.Kind = prop.Kind;
    info.Mass = prop.Mass;
    MapColliders::AddProp(object, prop.Kind, prop.Mass);
    MapMeshes::AddProp(object, prop.Kind);
    return object;
}

/// The index of the roadside prop nearest the spawn point but at least `clearance` metres from
/// it, or -1 when the map has none.
int PropNearSpawn(const MapBlueprint& map, float clearance) {
    int best = -1;
    float bestDistance = 0.0f;
    for (std::size_t i = 0; i < map.Props.size(); ++i) {
        const float d = (map.Props[i].Position - map.SpawnPosition).Magnitude();
        // The test on `best` lets the first far enough prop in, since `bestDistance` still holds 0
        // then. With a clearance of 30 and distances 10, 50 and 40, the first is skipped, the
        // second taken and the third replaces it. On a tie the earlier prop stays.
        if (d < clearance || (best >= 0 && d >= bestDistance)) continue;
        best = static_cast<int>(i);
        bestDistance = d;
    }
    return best;
}

/// The roadside props: each frozen where it stands until the player's vehicle hits it, under the
/// map's one manager, which shows them once they are frozen. The prop nearest the spawn point
/// makes way for a burning wreck.
void AddFrozenProps(Scene& scene, const MapBlueprint& map, Transform* root) {
    SceneObject& props = scene.Create("Props", root);
    // When no prop is far enough away this is -1, which matches no index below, so the map simply
    // gets no wreck.
    const int wreck = PropNearSpawn(map, BurningWreck::kSpawnClearance);
    for (std::size_t i = 0; i < map.Props.size(); ++i) {
        const std::string name = "Prop " + std::to_string(i);
        SceneObject& prop =
            static_cast<int>(i) == wreck
                ? BurningWreck::Make(scene, name, &props.GetTransform(), map.Props[i].Position,
                                     Heading(map.Props[i].HeadingDegrees))
                : MakeProp(scene, name, &props.GetTransform(), map.Props[i]);
        // note: after the body and the renderer, which it finds when it is created.
        prop.AddComponent<UnfreezeOnCollision>();
    }
    // Added after the loop, when the props already stand under the manager's object.
    props.AddComponent<UnfreezeManager>();
}

}  // namespace

// Any index other than 1 gets the group name of map 0.
const char* MapSceneBuilder::MissionGroupName(int mapIndex) {
    return mapIndex == 1 ? "missionPrefabMega" : "missionsPrefabBig";
}

// Works in two passes: the first creates the objects and curves of the roads and lanes, the second
// links the lanes. Roads and lanes keep their blueprint index, because the joint lanes refer to
// them by those numbers; leaving one out would shift the links after it.
MapTrafficData MapSceneBuilder::BuildNetwork(Scene& scene, const MapBlueprint& map, Transform* parent) {
    MapTrafficData network;
    // Sized in full before the loop, so the `road` and `lane` references taken below stay valid
    // while the entries are filled.
    network.RoadData.resize(map.Roads.size());
    network.RoadCount = static_cast<int>(map.Roads.size());
    const int roadLayer = Layers::NameToLayer("Road");
    for (std::size_t r = 0; r < map.Roads.size(); ++r) {
        const RoadBlueprint& source = map.Roads[r];
        Road& road = network.RoadData[r];
        SceneObject& roadObject = scene.Create(source.Name, parent);
        if (roadLayer >= 0) roadObject.SetLayer(roadLayer);
        road.RoadObj = &roadObject;
        road.IntersectionID = source.IntersectionID;
        road.Lanes.resize(source.Lanes.size());
        road.LaneCount = static_cast<int>(source.Lanes.size());
        for (std::size_t l = 0; l < source.Lanes.size(); ++l) {
            const LaneBlueprint& blueprint = source.Lanes[l];
            // The end and the control points are children of the start point, yet are placed with
            // SetPosition, so the blueprint's world coordinates are used as they are. Moving a
            // start point later takes its whole curve along.
            SceneObject& start = scene.Create("Lane " + std::to_string(l), &roadObject.GetTransform());
            start.GetTransform().SetPosition(blueprint.Start);
            SceneObject& end = scene.Create("End", &start.GetTransform());
            end.GetTransform().SetPosition(blueprint.End);
            auto& curve = start.AddComponent<LaneBezierHandler>();
            curve.IsStartPoint = true;
            curve.EndPoint = &end;
            // A road with an ID of 0 or more belongs to an intersection; a negative one marks an
            // ordinary stretch of road.
            curve.IsIntersection = source.IntersectionID >= 0;
            curve.WaitForClearIntersection = blueprint.WaitForClearIntersection;
            curve.DontWaitForThisLane = blueprint.DontWaitForThisLane;
            for (int k = 0; k < blueprint.ControlCount; ++k) {
                SceneObject& control = scene.Create("Bezier " + std::to_string(k), &start.GetTransform());
                control.GetTransform().SetPosition(blueprint.Controls[static_cast<std::size_t>(k)]);
                curve.BezierPoints.emplace_back(&control);
            }
            // The bake has to follow the end point and the control points, since the stored curve
            // is worked out from them. Points moved after this need another bake.
            curve.BakeStoredCurveData(LaneBezierHandler::kTrafficAccuracy);
            Lane& lane = road.Lanes[l];
            lane.StartLane = &start;
            lane.EndLane = &end;
            lane.Bezier = &curve;
            lane.RoadID = static_cast<int>(r);
            lane.WaitForClearIntersection = blueprint.WaitForClearIntersection;
            lane.DontWaitForThisLane = blueprint.DontWaitForThisLane;
            // The lane keeps its links as road and lane numbers; the pass below turns the same
            // links into object references for the curve.
            lane.JointLanes = blueprint.JointLanes;
            lane.JointLaneCount = static_cast<int>(blueprint.JointLanes.size());
        }
    }
    // The authoring links: each curve lists the start points of the lanes that continue it.
    for (Road& road : network.RoadData) {
        // This needs a pass of its own because a lane may continue into a road with a higher
        // index, whose start points do not exist until the first loop has ended.
        for (Lane& lane : road.Lanes) {
            for (const JointLaneData& joint : lane.JointLanes) {
                const std::size_t jr = static_cast<std::size_t>(joint.RoadID);
                const std::size_t jl = static_cast<std::size_t>(joint.LaneID);
                // A link to a road or lane that does not exist is left out. Negative numbers fail
                // here too: -1 cast to an unsigned type becomes the largest value. The lane's own
                // `JointLanes` list still holds such a link.
                if (jr < network.RoadData.size() && jl < network.RoadData[jr].Lanes.size())
                    lane.Bezier->JointLanes.push_back(network.RoadData[jr].Lanes[jl].StartLane);
            }
        }
    }
    return network;
}

// Returns a template whose `build` function fills a root object when it is run; nothing is added
// to the scene here.
Recipe MapSceneBuilder::CourseRecipe(const MissionPointBlueprint& point) {
    Recipe recipe;
    recipe.name = point.Name + " Course";
    // Copied, then captured by value: the recipe stays on the trigger after the blueprint is gone,
    // as BuildWorld's blueprint lives for one pass of its loop. A captured reference would dangle.
    const CourseBlueprint course = point.Course;
    recipe.build = [course](SceneObject& root) {
        Scene& scene = root.GetScene();
        SceneObject& spawn = scene.Create("SpawnPoint", &root.GetTransform());
        spawn.GetTransform().SetPositionAndRotation(course.SpawnPosition,
                                                    Heading(course.SpawnHeadingDegrees));
        std::vector<SceneObject*> gates;
        for (std::size_t c = 0; c < course.Checkpoints.size(); ++c) {
            const CheckpointBlueprint& gate = course.Checkpoints[c];
            // Names count from 1 while the index counts from 0, so `gates[0]` is "Checkpoint 1".
            SceneObject& object = scene.Create("Checkpoint " + std::to_string(c + 1), &root.GetTransform());
            object.GetTransform().SetPositionAndRotation(gate.Position, Heading(gate.HeadingDegrees));
            object.AddComponent<WorldVolume>().Size = gate.Size;
            MapColliders::AddBox(object, gate.Size, true);
            MapMeshes::AddCheckpointGate(object, gate.Size.x);
            object.AddComponent<CheckpointTrail>();
            gates.push_back(&object);
        }
        // Linking waits until all gates exist, as each needs the one after it. With three gates, 1
        // points to 2 and 2 to 3, the last keeps its default, and only the first starts active. A
        // course without checkpoints skips both loops.
        for (std::size_t c = 0; c < gates.size(); ++c) {
            if (c + 1 < gates.size())
                gates[c]->GetComponent<CheckpointTrail>()->nextCheckpoint = gates[c + 1];
            if (c > 0) gates[c]->SetActive(false);
        }
        SceneObject& obstacles = scene.Create("Obstacles", &root.GetTransform());
        for (std::size_t i = 0; i < course.Obstacles.size(); ++i)
            MakeProp(scene, "Obstacle " + std::to_string(i), &obstacles.GetTransform(), course.Obstacles[i]);
        for (std::size_t i = 0; i < course.Ramps.size(); ++i)
            MakeRamp(scene, "Ramp " + std::to_string(i), &obstacles.GetTransform(), course.Ramps[i]);
    };
    return recipe;
}

namespace {

/// The roads with their lane network, pavement colliders and meshes, and the terrain.
void AddRoadsAndTerrain(Scene& scene, const MapBlueprint& map, Transform* root,
                        MapSceneBuilder::BuiltMap& built) {
    SceneObject& roads = scene.Create("Roads", root);
    // The network comes first because it creates the road objects that the colliders below are
    // given. They are collected in blueprint order, so entry r belongs to `map.Roads[r]`.
    built.Network = MapSceneBuilder::BuildNetwork(scene, map, &roads.GetTransform());
    std::vector<SceneObject*> roadObjects;
    for (const Road& road : built.Network.RoadData)
        roadObjects.push_back(road.RoadObj.Get());
    const RoadSurfaceMesh surface(map);
    MapColliders::AddRoadSurface(surface, roadObjects);
    // The road looks go on the shared parent as merged meshes, so the single road objects carry no
    // renderer from here.
    RoadLooks::AddMerged(map, roads);
    SceneObject& ground = scene.Create("Terrain", root);
    // The order matters: the collider step creates the chunk objects under `ground`, and the mesh
    // step then puts its tiles on them.
    MapColliders::AddTerrain(scene, *map.Terrain, &ground.GetTransform());
    MapMeshes::AddTerrain(*map.Terrain, ground);
}

/// Water and sand volumes, ramps and jumps, and the loose props.
void AddAreasRampsAndProps(Scene& scene, const MapBlueprint& map, Transform* root) {
    SceneObject& water = scene.Create("Water", root);
    for (std::size_t i = 0; i < map.WaterAreas.size(); ++i) {
        // Water gets both a tag and a layer, so it can be found by either; if the layer lookup
        // gives a negative number, MakeVolume skips it.
        SceneObject& lake = MakeVolume(scene, "Water " + std::to_string(i), &water.GetTransform(),
                                       map.WaterAreas[i], "Water", Layers::NameToLayer("Water"));
        MapMeshes::AddWater(lake, map.WaterAreas[i]);
    }
    SceneObject& sand = scene.Create("Sand", root);
    for (std::size_t i = 0; i < map.SandAreas.size(); ++i)
        MakeVolume(scene, "Sand " + std::to_string(i), &sand.GetTransform(), map.SandAreas[i], "Sand", -1);
    SceneObject& ramps = scene.Create("Ramps", root);
    // Ramps and jumps share one running number, so a ramp followed by a jump gives "Ramp 0" and
    // "Jump 1".
    for (std::size_t i = 0; i < map.Ramps.size(); ++i)
        MakeRamp(scene, (map.Ramps[i].IsJump ? "Jump " : "Ramp ") + std::to_string(i), &ramps.GetTransform(),
                 map.Ramps[i]);
    AddFrozenProps(scene, map, root);
}

void AddBuildingsAndTrees(Scene& scene, const MapBlueprint& map, Transform* root) {
    SceneObject& buildings = scene.Create("Buildings", root);
    for (std::size_t i = 0; i < map.Buildings.size(); ++i) {
        const BuildingBlueprint& blueprint = map.Buildings[i];
        SceneObject& building = scene.Create("Building " + std::to_string(i), &buildings.GetTransform());
        building.GetTransform().SetPositionAndRotation(blueprint.Base, Heading(blueprint.HeadingDegrees));
        building.GetTransform().SetLocalScale(blueprint.Size);
        // note: the collider is a unit box scaled with the object, lifted to stand on the base.
        MapColliders::AddBox(building, Vector3::One(), false);
        // The centre is in unscaled units, and the object's scale applies to it: for a building 30
        // m high, 0.5 becomes 15 m, so the box spans 0 to 30 m above the base.
        building.GetComponent<BoxCollider>()->SetCenter({0.0f, 0.5f, 0.0f});
    }
    // The visible walls are merged under the parent, which leaves the single building objects as
    // colliders. Moving one of them would not move what is drawn.
    BuildingLooks::AddMerged(map, buildings);
    SceneObject& trees = scene.Create("Trees", root);
    for (std::size_t i = 0; i < map.Trees.size(); ++i) {
        SceneObject& tree = scene.Create("Tree " + std::to_string(i), &trees.GetTransform());
        tree.GetTransform().SetPosition(map.Trees[i].Base);
        tree.GetTransform().SetLocalScale(Vector3::One() * map.Trees[i].Scale);
        MapColliders::AddBox(tree, {0.5f, 2.0f, 0.5f}, false);
        // Half the box's height of 2, so it stands on the base. The tree's scale applies as well:
        // at 1.5 the box is 0.75 m wide and 3 m high. It covers a narrow trunk, so a vehicle can
        // pass under the crown.
        tree.GetComponent<BoxCollider>()->SetCenter({0.0f, 1.0f, 0.0f});
    }
    // As with the buildings, the looks are added for all trees at once from the blueprint and not
    // per tree object.
    TreeLooks::AddInstanced(map, trees);
}

/// One mission trigger with its values, its course template, its marker and the optional ring.
void AddMissionTrigger(Scene& scene, const MissionPointBlueprint& point, const std::string& name,
                       Transform* group) {
    SceneObject& trigger = scene.Create(name, group);
    trigger.GetTransform().SetPositionAndRotation(point.Position, Heading(point.HeadingDegrees));
    trigger.AddComponent<WorldVolume>().Size = point.TriggerSize;
    MapColliders::AddBox(trigger, point.TriggerSize, true);
    auto& info = trigger.AddComponent<MissionTrigger>();
    // Stored as a plain number, so reordering MissionKind changes what a trigger means, and the
    // marker colours with it.
    info.missionType = static_cast<int>(point.Kind);
    info.speedKph = point.SpeedKph;
    info.seconds = point.Seconds;
    info.checkpoints = point.Checkpoints;
    info.driftScore = point.DriftScore;
    info.moneyMission = point.MoneyMission;
    info.missionName = point.Name;
    // A speed check has no course to spawn, so its recipe keeps the default. For the other kinds
    // it is only stored here, and the gates and obstacles appear once it is built.
    if (point.Kind != MissionKind::SpeedCheck) info.prefabToSpawn = MapSceneBuilder::CourseRecipe(point);
    SceneObject& look = scene.Create("LookObject", &trigger.GetTransform());
    // Both offsets are measured from the trigger's centre: the marker floats 2.5 m above it and
    // the ring lies 1.9 m below. A change in how high the trigger is placed moves both.
    look.GetTransform().SetLocalPosition({0.0f, 2.5f, 0.0f});
    SceneObject* ring = nullptr;
    if (point.HasRing) {
        ring = &scene.Create("checkPoint", &trigger.GetTransform());
        ring->GetTransform().SetLocalPosition({0.0f, -1.9f, 0.0f});
    }
    MapMeshes::AddMissionMarker(look, ring, point.Kind);
}

}  // namespace

// Returns handles to the root, mission group, spawn point and network, which spare callers a
// search by name.
MapSceneBuilder::BuiltMap MapSceneBuilder::Build(Scene& scene, const MapBlueprint& map) {
    BuiltMap built;
    SceneObject& root = scene.Create("Map " + std::to_string(map.MapIndex));
    built.Root = &root;
    Transform* rootTransform = &root.GetTransform();
    AddRoadsAndTerrain(scene, map, rootTransform, built);
    AddAreasRampsAndProps(scene, map, rootTransform);
    AddBuildingsAndTrees(scene, map, rootTransform);

    SceneObject& group = scene.Create(MissionGroupName(map.MapIndex), rootTransform);
    built.MissionGroup = &group;
    for (std::size_t i = 0; i < map.MissionPoints.size(); ++i)
        AddMissionTrigger(scene, map.MissionPoints[i], "Mission " + std::to_string(i), &group.GetTransform());

    SceneObject& spawn = scene.Create("Spawn Point", rootTransform);
    spawn.GetTransform().SetPositionAndRotation(map.SpawnPosition, Heading(map.SpawnHeadingDegrees));
    built.SpawnPoint = &spawn;

    // The check needs the finished network, so it runs after the roads are built. Its result is
    // only recorded: a map that fails is still returned whole, and it is up to the caller to look
    // at `NetworkValid`.
    built.NetworkValid = LaneNetworkValidator::ValidateOnLoad(built.Network, map.MapIndex);
    return built;
}

// Builds the maps one after the other from their default seeds. Map 1 is built in full before it
// is switched off, so choosing it later means activating its root, not generating it again.
std::array<MapSceneBuilder::BuiltMap, 2> MapSceneBuilder::BuildWorld(Scene& scene) {
    std::array<BuiltMap, 2> maps;
    for (int m = 0; m < MapGenerator::kMapCount; ++m) {
        const MapBlueprint blueprint = MapGenerator::Generate(m, MapGenerator::DefaultSeed(m));
        maps[static_cast<std::size_t>(m)] = Build(scene, blueprint);
        // why: the maps share the ground round the origin; an active second map would lay its
        // colliders over the first.
        if (m > 0) maps[static_cast<std::size_t>(m)].Root->SetActive(false);
    }
    return maps;
}

}  // namespace tr
