#include "ads/consent/PersonalisationManager.h"
#include "content/pages/GamePages.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"

namespace tr {
namespace {

// The page's first look is the "enabled" one: personalisation on.
constexpr Color kSettingsEnabled{0.1803922f, 0.654902f, 0.2335321f, 1.0f};
constexpr Color kSliderEnabled{0.268698f, 0.764151f, 0.1477839f, 1.0f};
constexpr float kTrackWidth = 200.0f;
constexpr float kTrackHeight = 64.0f;

/// The two-state slider: a track that takes the tap and a knob held in one half of it by its left
/// and right anchors.
void Slider(PageKit& kit, Widget& box, AdPersonalisationPage& made) {
    const PageStyle& style = kit.Style();
    kit.Text(box, "Slider Caption", "Personalised adverts", style.bodySize,
             Place::Centre(420.0f, 50.0f, -150.0f, 80.0f))
        .SetAlignment(TextAlignment::Right);
    made.slider = kit.Button(box, "Personalisation Slider", "",
                             Place::Centre(kTrackWidth, kTrackHeight, 180.0f, 80.0f), kSliderEnabled);
    made.sliderBackground = made.slider.sprite;
    // note: the button tints nothing, so the track keeps the colour the consent logic gives it.
    made.slider.button->SetTintTarget(nullptr);
    Sprite& knob = kit.Icon(*made.slider.sprite, "Personalisation Knob", style.buttonSprite, Place::Fill(),
                            Color(0.95f, 0.95f, 0.97f, 1.0f));
    knob.SetType(SpriteType::Sliced);
    knob.LeftAnchor().Set(made.slider.sprite, 0.0f, 0.0f);
    knob.RightAnchor().Set(made.slider.sprite, 0.5f, 0.0f);
    knob.BottomAnchor().Set(made.slider.sprite, 0.0f, 6.0f);
    knob.TopAnchor().Set(made.slider.sprite, 1.0f, -6.0f);
    knob.SetDepth(made.slider.sprite->Depth() + 2);
    made.sliderForeground = &knob;
}

/// The preferences panel, faded in and out as a whole; it starts closed (transparent). The fade
/// is on the panel's frame, so the background keeps its own colour (alpha 1) as the choice tints it.
void SettingsPanel(PageKit& kit, Widget& box, AdPersonalisationPage& made) {
    const PageStyle& style = kit.Style();
    Widget& panel = kit.Group(box, "Personalisation Settings", Place::Centre(820.0f, 150.0f, 0.0f, -60.0f));
    panel.SetAlpha(0.0f);
    Sprite& background = kit.Fill(panel, "Settings Background", kSettingsEnabled, Place::Fill().WithDepth(5),
                                  style.panelSprite);
    background.SetType(SpriteType::Sliced);
    made.settingsBackground = &background;
    made.settingsLabel = &kit.Text(background, "Settings Text", PersonalisationManager::kEnabledText,
                                   style.bodySize - 2, Place::Fill(24.0f, 14.0f, 24.0f, 14.0f).WithDepth(7));
    made.settingsLabel->SetAlignment(TextAlignment::Center);
    TweenAlpha& tween = panel.GetObject().AddComponent<TweenAlpha>();
    tween.from = 0.0f;
    tween.to = 1.0f;
    tween.duration = 0.3f;
    tween.SetEnabled(false);
    made.settingsTween = &tween;
}

}  // namespace

AdPersonalisationPage BuildAdPersonalisationPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    AdPersonalisationPage made;
    made.page = &kit.Page("Ad Personalisation", "AdPersonalisation", GamePageDepth::kAdPersonalisation);
    Panel& page = *made.page;
    kit.Fill(page, "Background", style.backdrop, Place::Fill()).SetTakesEvents(true);
    Sprite& box = kit.Box(page, "Box", Place::Centre(900.0f, 640.0f));
    kit.Text(box, "Title", "[b]AD PERSONALISATION[/b]", style.headingSize + 4,
             Place::Corner(Pivot::Top, 840.0f, 60.0f, 0.0f, -26.0f), style.accent);
    kit.Text(box, "Explanation",
             "Adverts keep Torus Rider free to play. With personalisation on, the adverts you see can "
             "suit you; with it off, they are not personalised. You decide now, and again at each start "
             "until you agree.",
             style.bodySize - 4, Place::Corner(Pivot::Top, 820.0f, 96.0f, 0.0f, -96.0f), style.mutedText)
        .SetAlignment(TextAlignment::Center);
    Slider(kit, box, made);
    SettingsPanel(kit, box, made);
    made.managePreferences =
        kit.Button(box, "Manage Preferences", PersonalisationManager::kManageCaption,
                   Place::Corner(Pivot::BottomLeft, 320.0f, 100.0f, 40.0f, 32.0f), style.neutral);
    made.managePreferencesLabel = made.managePreferences.caption;
    made.continueButton =
        kit.Button(box, "Continue", PersonalisationManager::kAgreeCaption,
                   Place::Corner(Pivot::BottomRight, 440.0f, 100.0f, -40.0f, 32.0f), style.confirm);
    made.continueLabel = made.continueButton.caption;
    return made;
}

}  // namespace tr
