/*
 * Builds the widgets of a mission, from the HUD during play to the offer, result, fuel and fade
 * pages. BuildMissionHud adds its parts to the in-game panel it is given, while the other builders
 * open a page of their own through the kit. The code here only lays things out and sets the
 * starting state: several parts begin hidden, empty or with their tween disabled. Later changes go
 * through the pointers in the returned structs, so a part that must move, fill or change its text
 * has to be stored there.
 */
#include "content/pages/GamePages.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenAlpha.h"
#include "platform/ui/TweenPosition.h"

namespace tr {
namespace {

/// The dimming under a result panel; it takes the pointer so nothing below is pressed.
void Dim(PageKit& kit, Panel& page) {
    kit.Fill(page, "Dim", kit.Style().dim, Place::Fill()).SetTakesEvents(true);
}

/// A small HUD box with a caption row and a value, below the banner at `dy` from the top.
Label& HudValue(PageKit& kit, Widget& parent, const std::string& name, const std::string& caption, float dy,
                SceneObject*& outBox) {
    const PageStyle& style = kit.Style();
    // The place is anchored to the parent's top edge, so `dy` is negative for a box below it. Fill
    // leaves the sprite type alone, which is why the panel sprite is set to Sliced afterwards.
    Sprite& box = kit.Fill(parent, name, style.hud, Place::Corner(Pivot::Top, 220.0f, 92.0f, 0.0f, dy),
                           style.panelSprite);
    box.SetType(SpriteType::Sliced);
    // The two rows meet without overlapping: the caption covers 6 to 34 units below the box's top,
    // and the value, 52 high and 6 above the bottom of a 92 high box, begins 34 below the top.
    kit.Text(box, "Caption", caption, style.smallSize, Place::Corner(Pivot::Top, 200.0f, 28.0f, 0.0f, -6.0f),
             style.mutedText);
    // The caller gets the box's object as well as the value label, because hiding the label alone
    // would leave the box and its caption on screen.
    outBox = &box.GetObject();
    return kit.Text(box, "Value", "", style.headingSize,
                    Place::Corner(Pivot::Bottom, 200.0f, 52.0f, 0.0f, 6.0f), style.text);
}

/// The speed-check panel: the measured speed and, sliding in over it after a miss, the speed
/// that was needed.
void SpeedCheckPanel(PageKit& kit, Panel& page, MissionHud& made) {
    const PageStyle& style = kit.Style();
    Widget& screen = kit.Group(page, "Speed Check", Place::Centre(420.0f, 260.0f, 0.0f, 90.0f));
    made.speedCheckScreen = &screen.GetObject();
    Sprite& fade =
        kit.Fill(screen, "Speed Fade", Color(0.0f, 0.0f, 0.0f, 0.55f), Place::Fill(), style.panelSprite);
    fade.SetType(SpriteType::Sliced);
    // The fade ends at 0.55, the same alpha the sprite was coloured with, so the backdrop looks
    // the same whether or not the tween has run. Change both numbers together. This tween is left
    // enabled, unlike the four that move the halves.
    TweenAlpha& fadeIn = fade.GetObject().AddComponent<TweenAlpha>();
    fadeIn.from = 0.0f;
    fadeIn.to = 0.55f;
    fadeIn.duration = 0.3f;
    fadeIn.ignoreTimeScale = false;
    made.speedFade = &fade;
    // Builds one half, caption above value, and stores the value label through `outValue`. Both
    // halves get the same size and start in the same place; what sets them apart is the tweens
    // added further down.
    auto half = [&](const char* name, const char* caption, Label*& outValue, const Color& color) -> Widget& {
        // The two halves are moved by their local position (their left edge, from the panel's
        // centre: -157 and -138 put them in the middle); anchors would pin them.
        Widget& cont = kit.Group(screen, name, Place::Centre(300.0f, 120.0f));
        cont.ClearAnchors();
        cont.SetPivot(Pivot::Left);
        kit.Text(cont, "Caption", caption, style.smallSize,
                 Place::Corner(Pivot::Top, 290.0f, 30.0f, 0.0f, 0.0f), style.mutedText);
        outValue =
            &kit.Text(cont, "Value", "0", 64, Place::Corner(Pivot::Bottom, 290.0f, 80.0f, 0.0f, 0.0f), color);
        return cont;
    };
    Widget& pass = half("Speed Cont", "[b]SPEED CHECK[/b]  mph", made.speedValue, style.accent);
    Widget& miss =
        half("Fail Speed Cont", "[b]NEEDED[/b]  mph", made.needSpeed, Color(1.0f, 0.35f, 0.3f, 1.0f));
    made.speedCont = &pass;
    made.failSpeedCont = &miss;
    // After a miss the measured speed slides down and out, the needed speed slides into its place.
    TweenAlpha& passAlpha = pass.GetObject().AddComponent<TweenAlpha>();
    passAlpha.from = 1.0f;
    passAlpha.to = 0.0f;
    TweenPosition& passMove = pass.GetObject().AddComponent<TweenPosition>();
    // Both halves travel 93 units downwards, the measured one from 0 to -93 and the needed one
    // from 93 to 0, so they move as one strip. The x values repeat in `from` and `to` because the
    // tween drives the whole position.
    passMove.from = {-157.0f, 0.0f, 0.0f};
    passMove.to = {-157.0f, -93.0f, 0.0f};
    TweenAlpha& missAlpha = miss.GetObject().AddComponent<TweenAlpha>();
    missAlpha.from = 0.0f;
    missAlpha.to = 1.0f;
    TweenPosition& missMove = miss.GetObject().AddComponent<TweenPosition>();
    missMove.from = {-138.0f, 93.0f, 0.0f};
    missMove.to = {-138.0f, 0.0f, 0.0f};
    // One duration for all four keeps fading and sliding in step. They start disabled so that
    // building the panel does not play the miss; whoever reports a miss has to start them. With
    // ignoreTimeScale off they follow the game's time scale.
    for (Tween* tween : std::initializer_list<Tween*>{&passAlpha, &passMove, &missAlpha, &missMove}) {
        tween->duration = 0.4f;
        tween->ignoreTimeScale = false;
        tween->SetEnabled(false);
    }
    // The whole panel, both halves included, stays hidden until speedCheckScreen is activated.
    screen.GetObject().SetActive(false);
}

}  // namespace

MissionHud BuildMissionHud(PageKit& kit, Panel& ingame) {
    const PageStyle& style = kit.Style();
    MissionHud made;
    // Offsets from the top edge are negative, so this is 8 units below the room kept for the
    // banner. The boxes below hang from it in steps of 100; with a height of 92 that leaves 8
    // units between them.
    const float top = -(style.bannerRoom + 8.0f);
    made.timerLabel = &HudValue(kit, ingame, "Time Trail Box", "TIME", top, made.timeTrailBox);
    made.checkpointLabel =
        &HudValue(kit, ingame, "Checkpoint UI", "CHECKPOINTS", top - 100.0f, made.checkpointUI);
    made.timeTrailBox->SetActive(false);
    made.checkpointUI->SetActive(false);
    // The drift mission's progress: a bar with the collected and needed score on it.
    Sprite& track = kit.Fill(ingame, "Drift UI", Color(0.0f, 0.0f, 0.0f, 0.5f),
                             Place::Corner(Pivot::Top, 420.0f, 34.0f, 0.0f, top - 200.0f), "Bar");
    // Fill gives the track and this sprite the same default depth, so the order is set by hand:
    // track, fill one above, score text two above. The inset of 2 leaves a rim of the track
    // showing around the bar.
    Sprite& fill = kit.Fill(track, "Drift Fill", Color(0.0f, 0.85f, 0.35f, 1.0f),
                            Place::Fill(2.0f, 2.0f, 2.0f, 2.0f), "Bar");
    fill.SetType(SpriteType::Filled);
    fill.SetDepth(track.Depth() + 1);
    ProgressBar& bar = track.GetObject().AddComponent<ProgressBar>();
    bar.SetForeground(&fill);
    bar.SetValue(0.0f);
    // The bar component sits on the track's own object, so activating that object shows the track,
    // the fill and the score together.
    made.driftUI = &bar;
    made.driftMissionScoreLabel = &kit.Text(track, "Score", "0/0", style.smallSize,
                                            Place::Fill().WithDepth(track.Depth() + 2), style.text);
    track.GetObject().SetActive(false);
    // The live drift score, at the left edge in the band between the lower controls (the
    // joystick, or the lean pads when left-handed) and the upper HUD, clear of the middle's
    // mission boxes. It grows to 1.5 times with a bonus, to the right from its left edge, and at
    // that size still fits the band at 16:9, at 4:3 and in a tall window.
    made.driftScoreLabel =
        &kit.Text(ingame, "Drift Score", "", style.headingSize,
                  Place::Corner(Pivot::Left, 160.0f, 110.0f, style.margin, 49.0f), style.accent);
    made.driftScoreLabel->SetAlignment(TextAlignment::Left);
    made.driftScoreLabel->GetObject().SetActive(false);
    // Built active but with no text, so nothing is seen until a text is set.
    made.counter =
        &kit.Text(ingame, "Counter", "", 160, Place::Centre(600.0f, 200.0f, 0.0f, 0.0f), style.accent);
    SpeedCheckPanel(kit, ingame, made);
    // The in-game message box, under the banner in the middle.
    Sprite& box = kit.Fill(ingame, "Message Container", Color(0.05f, 0.06f, 0.09f, 0.85f),
                           Place::Corner(Pivot::Top, 620.0f, 96.0f, 0.0f, top - 8.0f), style.panelSprite);
    box.SetType(SpriteType::Sliced);
    // The box reaches from 8 to 104 units below `top`, across the time box and into the checkpoint
    // box. It therefore gets an explicit depth in place of Fill's background default, and its
    // label is placed one above it at 21.
    box.SetDepth(20);
    made.messageContainer = &box;
    made.messageLabel =
        &kit.Text(box, "Message", "", style.bodySize, Place::Fill(16.0f, 8.0f, 16.0f, 8.0f).WithDepth(21));
    made.sirenLabel =
        &kit.Text(ingame, "Siren Label", "None", style.smallSize,
                  Place::Corner(Pivot::Right, 140.0f, 28.0f, -style.margin - 6.0f, -72.0f), style.text);
    return made;
}

MissionCardPage BuildMissionCardPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    MissionCardPage made;
    made.page = &kit.Page("Mission Info", "MissionInfo", GamePageDepth::kMission);
    Panel& page = *made.page;
    Dim(kit, page);
    Sprite& box = kit.Box(page, "Mission Box", Place::Centre(720.0f, 420.0f));
    made.box = &box.GetObject();
    // Title, name and reward are stacked by their distance from the box's top: 26 to 82, 110 to
    // 170 and 185 to 225. A larger font or height in one row has to fit these gaps.
    kit.Text(box, "Title", "[b]NEW MISSION[/b]", style.headingSize,
             Place::Corner(Pivot::Top, 660.0f, 56.0f, 0.0f, -26.0f), style.accent);
    made.missionName = &kit.Text(box, "Mission Name", "", style.headingSize - 4,
                                 Place::Corner(Pivot::Top, 660.0f, 60.0f, 0.0f, -110.0f));
    made.reward = &kit.Text(box, "Reward", "", style.bodySize,
                            Place::Corner(Pivot::Top, 660.0f, 40.0f, 0.0f, -185.0f), style.accent);
    // Row overwrites the width in the place with its last argument, so these buttons are 300 wide;
    // the height and the distance from the bottom come from the place. The result keeps the order
    // of the list, which the indexes below rely on.
    const std::vector<PageButton> row =
        kit.Row(box, {{"Decline", "Decline", style.neutral}, {"Accept", "Accept", style.confirm}},
                Place::Corner(Pivot::Bottom, 260.0f, style.buttonHeight, 0.0f, 36.0f), 300.0f);
    made.decline = row[0];
    made.accept = row[1];
    return made;
}

// Both outcomes share one struct. `primary` is set either way, to Continue after a win and to
// Restart after a failure. `cashReward` is assigned only for a win and `secondary`, the Leave
// button, only for a failure, so callers must know which page they hold before using those two.
MissionResultPage BuildMissionResultPage(PageKit& kit, bool win) {
    const PageStyle& style = kit.Style();
    MissionResultPage made;
    made.page = win ? &kit.Page("Mission Win", "MissionWin", GamePageDepth::kMissionResult)
                    : &kit.Page("Mission Fail", "MissionFail", GamePageDepth::kMissionResult);
    Panel& page = *made.page;
    Dim(kit, page);
    Sprite& box = kit.Box(page, "Box", Place::Centre(680.0f, 400.0f));
    kit.Text(box, "Title", win ? "[b]MISSION COMPLETE[/b]" : "[b]MISSION FAILED[/b]", style.headingSize + 6,
             Place::Corner(Pivot::Top, 620.0f, 64.0f, 0.0f, -30.0f),
             win ? style.accent : Color(1.0f, 0.35f, 0.3f, 1.0f));
    if (win) {
        // The coin covers -152 to -88 and the reward text's frame -100 to 200 from the box's
        // centre. The 12 units they share are only the frame's empty side while the text is short.
        kit.Icon(box, "Coin", "Coin", Place::Centre(64.0f, 64.0f, -120.0f, 10.0f), style.accent);
        made.cashReward = &kit.Text(box, "Cash Reward", "0", style.titleSize,
                                    Place::Centre(300.0f, 80.0f, 50.0f, 10.0f), style.accent);
        made.primary =
            kit.Button(box, "Continue", "Continue",
                       Place::Corner(Pivot::Bottom, 300.0f, style.buttonHeight, 0.0f, 36.0f), style.confirm);
    } else {
        kit.Text(box, "Hint", "Try again, or leave the mission", style.bodySize,
                 Place::Centre(600.0f, 50.0f, 0.0f, 20.0f), style.mutedText);
        const std::vector<PageButton> row =
            kit.Row(box, {{"Leave", "Leave", style.neutral}, {"Restart", "Restart", style.confirm}},
                    Place::Corner(Pivot::Bottom, 260.0f, style.buttonHeight, 0.0f, 36.0f), 300.0f);
        made.secondary = row[0];
        made.primary = row[1];
    }
    return made;
}

OutOfFuelPage BuildOutOfFuelPage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    OutOfFuelPage made;
    made.page = &kit.Page("Out Of Fuel", "OutOfFuel", GamePageDepth::kMission);
    Panel& page = *made.page;
    Dim(kit, page);
    Sprite& box = kit.Box(page, "Box", Place::Centre(640.0f, 420.0f));
    kit.Text(box, "Title", "[b]OUT OF FUEL[/b]", style.headingSize + 6,
             Place::Corner(Pivot::Top, 600.0f, 64.0f, 0.0f, -28.0f), style.accent);
    kit.Text(box, "Hint", "Your tank ran dry. Fill it up to ride on.", style.bodySize,
             Place::Corner(Pivot::Top, 600.0f, 40.0f, 0.0f, -110.0f), style.mutedText);
    // The button covers 80 to 176 units above the box's bottom and the track 44 to 62, which
    // leaves 18 units between the button and its meter.
    made.refuel = kit.Button(box, "Refuel", "Refueling",
                             Place::Corner(Pivot::Bottom, 420.0f, 96.0f, 0.0f, 80.0f), style.primary);
    made.refuel.caption->SetFontSize(style.buttonTextSize + 4);
    // The icon is a child of the button's sprite, so it is placed from the button's left edge and
    // goes wherever the button goes.
    made.icon = &kit.Icon(*made.refuel.sprite, "Icon", "Gas Station",
                          Place::Corner(Pivot::Left, 56.0f, 56.0f, 20.0f, 0.0f).WithDepth(7), style.text);
    // Fill would put the track at the background depth; the content depth lifts it out of that
    // layer, and the meter lies one above it.
    Sprite& track = kit.Fill(
        box, "Refuel Track", Color(0.0f, 0.0f, 0.0f, 0.6f),
        Place::Corner(Pivot::Bottom, 420.0f, 18.0f, 0.0f, 44.0f).WithDepth(PageKit::kContentDepth), "Bar");
    made.meter = &kit.Fill(track, "Refuel Meter", style.confirm,
                           Place::Fill().WithDepth(PageKit::kContentDepth + 1), "Bar");
    // The meter's width is its right anchor's relative position on the track: 0 puts the right
    // side on the left edge, which is empty, 0.5 gives 210 of the 420 units, and 1 fills the
    // track. Refuelling can be shown by raising this one number.
    made.meter->RightAnchor().relative = 0.0f;
    return made;
}

MissionFadePage BuildMissionFadePage(PageKit& kit) {
    MissionFadePage made;
    made.page = &kit.Page("Mission Fade", "MissionFade", GamePageDepth::kMissionFade);
    // The sprite itself is fully opaque. What is seen depends on the page's alpha, which starts at
    // 0 and which the tween raises to 1 in 0.6 seconds; fading the sprite as well would multiply
    // the two.
    kit.Fill(*made.page, "Black", Color(0.0f, 0.0f, 0.0f, 1.0f), Place::Fill());
    made.page->SetAlpha(0.0f);
    TweenAlpha& tween = made.page->GetObject().AddComponent<TweenAlpha>();
    tween.from = 0.0f;
    tween.to = 1.0f;
    tween.duration = 0.6f;
    // Disabled so that the screen does not turn black as soon as the page is built; `made.tween`
    // is the handle for starting it.
    tween.SetEnabled(false);
    made.tween = &tween;
    return made;
}

}  // namespace tr
