#pragma once

#include <string>

#include "platform/core/Color.h"

namespace tr {

/// The look every page of both scenes shares: colours, font sizes, sizes of the recurring shapes
/// and the atlas sprites they use. Restyling the game means editing this record alone.
struct PageStyle {
    // --- colours ---
    /// Full-screen backgrounds of the menu pages, and the dimming behind overlays.
    Color backdrop{0.05f, 0.07f, 0.11f, 1.0f};
    Color dim{0.0f, 0.0f, 0.0f, 0.62f};
    /// Framed boxes and their edge.
    Color panel{0.11f, 0.13f, 0.18f, 0.96f};
    Color panelEdge{0.30f, 0.34f, 0.42f, 1.0f};
    /// Text, and the yellow of titles and amounts.
    Color text = Color::White();
    Color mutedText{0.72f, 0.75f, 0.80f, 1.0f};
    Color accent{1.0f, 0.82f, 0.12f, 1.0f};
    /// Buttons by role: the main choice, a neutral one, a confirming one, a leaving one.
    Color primary{0.16f, 0.44f, 0.86f, 1.0f};
    Color neutral{0.27f, 0.30f, 0.36f, 1.0f};
    Color confirm{0.19f, 0.60f, 0.30f, 1.0f};
    Color danger{0.72f, 0.22f, 0.20f, 1.0f};
    /// Round HUD buttons over the world, and the touch-control pads.
    Color hud{0.08f, 0.10f, 0.14f, 0.55f};
    Color hudEdge{1.0f, 1.0f, 1.0f, 0.75f};
    /// Empty cross-promotion picture slots.
    Color pictureSlot{0.16f, 0.18f, 0.24f, 0.9f};

    // --- text sizes, UI units ---
    int titleSize = 60;
    int headingSize = 40;
    int bodySize = 28;
    int buttonTextSize = 30;
    int smallSize = 22;

    // --- shapes, UI units (720 tall) ---
    float buttonWidth = 340.0f;
    float buttonHeight = 76.0f;
    /// Gap between neighbouring buttons and inside boxes.
    float spacing = 20.0f;
    /// Distance of page content from the screen edges.
    float margin = 28.0f;
    /// Room kept free at the top of pages that show the banner advert.
    float bannerRoom = 64.0f;
    float hudButtonSize = 96.0f;

    // --- atlas sprites ---
    std::string buttonSprite = "Button";
    std::string panelSprite = "Panel";
    std::string frameSprite = "Frame";
    std::string plainSprite = "White";
    std::string roundSprite = "Circle";
    std::string ringSprite = "Ring";
    std::string knobSprite = "Knob";
    std::string gradientSprite = "Gradient";
};

/// The game's page style.
const PageStyle& GamePageStyle();

}  // namespace tr
