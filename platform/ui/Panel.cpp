/*
 * Computes the region a panel clips to and anchors against: its own rectangle, the root's, or one
 * derived from the window.
 */
#include "platform/ui/Panel.h"

#include "platform/core/Screen.h"
#include "platform/ui/UiRoot.h"

namespace tr {

UiRect Panel::ClipRect() const {
    if (clipping_) return UiRectNow();
    if (const UiRoot* root = Root()) return root->AnchorRect();
    const float height = static_cast<float>(UiRoot::kDefaultReferenceHeight);
    // Keeps the window's aspect: 1920 by 1080 gives 16/9 of the height.
    const float width = height * static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height());
    return {-width * 0.5f, -height * 0.5f, width * 0.5f, height * 0.5f};
}

Vector2 Panel::ClipSize() const {
    const UiRect rect = ClipRect();
    return {rect.Width(), rect.Height()};
}

}  // namespace tr
