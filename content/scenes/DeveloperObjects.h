#pragma once

namespace tr {

class PageKit;
class Scene;
struct GameMenuPage;

/// The game scene's hidden developer tools: the developer-mode switch on the menu's title with
/// its password keyboard, the hidden delete-data button in the menu's bottom-left corner with its
/// password page, and the developer panel of test actions that button opens later.
void AddDeveloperTools(Scene& scene, PageKit& kit, const GameMenuPage& menu);

/// The log console over every page, kept for the whole run (made once).
void AddLogConsole(Scene& scene);

/// Declares the developer tools' secret settings.
void DeclareDeveloperSettings();

}  // namespace tr
