#pragma once

#include <initializer_list>

namespace tr {

class PageKit;
struct PageButton;

/// Builds the scene's settings page with its logic and navigation, and makes each of `openers`
/// open it.
void AddSettingsPage(PageKit& kit, int depth, std::initializer_list<const PageButton*> openers);

}  // namespace tr
