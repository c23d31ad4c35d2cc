#include "content/report/ButtonSurvey.h"

#include <cmath>
#include <string>

#include "content/pages/ButtonOperation.h"
#include "content/pages/PageName.h"
#include "menus/ButtonHandler.h"
#include "platform/core/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/sdk/AdsServices.h"
#include "platform/sdk/LocalAdsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiTexture.h"

namespace tr {
namespace {

using Json = nlohmann::json;

/// Pixels to two decimals, so that the text does not carry float noise.
double Round(float value) { return std::round(static_cast<double>(value) * 100.0) / 100.0; }

Json Rect(float x, float y, float width, float height) {
    return Json::array({Round(x), Round(y), Round(width), Round(height)});
}

/// Whether the widget shows anything: not faded out, not empty, a picture slot with its picture.
bool Visible(const Widget& widget, const UiRect& pixels) {
    if (widget.FinalAlpha() <= 0.0f || pixels.Width() < 1.0f || pixels.Height() < 1.0f) return false;
    if (const auto* picture = dynamic_cast<const UiTexture*>(&widget)) return picture->GetImage() != nullptr;
    return true;
}

/// The name of what a tap on the button does.
std::string ActionOf(const Button& button) {
    if (const auto* handler = button.GetObject().GetComponent<ButtonHandler>())
        return ToString(handler->ButtonActionType);
    if (const auto* operation = button.GetObject().GetComponent<ButtonOperation>()) return operation->name;
    return "Button(" + button.GetObject().Name() + ")";
}

void AddAdvertClose(Json& buttons) {
    const auto* sdk = dynamic_cast<const LocalAdsSdk*>(AdsServices::Ads().get());
    if (!sdk) return;
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    const LocalAdsView view = sdk->View(width, height);
    const AdPixelRect* close = nullptr;
    if (view.testSuiteOpen) {
        close = &view.testSuiteClose;
    } else if (view.overlay && view.overlay->canClose) {
        close = &view.overlay->closeControl;
    }
    if (!close) return;
    // The advert's rectangles run from the top-left corner, y down.
    buttons.push_back(
        {{"action", "CloseAdvert"},
         {"page", "Advert"},
         {"rect", Rect(close->x, height - close->y - close->height, close->width, close->height)}});
}

}  // namespace

Json SurveyButtons() {
    Json buttons = Json::array();
    Engine* engine = Engine::Instance();
    if (!engine) return buttons;
    // why: the hit test uses the rectangles of the last build; the state may have changed since.
    UiRoot::BuildAll();
    for (Button* button : engine->GetScene().FindObjectsOfType<Button>()) {
        if (!button->IsActiveAndEnabled() || !button->Interactable()) continue;
        Widget* widget = button->GetObject().GetComponent<Widget>();
        UiRoot* root = widget ? widget->Root() : nullptr;
        if (!widget || !root || !widget->TakesEvents()) continue;
        const UiRect ui = widget->UiRectNow();
        const Vector2 low = root->UiToScreen({ui.left, ui.bottom});
        const Vector2 high = root->UiToScreen({ui.right, ui.top});
        const UiRect pixels{low.x, low.y, high.x, high.y};
        if (!Visible(*widget, pixels)) continue;
        const Vector2 centre{(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f};
        if (UiRoot::TopmostWidgetAt(centre) != widget) continue;
        buttons.push_back({{"action", ActionOf(*button)},
                           {"page", PageName::Of(button->GetObject())},
                           {"rect", Rect(low.x, low.y, high.x - low.x, high.y - low.y)}});
    }
    AddAdvertClose(buttons);
    return buttons;
}

}  // namespace tr
