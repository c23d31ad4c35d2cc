/*
 * Draws a mock UI panel by filling a draw list by hand, without widgets. Awake paints a small
 * checker image, OnEnable registers the list with the renderer, and Update moves the slider and
 * rebuilds the whole list each frame. Commands draw in the order they are added, so the panel
 * background goes in first.
 */
#include "content/demo/DemoOverlay.h"

#include <cmath>

#include "content/demo/DemoScene.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"

namespace tr {
namespace {
// 0xAABBGGRR
constexpr std::uint32_t kPanel = 0xB0302018u;
constexpr std::uint32_t kYellow = 0xFF00FFFFu;
constexpr std::uint32_t kButton = 0xFF2F7F2Fu;
constexpr std::uint32_t kTrack = 0xFF505050u;
constexpr std::uint32_t kKnob = 0xFFF0F0F0u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
}  // namespace

void DemoOverlay::Awake() {
    checker_ = std::make_shared<Image>(16, 16);
    checker_->name = "Demo checker";
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = checker_->At(x, y);
            // Cells are 4 by 4 pixels: x = 5, y = 2 gives 1 + 0 = 1, a light one; x = 5, y = 6
            // gives 2, a dark one.
            const bool dark = ((x / 4) + (y / 4)) % 2 == 0;
            p[0] = dark ? 40 : 230;
            p[1] = dark ? 90 : 230;
            p[2] = dark ? 200 : 230;
            p[3] = 255;
        }
    }
    checker_->Touch();
}

void DemoOverlay::OnEnable() {
    // The renderer calls this lambda later and it captures this, so OnDisable must remove it by
    // its token before the overlay goes away.
    sourceToken_ = Renderer::AddUiSource([this]() -> const UiDrawList* { return &list_; });
    Rebuild();
}

void DemoOverlay::OnDisable() {
    Renderer::RemoveUiSource(sourceToken_);
    sourceToken_ = 0;
}

void DemoOverlay::Update() {
    sliderValue_ = 0.5f + 0.5f * std::sin(Time::GameTime() * 0.8f);
    Rebuild();
}

void DemoOverlay::AddRect(float x, float y, float w, float h, std::uint32_t rgba, const Image* texture,
                          bool clip) {
    // Indices are absolute within the shared vertex array: the second rectangle has base 4, so its
    // two triangles are 4, 5, 6 and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(list_.vertices.size());
    list_.vertices.push_back({x, y, 0.0f, 0.0f, rgba});
    list_.vertices.push_back({x, y + h, 0.0f, 1.0f, rgba});
    list_.vertices.push_back({x + w, y + h, 1.0f, 1.0f, rgba});
    list_.vertices.push_back({x + w, y, 1.0f, 0.0f, rgba});
    UiDrawCommand command;
    command.texture = texture;
    command.firstIndex = static_cast<std::uint32_t>(list_.indices.size());
    command.indexCount = 6;
    if (clip) {
        command.clip = true;
        command.clipX = static_cast<int>(x);
        command.clipY = static_cast<int>(y);
        command.clipWidth = static_cast<int>(w * 0.5f);  // shows the left half only
        command.clipHeight = static_cast<int>(h);
    }
    list_.indices.insert(list_.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    list_.commands.push_back(command);
}

void DemoOverlay::Rebuild() {
    list_.Clear();
    // note: laid out at the reference size; the renderer scales it to the window.
    list_.targetWidth = 1280;
    list_.targetHeight = 720;
    AddRect(12, 470, 384, 238, kPanel);
    AddRect(DemoScene::kTitleX, DemoScene::kTitleY, DemoScene::kTitleWidth, DemoScene::kTitleHeight, kYellow);
    AddRect(24, 600, 160, 44, kButton);
    AddRect(24, 560, 300, 8, kTrack);
    // Subtracting half the knob's width of 20 centres it on the value: at 0.5 it starts at 164, so
    // its centre is at 174, the middle of the track from 24 to 324.
    AddRect(24 + 300 * sliderValue_ - 10, 550, 20, 28, kKnob);
    AddRect(24, 484, 64, 64, kWhite, checker_.get());
    AddRect(104, 484, 128, 64, kWhite, checker_.get(), true);
}

}  // namespace tr
