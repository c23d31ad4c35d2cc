#pragma once

#include <memory>

#include "platform/core/Image.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiDrawList.h"

namespace tr {

/// The demo's UI layer: a panel with a title bar, a button, a slider with a moving knob and a
/// textured swatch, drawn as a UI draw list after the 3D scene. It proves the renderer's UI path
/// (blending, textures, clipping) while the widget toolkit grows.
class DemoOverlay : public Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    const UiDrawList& DrawList() const { return list_; }

private:
    void Rebuild();
    void AddRect(float x, float y, float w, float h, std::uint32_t rgba, const Image* texture = nullptr,
                 bool clip = false);

    UiDrawList list_;
    std::shared_ptr<Image> checker_;
    int sourceToken_ = 0;
    float sliderValue_ = 0.5f;
};

}  // namespace tr
