// The traffic soak: map 1 with 300 vehicles for ten minutes of game time (or the seconds given as
// the first argument) while the player's stand-in rides the lanes, checking as it goes that
//   - the population stays 300 (vehicles, records and the manager's count agree),
//   - no two moving vehicles on one lane, on roads and junctions alike, near the player or far from
//     it, come closer than the gap they keep while moving,
//   - no placed vehicle near the player sits below the road surface,
// and at the end that no vehicle has been stuck for good, except at a dead end.
// Prints the figures and exits non-zero when a check failed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "TrafficBenchKit.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

namespace tr::bench {
namespace {

/// Two moving vehicles on one lane closer than this count as a fault, metres: the 15 m gap less
/// the 7.5 m a vehicle covers while braking from full speed, less a frame of travel. Every lane,
/// a junction's paths included, lets a vehicle in only with its first gap free.
constexpr float kMinMovingGap = 7.0f;
/// A vehicle that has not advanced for this long counts as stuck for good, seconds.
constexpr float kStuckSeconds = 180.0f;

struct Figures {
    int frames = 0;
    int populationFaults = 0;
    int gapFaults = 0;
    /// Of those, pairs with a vehicle placed on the road near the player (modes 0 to 2).
    int visibleGapFaults = 0;
    int belowRoad = 0;
    int stuck = 0;
    int stuckAtDeadEnds = 0;
    float closestMovingGap = 1e9f;
    int lanesChanged = 0;
};

void CheckLanes(TrafficLaneManager& traffic, Figures& figures) {
    int records = 0;
    for (Road& road : traffic.ActiveMapTrafficData()->RoadData) {
        for (Lane& lane : road.Lanes) {
            records += static_cast<int>(lane.ActiveAIVehicles.size());
            const float length = TrafficLaneManager::LaneLength(lane);
            for (std::size_t a = 0; a < lane.ActiveAIVehicles.size(); ++a) {
                const AIVehicleLaneData& u = lane.ActiveAIVehicles[a];
                for (std::size_t b = a + 1; b < lane.ActiveAIVehicles.size(); ++b) {
                    const AIVehicleLaneData& w = lane.ActiveAIVehicles[b];
                    if (u.VehicleSpeed <= 0.0f || w.VehicleSpeed <= 0.0f) continue;
                    const float metres = std::fabs(u.VehicleProgress - w.VehicleProgress) * length;
                    figures.closestMovingGap = std::min(figures.closestMovingGap, metres);
                    if (metres >= kMinMovingGap) continue;
                    ++figures.gapFaults;
                    if (u.CalculationMode <= 2 || w.CalculationMode <= 2) ++figures.visibleGapFaults;
                    if (figures.gapFaults <= 5)
                        std::printf(
                            "  close pair on road %d (junction %d): %.1f m, progress %.3f/%.3f, speed "
                            "%.2f/%.2f, modes %d/%d\n",
                            lane.RoadID, road.IntersectionID, metres, u.VehicleProgress, w.VehicleProgress,
                            u.VehicleSpeed, w.VehicleSpeed, u.CalculationMode, w.CalculationMode);
                }
            }
        }
    }
    if (records != 300 || traffic.TotalAIVehicles != 300 || traffic.CarObjects.size() != 300u)
        ++figures.populationFaults;
}

void CheckSurface(TrafficLaneManager& traffic, Figures& figures) {
    for (Road& road : traffic.ActiveMapTrafficData()->RoadData) {
        for (Lane& lane : road.Lanes) {
            for (const AIVehicleLaneData& record : lane.ActiveAIVehicles) {
                if (record.CalculationMode > 2) continue;
                const CarData& car = traffic.CarObjects[static_cast<std::size_t>(record.VehicleID)];
                if (!car.IsOnRoad || !car.VehicleObj) continue;
                const Vector3 at = car.VehicleObj->GetTransform().Position();
                const auto ground =
                    Physics::Raycast(at + Vector3{0, 20, 0}, Vector3::Down(), 60.0f, traffic.RoadLayer);
                if (ground && at.y < ground->point.y - 0.3f) ++figures.belowRoad;
            }
        }
    }
}

}  // namespace
}  // namespace tr::bench

int main(int argc, char** argv) {
    using namespace tr;
    using namespace tr::bench;
    Log::SetPrintThreshold(LogSeverity::Error);
    const float seconds = argc > 1 ? std::strtof(argv[1], nullptr) : 600.0f;
    MapTraffic map(300);
    const float dt = 1.0f / 60.0f;
    const int frames = static_cast<int>(seconds / dt);
    Figures figures;
    struct Progress {
        JointLaneData lane;
        float progress = -1.0f;
        float still = 0.0f;
    };
    std::unordered_map<int, Progress> last;
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) {
        map.engine.Tick(dt);
        ++figures.frames;
        if (frame % 10 == 0) CheckLanes(*map.traffic, figures);
        if (frame % 30 == 0) CheckSurface(*map.traffic, figures);
        if (frame % 60 != 0) continue;
        MapTrafficData& network = *map.traffic->ActiveMapTrafficData();
        for (int r = 0; r < network.RoadCount; ++r) {
            for (int l = 0; l < network.RoadData[static_cast<std::size_t>(r)].LaneCount; ++l) {
                for (const AIVehicleLaneData& record : map.traffic->GetLane({r, l}).ActiveAIVehicles) {
                    Progress& seen = last[record.VehicleID];
                    const bool moved = seen.lane.RoadID != r || seen.lane.LaneID != l ||
                                       seen.progress != record.VehicleProgress;
                    if (seen.lane.RoadID != r || seen.lane.LaneID != l) ++figures.lanesChanged;
                    seen.still = moved ? 0.0f : seen.still + 1.0f;
                    seen.lane = {r, l};
                    seen.progress = record.VehicleProgress;
                }
            }
        }
    }
    for (const auto& [id, seen] : last) {
        if (seen.still < kStuckSeconds) continue;
        if (map.traffic->GetLane(seen.lane).JointLaneCount == 0)
            ++figures.stuckAtDeadEnds;
        else
            ++figures.stuck;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::array<int, 4> modes = map.traffic->ModeCounts();
    std::printf("traffic soak: %.0f s of game time on map 1 in %.1f s; %d vehicles, modes %d/%d/%d/%d\n",
                seconds, wall, map.traffic->TotalAIVehicles, modes[0], modes[1], modes[2], modes[3]);
    std::printf("  lane changes %d; closest moving pair %.1f m; traffic %.3f ms a frame\n",
                figures.lanesChanged, figures.closestMovingGap, map.timer->seconds / figures.frames * 1e3);
    std::printf(
        "  faults: population %d, gap %d (%d near the player), below road %d; stuck %d (at dead ends %d)\n",
        figures.populationFaults, figures.gapFaults, figures.visibleGapFaults, figures.belowRoad,
        figures.stuck, figures.stuckAtDeadEnds);
    if (figures.gapFaults == 0)
        std::printf("  no two vehicles closer than the moving gap (%.1f m)\n", kMinMovingGap);
    const bool ok = figures.populationFaults == 0 && figures.gapFaults == 0 && figures.belowRoad == 0 &&
                    figures.stuck == 0;
    std::printf("traffic soak: %s\n", ok ? "passed" : "FAILED");
    return ok ? 0 : 1;
}
