#pragma once

namespace tr {

class Label;
class PageKit;
class Panel;
class Scene;

/// The main menu's hidden developer tools: the developer-mode switch on the title with its
/// password keyboard, the hidden delete-data button in the bottom-right corner with its password
/// page, and the developer panel of test actions that button opens later.
void AddDeveloperTools(PageKit& kit, Panel& menuPage, Label& title);

/// The log console over every page, kept for the whole run (made once).
void AddLogConsole(Scene& scene);

/// Declares the developer tools' secret settings.
void DeclareDeveloperSettings();

}  // namespace tr
