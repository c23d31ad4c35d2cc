/*
 * Lays out the developer pages with the page kit and hands back pointers to the widgets that need
 * wiring; no click is bound to an action here. The password page and the test panel share one
 * pattern, a dimmed full-screen fill with a box on it, while the log console places its widgets
 * straight on the page. Captions and log lines are positioned from the arguments, so the caller
 * decides how many buttons or lines there are.
 */
#include "content/pages/DeveloperPages.h"

#include "devtools/DebugLogger.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextField.h"

namespace tr {

PasswordPage BuildPasswordPage(PageKit& kit, const std::string& objectName, const std::string& reportName,
                               const std::string& title) {
    const PageStyle& style = kit.Style();
    PasswordPage made;
    made.page = &kit.Page(objectName, reportName, DeveloperPageDepth::kPassword);
    Panel& page = *made.page;
    // The fill takes events so that taps beside the box don't reach the pages underneath.
    kit.Fill(page, "Dim", style.dim, Place::Fill()).SetTakesEvents(true);
    Sprite& box = kit.Box(page, "Box", Place::Centre(760.0f, 340.0f));
    box.SetTakesEvents(true);
    kit.Text(box, "Title", "[b]" + title + "[/b]", style.headingSize,
             Place::Corner(Pivot::Top, 700.0f, 56.0f, 0.0f, -26.0f), style.accent);
    Sprite& back = kit.Fill(box, "Field", Color(0.04f, 0.05f, 0.08f, 1.0f),
                            Place::Centre(620.0f, 72.0f, 0.0f, 10.0f).WithDepth(PageKit::kContentDepth),
                            style.buttonSprite);
    back.SetType(SpriteType::Sliced);
    made.fieldLabel = &kit.Text(back, "Field Text", "", style.bodySize,
                                Place::Fill(18.0f, 6.0f, 18.0f, 6.0f).WithDepth(PageKit::kContentDepth + 1));
    // The text field sits on the background sprite's object, while the typed text shows in the
    // separate label, one depth step higher so that the background doesn't cover it.
    made.field = &back.GetObject().AddComponent<TextField>();
    made.field->SetLabel(made.fieldLabel);
    made.field->SetMaxLength(64);
    made.cancel = kit.Button(box, "Cancel", "Cancel",
                             Place::Corner(Pivot::Bottom, 240.0f, 68.0f, 0.0f, 26.0f), style.neutral);
    kit.Text(box, "Hint", "Return to enter", style.smallSize,
             Place::Corner(Pivot::BottomRight, 200.0f, 30.0f, -24.0f, 44.0f), style.mutedText);
    return made;
}

DeveloperPanel BuildDeveloperPanel(PageKit& kit, const std::vector<std::string>& actions) {
    const PageStyle& style = kit.Style();
    DeveloperPanel made;
    made.page = &kit.Page("Developer Panel", "DeveloperPanel", DeveloperPageDepth::kPanel);
    Panel& page = *made.page;
    kit.Fill(page, "Dim", style.dim, Place::Fill()).SetTakesEvents(true);
    Sprite& box = kit.Box(page, "Box", Place::Centre(1000.0f, 620.0f));
    box.SetTakesEvents(true);
    kit.Text(box, "Title", "[b]DEVELOPER TESTS[/b]", style.headingSize,
             Place::Corner(Pivot::Top, 900.0f, 56.0f, 0.0f, -20.0f), style.accent);
    // Two columns of test buttons.
    constexpr float kWidth = 420.0f;
    constexpr float kHeight = 58.0f;
    // Exceeds the button height by 12, which is the gap between rows.
    constexpr float kStep = 70.0f;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // Even indices go left, odd ones right. With 420 wide buttons the left column spans -435
        // to -15 and the right one 15 to 435, inside the box's half width of 500.
        const float dx = (i % 2 == 0) ? -225.0f : 225.0f;
        const std::size_t row = i / 2;
        // Index 5 is in row 2, at -96 - 140 = -236. Nothing limits the rows: the sixth ends 504
        // below the box's top and the close button begins at 534, so there is room for twelve
        // actions.
        const float dy = -96.0f - kStep * static_cast<float>(row);
        PageButton button = kit.Button(box, actions[i], actions[i],
                                       Place::Corner(Pivot::Top, kWidth, kHeight, dx, dy), style.primary);
        button.caption->SetFontSize(style.smallSize + 2);
        // Kept in the order of `actions`, so a caller can match button and action by index.
        made.actions.push_back(button);
    }
    made.close = kit.Button(box, "Close", "Close", Place::Corner(Pivot::Bottom, 240.0f, 64.0f, 0.0f, 22.0f),
                            style.neutral);
    return made;
}

LogConsolePage BuildLogConsolePage(PageKit& kit, int lines, int fontSize, float spacing) {
    const PageStyle& style = kit.Style();
    LogConsolePage made;
    made.page = &kit.Page("Log Console", "LogConsole", 0);
    Panel& page = *made.page;
    kit.Fill(page, "Backdrop", Color(0.0f, 0.0f, 0.0f, 0.82f), Place::Fill()).SetTakesEvents(true);
    made.title = kit.Button(page, "Title", DebugLogger::kTitle,
                            Place::Corner(Pivot::TopLeft, 540.0f, 44.0f, 12.0f, -8.0f),
                            Color(0.12f, 0.14f, 0.2f, 1.0f));
    made.title.caption->SetAlignment(TextAlignment::Left);
    made.title.caption->SetFontSize(style.smallSize);
    // Font size 18 with spacing 4 gives 22, which puts the third line at -60 - 44 = -104. The list
    // starts 8 below the title, whose lower edge is at -52.
    const float lineHeight = static_cast<float>(fontSize) + spacing;
    for (int i = 0; i < lines; ++i) {
        Label& line = kit.Text(page, "Line " + std::to_string(i + 1), "", fontSize,
                               Place::Corner(Pivot::TopLeft, 920.0f, lineHeight, 20.0f,
                                             -60.0f - lineHeight * static_cast<float>(i)));
        line.SetAlignment(TextAlignment::Left);
        // Log text may contain square brackets; with markup off they are shown as written.
        line.SetSupportMarkup(false);
        made.lines.push_back(&line);
    }
    // Close takes the 180 units that begin 12 from the right edge, up to 192, so an offset of 210
    // leaves a gap of 18 between the two.
    made.screenshot =
        kit.Button(page, "Screenshot", "Screenshot",
                   Place::Corner(Pivot::TopRight, 180.0f, 44.0f, -210.0f, -8.0f), style.primary);
    made.close = kit.Button(page, "Close", "Close",
                            Place::Corner(Pivot::TopRight, 180.0f, 44.0f, -12.0f, -8.0f), style.danger);
    for (const PageButton* button : {&made.screenshot, &made.close})
        button->caption->SetFontSize(style.smallSize);
    return made;
}

}  // namespace tr
