// The siren ride: the police Street Hornet on map 1 among its 300 traffic vehicles, siren on,
// ridden along the roads by a small route follower (throttle to 20 m/s, steering towards a point
// ahead on the lanes). For every traffic vehicle that comes within 30 m ahead of the bike on its
// lane or a lane beside it, the run notes whether it had moved over by then; it also counts
// vehicles knocked off the road, rider crashes and pairs of placed vehicles that touch.
// Prints the figures and exits non-zero when a vehicle did not make way or anything collided.
// `bench/siren_ride [seconds] [picture.png|-] [off]` (default 120 s; `off` rides with the siren
// off, for comparison): with a picture path the ride is
// drawn (under a display, e.g. Xvfb) from behind and above the bike, and the first frame in which
// a vehicle 10 to 45 m ahead has moved over is written there.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "TrafficBenchKit.h"
#include "content/vehicles/PlayerVehicleCatalog.h"
#include "content/vehicles/PlayerVehicleRiding.h"
#include "content/world/MapLook.h"
#include "content/world/WorldConstants.h"
#include "core/SaveDataManager.h"
#include "platform/backend/sdl/GlRenderer.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Image.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/PngFile.h"
#include "platform/scene/Recipe.h"
#include "riding/BikeControl.h"
#include "riding/VehicleManager.h"

namespace tr::bench {
namespace {

/// Rides the bike along the lanes: the lane it is on, the first joint lane at each lane's end.
class RouteFollower : public Component {
public:
    TrafficLaneManager* traffic = nullptr;
    BikeControl* bike = nullptr;
    Rigidbody* body = nullptr;
    JointLaneData at{0, 0};
    float progress = 0.0f;
    /// Cruising speed, m/s.
    float cruise = 20.0f;

    void Update() override {
        const Vector3 position = body->Position();
        Track(position);
        const Vector3 target = PointAhead(std::max(10.0f, body->Velocity().Magnitude() * 0.8f));
        const Vector3 to = target - position;
        const float error =
            Mathf::DeltaAngle(Mathf::Heading(bike->GetTransform().Forward()), Mathf::Heading(to));
        const float speed = body->Velocity().Magnitude();
        bike->InputOverride = RidingInputs{Mathf::Clamp((cruise - speed) / 4.0f, -1.0f, 1.0f), 0.0f,
                                           Mathf::Clamp(error / 20.0f, -1.0f, 1.0f), 0.0f, 0.0f};
    }

private:
    /// Advances the progress on the route to the point nearest the bike.
    void Track(const Vector3& position) {
        for (int step = 0; step < 50; ++step) {
            Lane& lane = traffic->GetLane(at);
            const float length = std::max(1.0f, TrafficLaneManager::LaneLength(lane));
            const float next = progress + 0.5f / length;
            if (next >= 1.0f) {
                if (lane.JointLaneCount <= 0) return;
                const float here = (lane.Bezier->GetPosition(1.0f, true) - position).SqrMagnitude();
                const Lane& following = traffic->GetLane(lane.JointLanes.front());
                if ((following.Bezier->GetPosition(0.02f, true) - position).SqrMagnitude() > here) return;
                at = lane.JointLanes.front();
                progress = 0.0f;
                continue;
            }
            const float now = (lane.Bezier->GetPosition(progress, true) - position).SqrMagnitude();
            if ((lane.Bezier->GetPosition(next, true) - position).SqrMagnitude() > now) return;
            progress = next;
        }
    }
    Vector3 PointAhead(float metres) {
        JointLaneData lane = at;
        float t = progress;
        for (int hop = 0; hop < 8; ++hop) {
            Lane& now = traffic->GetLane(lane);
            const float length = std::max(1.0f, TrafficLaneManager::LaneLength(now));
            const float left = (1.0f - t) * length;
            if (metres <= left || now.JointLaneCount <= 0)
                return now.Bezier->GetPosition(std::min(1.0f, t + metres / length), true);
            metres -= left;
            lane = now.JointLanes.front();
            t = 0.0f;
        }
        return traffic->GetLane(lane).Bezier->GetPosition(t, true);
    }
};

struct Figures {
    int met = 0;
    int madeWay = 0;
    int knockedOff = 0;
    /// Within the 150 m of the near modes, where vehicles have collisions; and farther out.
    int touchingPairs = 0;
    int farTouchingPairs = 0;
    int crashes = 0;
    float metres = 0.0f;
};

/// What the run knows of one traffic vehicle it met ahead.
struct Meeting {
    bool madeWay = false;
    bool settled = false;
};

/// Notes each vehicle once it is within 30 m ahead of the bike on its lane or a lane beside it
/// (off the junctions), and whether it has moved over by the time the bike is alongside it (2 m
/// ahead) or it leaves that stretch.
void Meet(TrafficLaneManager& traffic, const Transform& bike, std::map<int, Meeting>& met, Figures& figures) {
    const Vector3 forward = Vector3{bike.Forward().x, 0.0f, bike.Forward().z}.Normalized();
    const Vector3 right = SirenCorridor::RightOf(forward);
    for (Road& road : traffic.ActiveMapTrafficData()->RoadData) {
        const bool junction = road.IntersectionID >= 0;
        for (Lane& lane : road.Lanes) {
            for (const AIVehicleLaneData& record : lane.ActiveAIVehicles) {
                const CarData& car = traffic.CarObjects[static_cast<std::size_t>(record.VehicleID)];
                const Vector3 offset = car.VehicleObj->GetTransform().Position() - bike.Position();
                const float ahead = Vector3::Dot(offset, forward);
                const float aside = Vector3::Dot(offset, right);
                const Vector3 heading = car.VehicleObj->GetTransform().Forward();
                const bool along = std::fabs(Vector3::Dot(Vector3{heading.x, 0.0f, heading.z}.Normalized(),
                                                          forward)) >= 0.7f;
                const bool inStretch = !junction && record.CalculationMode <= 1 && along && ahead >= 2.0f &&
                                       ahead <= 30.0f && std::fabs(aside) <= 4.5f;
                auto found = met.find(record.VehicleID);
                if (found == met.end()) {
                    if (!inStretch) continue;
                    found = met.emplace(record.VehicleID, Meeting{}).first;
                    ++figures.met;
                }
                Meeting& meeting = found->second;
                if (meeting.settled) continue;
                if (std::fabs(car.SirenShift) > 0.0f) {
                    meeting.madeWay = meeting.settled = true;
                    ++figures.madeWay;
                } else if (!inStretch) {
                    meeting.settled = true;
                    std::printf(
                        "  did not make way: vehicle %d, left the stretch %.0f m ahead, %.1f m aside, mode "
                        "%d%s\n",
                        record.VehicleID, ahead, aside, record.CalculationMode,
                        junction ? ", on a junction" : "");
                }
            }
        }
    }
}

/// Where vehicle `id` is: its road (and whether a junction), lane, progress, speed and blockage.
std::string Where(TrafficLaneManager& traffic, int id) {
    const MapTrafficData& network = *traffic.ActiveMapTrafficData();
    for (int r = 0; r < network.RoadCount; ++r) {
        const Road& road = network.RoadData[static_cast<std::size_t>(r)];
        for (int l = 0; l < road.LaneCount; ++l) {
            for (const AIVehicleLaneData& u : road.Lanes[static_cast<std::size_t>(l)].ActiveAIVehicles) {
                if (u.VehicleID != id) continue;
                char text[160];
                std::snprintf(text, sizeof text, "road %d%s lane %d at %.3f, speed %.2f, blocked %d, mode %d",
                              r, road.IntersectionID >= 0 ? " (junction)" : "", l,
                              static_cast<double>(u.VehicleProgress), static_cast<double>(u.VehicleSpeed),
                              static_cast<int>(u.LastBlockageReason), u.CalculationMode);
                return text;
            }
        }
    }
    return "nowhere";
}

/// Placed vehicles whose boxes (length along their heading) come within 0.1 m of each other,
/// counted as near or far from `bike` by the near modes' 150 m.
void TouchingPairs(TrafficLaneManager& traffic, const Vector3& bike, Figures& figures) {
    const std::size_t count = traffic.CarObjects.size();
    for (std::size_t a = 0; a < count; ++a) {
        const Transform& ta = traffic.CarObjects[a].VehicleObj->GetTransform();
        if (ta.Position().y < -1000.0f) continue;
        for (std::size_t b = a + 1; b < count; ++b) {
            const Transform& tb = traffic.CarObjects[b].VehicleObj->GetTransform();
            const Vector3 d = tb.Position() - ta.Position();
            if (d.SqrMagnitude() > 400.0f) continue;
            // Conservative: circles of half the width round both ends' centres would be finer; a
            // box test along a's axes with b's half extents added covers lane-aligned pairs.
            const float along = std::fabs(Vector3::Dot(d, ta.Forward()));
            const float across = std::fabs(Vector3::Dot(d, ta.Right()));
            const float halfWidths = traffic.CarObjects[a].HalfWidth + traffic.CarObjects[b].HalfWidth;
            if (across < halfWidths + 0.1f && along < 4.0f) {
                const bool near = (ta.Position() - bike).SqrMagnitude() < 150.0f * 150.0f;
                ++(near ? figures.touchingPairs : figures.farTouchingPairs);
                const CarData& ca = traffic.CarObjects[a];
                const CarData& cb = traffic.CarObjects[b];
                std::printf(
                    "  touching (%s): vehicles %zu and %zu, %.1f m along, %.1f m across, shifts %.2f / %.2f; "
                    "%s / %s\n",
                    near ? "near" : "far", a, b, static_cast<double>(along), static_cast<double>(across),
                    static_cast<double>(ca.SirenShift), static_cast<double>(cb.SirenShift),
                    Where(traffic, static_cast<int>(a)).c_str(), Where(traffic, static_cast<int>(b)).c_str());
            }
        }
    }
}

/// Vehicles placed near the bike, 10 to 45 m ahead of it, that have moved most of the way over.
int MovedOverAhead(TrafficLaneManager& traffic, const Transform& bike) {
    int count = 0;
    for (const CarData& car : traffic.CarObjects) {
        const Vector3 offset = car.VehicleObj->GetTransform().Position() - bike.Position();
        const float ahead = Vector3::Dot(offset, bike.Forward());
        if (ahead > 10.0f && ahead < 45.0f && std::fabs(Vector3::Dot(offset, bike.Right())) < 8.0f &&
            std::fabs(car.SirenShift) >= 0.5f)
            ++count;
    }
    return count;
}

/// The drawn ride: a hidden window, map 1's look, a sun and a camera that follows the bike.
struct Picture {
    std::unique_ptr<SdlBackend> backend;
    Transform* camera = nullptr;

    bool Open(Engine& engine, Scene& world) {
        SdlBackendOptions options;
        options.width = 1280;
        options.height = 720;
        options.vsync = false;
        options.hidden = true;
        options.resizable = false;
        std::string error;
        backend = SdlBackend::Create(options, &error);
        if (!backend) {
            std::printf("siren ride: no display (%s)\n", error.c_str());
            return false;
        }
        engine.SetBackend(backend.get());
        backend->GetRenderer().CollectOptions().wrapMapSize = static_cast<float>(kWorldMapSize);
        ApplyMapLook(1);
        SceneObject& sun = world.Create("Sun");
        sun.GetTransform().SetRotation(Quaternion::Euler(48.0f, -30.0f, 0.0f));
        sun.AddComponent<DirectionalLight>();
        SceneObject& object = world.Create("Main Camera");
        Camera& lens = object.AddComponent<Camera>();
        lens.farClipPlane = 3000.0f;
        lens.clear = CameraClear::Sky;
        camera = &object.GetTransform();
        return true;
    }
    void Follow(const Transform& bike) {
        const Vector3 forward = Vector3{bike.Forward().x, 0.0f, bike.Forward().z}.Normalized();
        camera->SetPosition(bike.Position() - forward * 10.0f + Vector3{0.0f, 11.0f, 0.0f});
        camera->LookAt(bike.Position() + forward * 30.0f);
    }
    bool Write(const std::string& path) {
        Image image;
        return backend->GetRenderer().ReadPixels(image) && PngFile::Write(path, image);
    }
};

int Run(float seconds, const char* picturePath, bool siren) {
    MapTraffic scene(300, 1);
    scene.rider->SetEnabled(false);
    Scene& world = scene.engine.GetScene();
    SaveDataManager& save = world.Create("Save").AddComponent<SaveDataManager>();
    save.PlayerAnalytics.selectedPoliceVersion = true;

    auto bank = std::make_shared<SoundBank>();
    const Lane& first = scene.traffic->GetLane(scene.rider->at);
    const Vector3 start = first.Bezier->GetPosition(0.05f, true) + Vector3{0.0f, 0.6f, 0.0f};
    const Quaternion facing = first.Bezier->GetDirection(0.05f);
    VehicleData data;
    for (const PlayerVehicleEntry& entry : PlayerVehicleCatalog::Build(bank)) {
        if (entry.key != "Bike_StreetHornet") continue;
        SceneObject& root = Instantiate(entry.recipe, start, facing);
        data = PlayerVehicleRiding::Attach(entry, root, *bank);
    }
    SceneObject& managerObject = world.Create("VehicleManager");
    managerObject.SetActive(false);
    auto& vehicles = managerObject.AddComponent<VehicleManager>();
    vehicles.Vehicles.push_back(data);
    managerObject.SetActive(true);
    SceneObject& bikeObject = *data.Container;
    scene.traffic->SetActiveVehicle(&bikeObject.GetTransform());
    BikeControl& bike = *bikeObject.GetComponentInChildren<BikeControl>();
    auto& follower = world.Create("Route").AddComponent<RouteFollower>();
    follower.traffic = scene.traffic;
    follower.bike = &bike;
    follower.body = bikeObject.GetComponent<Rigidbody>();
    follower.at = scene.rider->at;
    follower.progress = 0.05f;
    Picture picture;
    if (picturePath && !picture.Open(scene.engine, world)) return EXIT_FAILURE;
    scene.engine.Tick(1.0f / 60.0f);
    if (siren) vehicles.ChangeSirenType(1);  // Stinger
    std::printf("siren ride: map 1, %d traffic vehicles, %s, siren %d, %.0f s\n",
                scene.traffic->TotalAIVehicles, data.BikeName.c_str(), vehicles.GetActiveVehicleSirenType(),
                static_cast<double>(seconds));

    Figures figures;
    std::map<int, Meeting> met;
    std::set<int> knocked;
    Vector3 last = bikeObject.GetTransform().Position();
    bool wasCrashed = false;
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int f = 0; f < frames; ++f) {
        if (picture.camera) picture.Follow(bikeObject.GetTransform());
        scene.engine.Tick(1.0f / 60.0f);
        if (picture.camera && MovedOverAhead(*scene.traffic, bikeObject.GetTransform()) >= 1) {
            const bool written = picture.Write(picturePath);
            std::printf("siren ride: picture at %.2f s %s %s\n", f / 60.0,
                        written ? "written to" : "NOT written to", picturePath);
            picture.camera = nullptr;
        }
        const Vector3 now = bikeObject.GetTransform().Position();
        figures.metres += (now - last).Magnitude();
        last = now;
        Meet(*scene.traffic, bikeObject.GetTransform(), met, figures);
        for (std::size_t i = 0; i < scene.traffic->CarObjects.size(); ++i)
            if (!scene.traffic->CarObjects[i].IsOnRoad && knocked.insert(static_cast<int>(i)).second)
                ++figures.knockedOff;
        if (f % 10 == 0) TouchingPairs(*scene.traffic, bikeObject.GetTransform().Position(), figures);
        const bool crashed = bike.Crashed;
        figures.crashes += crashed && !wasCrashed ? 1 : 0;
        wasCrashed = crashed;
        if (f % 600 == 0)
            std::printf("  %5.1f s: %.0f m ridden, %.1f m/s, met %d, made way %d\n", f / 60.0, figures.metres,
                        static_cast<double>(follower.body->Velocity().Magnitude()), figures.met,
                        figures.madeWay);
    }
    std::printf(
        "siren ride: %.0f m ridden; vehicles met ahead %d, made way %d; knocked off %d; touching pairs (a "
        "check every 10 frames) within 150 m %d, farther %d; rider crashes %d\n",
        static_cast<double>(figures.metres), figures.met, figures.madeWay, figures.knockedOff,
        figures.touchingPairs, figures.farTouchingPairs, figures.crashes);
    // note: without the siren nothing need make way; the run then counts collisions only. Far pairs
    // (collisions off, out of the corridor's reach) are reported apart.
    const bool ok = (!siren || (figures.met > 0 && figures.madeWay == figures.met)) &&
                    figures.knockedOff == 0 && figures.touchingPairs == 0 && figures.crashes == 0;
    std::printf("siren ride: %s\n", ok ? "PASS" : "FAIL");
    return ok ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace tr::bench

int main(int argc, char** argv) {
    tr::Log::SetPrintThreshold(tr::LogSeverity::Error);
    const float seconds = argc > 1 ? std::strtof(argv[1], nullptr) : 120.0f;
    const char* picture = argc > 2 && std::string(argv[2]) != "-" ? argv[2] : nullptr;
    const bool siren = !(argc > 3 && std::string(argv[3]) == "off");
    return tr::bench::Run(seconds > 0.0f ? seconds : 120.0f, picture, siren);
}
