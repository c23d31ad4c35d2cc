#pragma once

#include "platform/core/Color.h"

namespace tr {

/// How distance fog thickens.
enum class FogMode { Linear, Exponential, ExponentialSquared };

/// The scene-wide look: ambient light, distance fog and the sky gradient. One record is current;
/// scenes set it when they are built.
struct RenderSettings {
    /// Light that reaches every lit surface regardless of its facing.
    Color ambientColor{0.35f, 0.37f, 0.42f, 1.0f};

    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.62f, 0.70f, 0.78f, 1.0f};
    /// Linear fog: no fog nearer than start, full fog at end (metres).
    float fogStartDistance = 50.0f;
    float fogEndDistance = 400.0f;
    /// Exponential fog density, per metre.
    float fogDensity = 0.01f;

    /// Sky gradient: straight up, at the horizon, straight down.
    Color skyTopColor{0.16f, 0.36f, 0.70f, 1.0f};
    Color skyHorizonColor{0.66f, 0.78f, 0.90f, 1.0f};
    Color skyBottomColor{0.30f, 0.30f, 0.32f, 1.0f};
    /// Shapes the blend from horizon to top: 1 linear, higher keeps the horizon colour lower.
    float skyExponent = 1.5f;

    /// The sun's disc and glow, drawn where the main light comes from; size 0 hides them
    /// (1 is a disc of about two degrees).
    float sunSize = 1.0f;
    Color sunColor{1.0f, 0.94f, 0.80f, 1.0f};
    /// Share of the sky the drifting clouds cover: 0 clear .. 1 overcast.
    float cloudCoverage = 0.0f;
    Color cloudColor{1.0f, 1.0f, 1.0f, 1.0f};
    /// How fast the clouds drift, metres per second at their height.
    float cloudSpeed = 8.0f;

    /// The graphics tier's share of every draw distance (the fog, the far plane, the layers' and
    /// the renderers' own limits), 0..1: the lowest tier sees less far.
    float drawDistanceScale = 1.0f;
    /// Renderers marked as details (loose props, contact shadows) are drawn.
    bool drawDetails = true;
    /// Factor on every camera's pixel budget for a cheaper level of detail (1: the camera's own).
    float lodErrorScale = 1.0f;

    /// The current record (mutable: scenes and components change it).
    static RenderSettings& Current();
    /// The look as drawn: the fog pulled in by `drawDistanceScale` (a scale outside 0.05..1 counts
    /// as its nearest end).
    RenderSettings Drawn() const;
    /// Fog amount 0..1 at a distance, as the shaders compute it.
    float FogFactor(float distance) const;
    /// Distance past which the fog hides a surface fully (it would show as pure fog colour, so
    /// the renderer leaves it out), metres; infinity without fog.
    float FogHiddenDistance() const;
};

}  // namespace tr
