/*
 * Folds the world's state into one 64-bit number, value by value, so that two runs can be compared
 * by a single field. OfWorld starts a fresh hash and feeds it the scene index, frame count and
 * game time, then the bodies, the traffic and the player. The Add overloads turn each value into
 * bytes and mix them into hash_. The result depends on the order of the calls as well as the
 * values, so moving a call changes every later hash.
 */
#include "content/report/WorldHash.h"

#include <fmt/format.h>

#include <bit>

#include "core/SaveDataManager.h"
#include "missions/MissionManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/StateReport.h"
#include "riding/FuelManager.h"
#include "riding/VehicleManager.h"
#include "traffic/TrafficLaneManager.h"

namespace tr {
namespace {

void AddVector(WorldHash& hash, const Vector3& v) {
    hash.Add(v.x);
    hash.Add(v.y);
    hash.Add(v.z);
}

void AddBodies(WorldHash& hash, const Scene& scene) {
    // note: the scene's own order, which is the order the objects were made in: the same every run.
    const std::vector<Rigidbody*> bodies = scene.FindObjectsOfType<Rigidbody>();
    // The count goes in before the bodies, so the hash also covers how many there are.
    hash.Add(static_cast<std::uint64_t>(bodies.size()));
    for (const Rigidbody* body : bodies) {
        hash.Add(body->GetObject().Name());
        AddVector(hash, body->Position());
        const Quaternion rotation = body->Rotation();
        hash.Add(rotation.x);
        hash.Add(rotation.y);
        hash.Add(rotation.z);
        hash.Add(rotation.w);
        AddVector(hash, body->Velocity());
        AddVector(hash, body->AngularVelocity());
        // The casts here and below choose the integer overload. A bool or an int converts equally
        // well to std::uint64_t and to float, so without a cast the call would be ambiguous and
        // not compile.
        hash.Add(static_cast<std::uint64_t>(body->IsKinematic()));
    }
}

void AddTraffic(WorldHash& hash) {
    const TrafficLaneManager* traffic = TrafficLaneManager::Instance.Get();
    if (!traffic) return;
    hash.Add(static_cast<std::uint64_t>(traffic->TotalAIVehicles));
    for (const MapTrafficData& map : traffic->TrafficData) {
        for (const Road& road : map.RoadData) {
            for (const Lane& lane : road.Lanes) {
                // Each lane's count marks where its records begin, so a vehicle moving from one
                // lane to the next changes the hash: counts of 2 and 0 differ from 1 and 1. An
                // empty lane still adds its 0.
                hash.Add(static_cast<std::uint64_t>(lane.ActiveAIVehicles.size()));
                for (const AIVehicleLaneData& record : lane.ActiveAIVehicles) {
                    hash.Add(static_cast<std::uint64_t>(record.VehicleID));
                    hash.Add(record.VehicleProgress);
                    hash.Add(record.VehicleSpeed);
                    hash.Add(static_cast<std::uint64_t>(record.CalculationMode));
                    hash.Add(static_cast<std::uint64_t>(record.LastBlockageReason));
                }
            }
        }
    }
    for (const CarData& car : traffic->CarObjects) {
        hash.Add(static_cast<std::uint64_t>(car.IsOnRoad));
        hash.Add(car.Speed);
    }
}

void AddPlayer(WorldHash& hash) {
    // A manager that is absent adds nothing here, not even a zero.
    if (const VehicleManager* vehicles = VehicleManager::Instance.Get())
        hash.Add(static_cast<std::uint64_t>(vehicles->ActiveVehicleId));
    if (const FuelManager* fuel = FuelManager::Instance.Get()) hash.Add(fuel->RemainingFuel);
    // Going through 32 bits first stops sign extension: -5 is added as 0x00000000fffffffb.
    if (const SaveDataManager* save = SaveDataManager::Instance.Get())
        hash.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(save->PlayerAnalytics.PlayerMoney)));
    if (const MissionManager* missions = MissionManager::Instance.Get()) {
        hash.Add(static_cast<std::uint64_t>(missions->State()));
        hash.Add(static_cast<std::uint64_t>(missions->inMission));
        hash.Add(missions->totalTime);
        hash.Add(static_cast<std::uint64_t>(missions->_currentCheckpoint));
        hash.Add(static_cast<std::uint64_t>(missions->totalMissionsCompleted));
        hash.Add(missions->currentDriftScore);
    }
}

}  // namespace

void WorldHash::Add(std::uint64_t value) {
    // Takes the value's bytes lowest first by shifting, so the result does not depend on the
    // machine's byte order. For 0x0102 it mixes in 0x02, then 0x01, then six zero bytes, and each
    // zero byte still changes the hash through the multiplication.
    for (int i = 0; i < 8; ++i) {
        hash_ ^= (value >> (8 * i)) & 0xffu;
        hash_ *= 0x100000001b3ull;
    }
}

// The float's 32-bit pattern is widened and hashed as eight bytes, so 1.0f goes in as 0x3f800000.
void WorldHash::Add(float value) {
    // note: -0 and 0 are the same state.
    Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value == 0.0f ? 0.0f : value)));
}

void WorldHash::Add(std::string_view text) {
    // The length comes first so that neighbouring strings can't run together: "ab" then "c"
    // differs from "a" then "bc".
    Add(static_cast<std::uint64_t>(text.size()));
    for (const char c : text) {
        hash_ ^= static_cast<unsigned char>(c);
        hash_ *= 0x100000001b3ull;
    }
}

std::uint64_t WorldHash::OfWorld() {
    WorldHash hash;
    Engine* engine = Engine::Instance();
    // Without an engine the result is the untouched starting value of hash_, not zero.
    if (!engine) return hash.Value();
    hash.Add(static_cast<std::uint64_t>(SceneManager::GetActiveSceneIndex()));
    hash.Add(static_cast<std::uint64_t>(Time::FrameCount()));
    hash.Add(static_cast<std::uint64_t>(std::bit_cast<std::uint64_t>(Time::GameTimePrecise())));
    AddBodies(hash, engine->GetScene());
    AddTraffic(hash);
    AddPlayer(hash);
    return hash.Value();
}

// Pads with zeros to a fixed width, so 255 becomes "00000000000000ff". Text also keeps all 64 bits
// in JSON readers that hold numbers as doubles.
std::string WorldHash::Hex(std::uint64_t value) { return fmt::format("{:016x}", value); }

void AddWorldHashField() {
    StateReport::SetField("world_hash",
                          [] { return StateReport::Json(WorldHash::Hex(WorldHash::OfWorld())); });
}

}  // namespace tr
