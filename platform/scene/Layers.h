#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tr {

/// The 32 named layers. Layer 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water",
/// 5 "UI", 8 "Player", 9 "Bike", 10 "Road", 11 "AI", 12 "DynamicAI"; content may name the rest.
class Layers {
public:
    static constexpr int kCount = 32;

    /// Layer index of a name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    /// Name of a layer, or "" for an unnamed or out-of-range index.
    static const std::string& LayerToName(int layer);
    /// Names a layer (content code, before the scene is built). False for an out-of-range index.
    static bool SetLayerName(int layer, std::string name);
    /// Bit mask of the named layers; unknown names are skipped.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    /// Back to the built-in names.
    static void ResetNames();
};

/// Bit set of layers, as the raycasts and cameras take it.
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

}  // namespace tr
