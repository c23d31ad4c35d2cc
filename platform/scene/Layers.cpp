/*
 * Maps 32 layer indices to names and back through one process-wide table, filled with the built-in
 * names on first use and shared by lookups, renames and mask building.
 */
#include "platform/scene/Layers.h"

namespace tr {
namespace {

std::array<std::string, Layers::kCount> BuiltInNames() {
    std::array<std::string, Layers::kCount> names;
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    names[8] = "Player";
    names[9] = "Bike";
    names[10] = "Road";
    names[11] = "AI";
    names[12] = "DynamicAI";
    return names;
}

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = BuiltInNames();
    return names;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so without this check an empty name would match the first
    // of them, layer 3 in the built-in table.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i) {
        // If two layers share a name, the lower index wins.
        if (names[i] == name) return i;
    }
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string kEmpty;
    if (layer < 0 || layer >= kCount) return kEmpty;
    return Names()[layer];
}

bool Layers::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kCount) return false;
    Names()[layer] = std::move(name);
    return true;
}

std::uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (auto name : names) {
        int layer = NameToLayer(name);
        // "Default" and "UI" give 1 | 32 = 33.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

void Layers::ResetNames() { Names() = BuiltInNames(); }

}  // namespace tr
