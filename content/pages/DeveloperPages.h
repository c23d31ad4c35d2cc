#pragma once

#include <string>
#include <vector>

#include "content/pages/PageKit.h"

namespace tr {

class Label;
class Panel;
class TextField;

// The hidden developer pages. None of them is reached through the menus: the switches that open
// them sit on ordinary elements of the scenes.

/// Draw depth of the developer pages among the game scene's (over the advert overlays' pages,
/// below the popup, which answers the password).
struct DeveloperPageDepth {
    static constexpr int kPanel = 96;
    static constexpr int kPassword = 97;
    /// The log console draws on a UI root of its own over everything.
    static constexpr int kConsoleRootOrder = 5000;
};

/// A page with a single-line text field for a password and a cancel button.
struct PasswordPage {
    Panel* page = nullptr;
    TextField* field = nullptr;
    Label* fieldLabel = nullptr;
    PageButton cancel;
};
PasswordPage BuildPasswordPage(PageKit& kit, const std::string& objectName, const std::string& reportName,
                               const std::string& title);

/// The developer panel: one button per test action, named as its caption, and a close button.
struct DeveloperPanel {
    Panel* page = nullptr;
    std::vector<PageButton> actions;
    PageButton close;
};
DeveloperPanel BuildDeveloperPanel(PageKit& kit, const std::vector<std::string>& actions);

/// The log console: the title line (a button), `lines` line labels, the screenshot and close buttons.
struct LogConsolePage {
    Panel* page = nullptr;
    PageButton title;
    std::vector<Label*> lines;
    PageButton screenshot, close;
};
LogConsolePage BuildLogConsolePage(PageKit& kit, int lines, int fontSize, float spacing);

}  // namespace tr
