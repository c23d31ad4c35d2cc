#pragma once

#include <nlohmann/json.hpp>

namespace tr {

/// Every control a tap would press now: active, enabled, interactable buttons that take the
/// pointer, are visible, and are the topmost widget of every UI root at their centre (the UI's own
/// hit test), plus the close control of an advert covering the screen. One object each,
/// {"action", "page", "rect"}: the ButtonHandler's action name (or the operation the button calls,
/// or "CloseAdvert"), the page it is on, and [x, y, width, height] in window pixels from the
/// bottom-left corner, the coordinates of touches. In the scene's order, the advert's last.
nlohmann::json SurveyButtons();

}  // namespace tr
