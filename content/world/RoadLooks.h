#pragma once

#include <memory>
#include <vector>

#include "content/world/MapBlueprint.h"
#include "platform/render/LodLevel.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/SceneObject.h"

namespace tr {

/// The roads as seen, merged tile by tile: the asphalt of every road and junction; on the streets
/// and avenues of the towns and the city, pavements with kerbs, rounded at the junctions' corners,
/// stop lines and (on the streets) zebra crossings; markings that read at speed (a double yellow
/// centre line, dashed lane lines, solid edge lines on the open roads); and street lights along
/// the city's roads, drawn instanced. Only the looks: the road colliders and lanes are untouched.
class RoadLooks {
public:
    /// Pavement width beside a city road (the kerb stone included), metres; the kerb stone's width
    /// and its height over the asphalt.
    static constexpr float kPavementWidth = 3.0f;
    static constexpr float kKerbWidth = 0.25f;
    static constexpr float kKerbHeight = 0.09f;
    /// The street lights' spacing along a road, metres, and how far they are drawn.
    static constexpr float kLightSpacing = 32.0f;
    static constexpr float kLightDrawDistance = 700.0f;

    /// Whether a road of this kind has pavements (the city's and the towns' own roads).
    static bool HasPavements(RoadKind kind) { return kind == RoadKind::Street || kind == RoadKind::Avenue; }

    /// The one material the road tiles are drawn with (their colours are in the vertices).
    static const std::shared_ptr<Material>& Surface();

    /// Adds one renderer per tile with road under `roadsRoot` ("Tile x,z"), with a far level
    /// without markings and kerbs, and the street lights ("Lights x,z").
    static void AddMerged(const MapBlueprint& map, SceneObject& roadsRoot);
};

}  // namespace tr
