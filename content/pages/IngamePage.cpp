/*
 * Builds the riding screen: two alternative control layouts, a speed and distance readout, money
 * and fuel, the touch buttons and pause. BuildIngamePage makes the page first, then passes it and
 * one IngamePage struct to the helpers, which hang widgets on it and store pointers to those
 * needed later. Both layouts are built, each with a right- and a left-handed arrangement, and
 * nothing here picks between them; that is left to the code holding the returned pointers. Held
 * input goes from the joystick base and the pads to the components added to them.
 */
#include "content/pages/GamePages.h"
#include "input/TouchJoystick.h"
#include "input/VehicleAccelButtonHandler.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TweenColor.h"

namespace tr {
namespace {

constexpr float kJoystickSize = 230.0f;
constexpr float kPedalWidth = 130.0f;
constexpr float kGasHeight = 180.0f;
constexpr float kBrakeHeight = 130.0f;
// Common baseline of the joystick, gas and brake. The lean pads add their own lift to it, so
// changing it moves the whole cluster together.
constexpr float kControlLift = 44.0f;
constexpr float kLeanHeight = 64.0f;

/// The joystick's base and knob, placed with its `corner` on the same corner of `parent`.
void Joystick(PageKit& kit, Widget& parent, Pivot corner, float dx) {
    const PageStyle& style = kit.Style();
    Sprite& base = kit.Icon(parent, "Joystick", kit.Style().roundSprite,
                            Place::Corner(corner, kJoystickSize, kJoystickSize, dx, kControlLift), style.hud);
    kit.Icon(base, "Joystick Ring", style.ringSprite, Place::Fill(), style.hudEdge);
    Sprite& knob = kit.Icon(base, "Joystick Knob", style.knobSprite, Place::Centre(96.0f, 96.0f),
                            Color(1.0f, 1.0f, 1.0f, 0.85f));
    // The base takes the finger (or the mouse); the knob follows the drag.
    base.SetTakesEvents(true);
    TouchJoystick& joystick = base.GetObject().AddComponent<TouchJoystick>();
    joystick.Knob = &knob;
    // Half the difference between base and knob: (230 - 96) / 2 = 67 units, the distance at which
    // the knob's edge touches the base's edge. The 96 repeats the knob size given above and has to
    // change with it.
    joystick.MoveDistance = (kJoystickSize - 96.0f) * 0.5f;
}

/// A pedal pad with its caption.
void Pedal(PageKit& kit, Widget& parent, const char* name, Pivot corner, float height, float dx,
           const Color& color, VehicleAccelButtonHandler::Type type, float lift = kControlLift) {
    Sprite& pad = kit.Fill(parent, name, color, Place::Corner(corner, kPedalWidth, height, dx, lift),
                           kit.Style().buttonSprite);
    // Sliced keeps the sprite's border unstretched, so one piece of art serves both the 180-unit
    // gas pad and the 64-unit lean pads.
    pad.SetType(SpriteType::Sliced);
    // Held, not clicked: the pedal writes its axis while a finger (or the mouse) is down on it.
    pad.SetTakesEvents(true);
    Button& button = pad.GetObject().AddComponent<Button>();
    button.normalColor = color;
    // Pressed is 70% of the normal colour with the alpha untouched, so the pad darkens without
    // turning more see-through: the gas green of 0.62 becomes 0.434.
    button.pressedColor = Color(color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, color.a);
    button.SetTintTarget(&pad);
    pad.GetObject().AddComponent<VehicleAccelButtonHandler>().ButtonType = type;
    kit.Text(pad, "Caption", std::string("[b]") + name + "[/b]", kit.Style().smallSize,
             Place::Fill(8.0f, 8.0f, 8.0f, 8.0f));
}

/// Gas on the outside, brake inside it, from the `corner` side (right-handed: bottom right).
void Pedals(PageKit& kit, Widget& parent, Pivot corner) {
    const PageStyle& style = kit.Style();
    // Offsets are signed from the corner: negative runs left from the bottom right, positive runs
    // right from the bottom left. A corner other than BottomRight is treated as a left one.
    const float outward = corner == Pivot::BottomRight ? -1.0f : 1.0f;
    Pedal(kit, parent, "GAS", corner, kGasHeight, outward * style.margin * 2.0f,
          Color(0.20f, 0.62f, 0.32f, 0.75f), VehicleAccelButtonHandler::Type::Accelerator);
    // Starts past the gas pad: the same two margins, then the gas pad's 130 units and a gap of 24.
    Pedal(kit, parent, "BRAKE", corner, kBrakeHeight, outward * (style.margin * 2.0f + kPedalWidth + 24.0f),
          Color(0.72f, 0.24f, 0.20f, 0.75f), VehicleAccelButtonHandler::Type::Break);
    // The lean pads stand over the brake, clear of the buttons at the screen's edge: lean forward
    // nearer the thumb, lean back (a wheelie) above it.
    const Color lean(0.16f, 0.36f, 0.66f, 0.75f);
    // Equal to the brake's offset, which puts the lean pads in the brake's column; change both
    // expressions together.
    const float inner = outward * (style.margin * 2.0f + kPedalWidth + 24.0f);
    // 44 + 130 + 12 = 186, which is 12 units above the top of the brake.
    const float leanLift = kControlLift + kBrakeHeight + 12.0f;
    Pedal(kit, parent, "LEAN", corner, kLeanHeight, inner, lean, VehicleAccelButtonHandler::Type::LeanForward,
          leanLift);
    // One lean pad and one gap higher than the pad below: 186 + 64 + 12 = 262.
    Pedal(kit, parent, "WHEELIE", corner, kLeanHeight, inner, lean,
          VehicleAccelButtonHandler::Type::LeanBackward, leanLift + kLeanHeight + 12.0f);
}

/// One control layout: a container over the screen with its right- and left-handed arrangements.
SceneObject& Layout(PageKit& kit, Widget& page, const char* name, bool joystick, IngamePage& made) {
    Widget& container = kit.Group(page, name, Place::Fill());
    // The hand named is the one on the pedals: right-handed puts them bottom right and the
    // joystick, if there is one, bottom left. Left-handed mirrors this by swapping the corners and
    // the sign of the inset.
    Widget& right = kit.Group(container, std::string(name) + " Right Handed", Place::Fill());
    Widget& left = kit.Group(container, std::string(name) + " Left Handed", Place::Fill());
    const float inset = kit.Style().margin * 2.0f;
    if (joystick) {
        Joystick(kit, right, Pivot::BottomLeft, inset);
        Joystick(kit, left, Pivot::BottomRight, -inset);
    }
    Pedals(kit, right, Pivot::BottomRight);
    Pedals(kit, left, Pivot::BottomLeft);
    if (!joystick) {
        // Hangs on the container and not on an arrangement, so one hint serves both hands and
        // stays when the hand is switched.
        kit.Text(container, "Tilt Hint", "Tilt to steer", kit.Style().smallSize,
                 Place::Corner(Pivot::Bottom, 300.0f, 30.0f, 0.0f, 170.0f), kit.Style().mutedText);
    }
    // Each call adds one entry to both lists, so after the two layouts are built each list holds
    // two: the button layout's first, then the tilt layout's. Switching hands means going through
    // the whole list, not just the visible layout.
    made.rightHandedObjects.push_back(&right.GetObject());
    made.leftHandedObjects.push_back(&left.GetObject());
    return container.GetObject();
}

/// Speed in the bottom centre, distance above it.
void SpeedAndDistance(PageKit& kit, Panel& page, IngamePage& made) {
    const PageStyle& style = kit.Style();
    Widget& gauge = kit.Group(page, "Speedometer", Place::Corner(Pivot::Bottom, 240.0f, 150.0f, 0.0f, 24.0f));
    kit.Icon(gauge, "Backing", style.panelSprite, Place::Fill(), Color(0.0f, 0.0f, 0.0f, 0.35f))
        .SetType(SpriteType::Sliced);
    made.speedLabel =
        &kit.Text(gauge, "Speed", "[b]0[/b]", 72, Place::Corner(Pivot::Top, 220.0f, 80.0f, 0.0f, -10.0f));
    made.speedUnitLabel = &kit.Text(gauge, "Speed Unit", "MPH", style.smallSize,
                                    Place::Corner(Pivot::Top, 220.0f, 28.0f, 0.0f, -88.0f), style.mutedText);
    made.distanceLabel = &kit.Text(gauge, "Distance", "0.00 mi", style.smallSize,
                                   Place::Corner(Pivot::Bottom, 220.0f, 28.0f, 0.0f, 8.0f));
}

/// Money and fuel in the top-right corner, below the banner.
void MoneyAndFuel(PageKit& kit, Panel& page, IngamePage& made) {
    const PageStyle& style = kit.Style();
    const float top = -(style.bannerRoom + 8.0f);
    Widget& corner =
        kit.Group(page, "Money And Fuel", Place::Corner(Pivot::TopRight, 280.0f, 96.0f, -style.margin, top));
    kit.Icon(corner, "Coin", "Coin", Place::Corner(Pivot::TopLeft, 40.0f, 40.0f, 0.0f, 0.0f), style.accent);
    // Starts 50 units in, past the 40-unit coin and a gap of 10, and its 230 units then end at the
    // group's width of 280. Left alignment keeps the amount beside the coin as it grows.
    made.moneyLabel = &kit.Text(corner, "Money", "[b]0[/b]", style.bodySize + 4,
                                Place::Corner(Pivot::TopLeft, 230.0f, 40.0f, 50.0f, 0.0f), style.accent);
    made.moneyLabel->SetAlignment(TextAlignment::Left);
    // The gauge, icon and bar, in one group that the fuel manager hides.
    Widget& gauge = kit.Group(corner, "Fuel Gauge", Place::Fill());
    made.fuelGauge = &gauge.GetObject();
    kit.Icon(gauge, "Fuel Icon", "Gas Station", Place::Corner(Pivot::BottomLeft, 40.0f, 40.0f, 0.0f, 0.0f),
             style.text);
    // Anchored to the right: 280 - 226 leaves 54 units, room for the 40-unit icon and a gap of 14.
    Sprite& track =
        kit.Icon(gauge, "Fuel Track", "Bar", Place::Corner(Pivot::BottomRight, 226.0f, 24.0f, 0.0f, 8.0f),
                 Color(0.0f, 0.0f, 0.0f, 0.5f));
    made.fuelBar = &kit.Icon(track, "Fuel", "Bar", Place::Fill(2.0f, 2.0f, 2.0f, 2.0f),
                             Color(0.95f, 0.62f, 0.12f, 1.0f));
    // Filled lets the level be shown by a fill amount without resizing the sprite. No amount is
    // set here; that is up to the user of fuelBar.
    made.fuelBar->SetType(SpriteType::Filled);
}

/// Siren, camera, flip, vehicle select and the handed-mode switch: the touch-only buttons.
void TouchButtons(PageKit& kit, Panel& page, IngamePage& made) {
    const PageStyle& style = kit.Style();
    const float size = style.hudButtonSize;
    const float top = -(style.bannerRoom + 8.0f);
    Widget& group = kit.Group(page, "Touch Buttons", Place::Fill());
    // Hiding this one object removes the buttons below together. Pause is not among them, because
    // it hangs on the page itself.
    made.touchButtons = &group.GetObject();
    // Second slot of the top-left row. Slots are one button plus 16 units apart; the first belongs
    // to the pause button and flip takes the third.
    made.camera =
        kit.RoundButton(group, "Camera Button", "CAM",
                        Place::Corner(Pivot::TopLeft, size, size, style.margin + size + 16.0f, top));
    made.flip =
        kit.RoundButton(group, "Flip Button", "FLIP",
                        Place::Corner(Pivot::TopLeft, size, size, style.margin + 2.0f * (size + 16.0f), top));
    // Drops below the round buttons by their height plus 14 units, so it follows a change of
    // hudButtonSize.
    made.handedMode =
        kit.Button(group, "Handed Mode Button", "Switch to left handed mode",
                   Place::Corner(Pivot::TopLeft, 300.0f, 46.0f, style.margin, top - size - 14.0f),
                   Color(0.08f, 0.10f, 0.14f, 0.6f));
    made.handedMode.caption->SetFontSize(style.smallSize - 2);
    made.siren = kit.RoundButton(group, "Siren Button", "SIREN",
                                 Place::Corner(Pivot::Right, size, size, -style.margin, -10.0f));
    // Sits 106 - (-10) = 116 units above the siren, so the two stay apart only while hudButtonSize
    // is below 116.
    made.bikeSelect =
        kit.RoundButton(group, "Bike Select Button", "",
                        Place::Corner(Pivot::Right, size, size, -style.margin, 106.0f), "Motorbike");
    // The icon flashes yellow while a vehicle can be unlocked; at rest it is white.
    TweenColor& flash = made.bikeSelect.icon->GetObject().AddComponent<TweenColor>();
    flash.from = Color::White();
    flash.to = style.accent;
    flash.duration = 0.45f;
    // Runs to the accent colour and back, 0.45 seconds each way, so a full flash takes 0.9
    // seconds.
    flash.style = TweenStyle::PingPong;
    // Starts switched off; bikeSelectFlash is the handle for turning it on.
    flash.SetEnabled(false);
    made.bikeSelectFlash = &flash;
}

}  // namespace

// Returns plain pointers to widgets that hang on the page, so they are of use only as long as
// those widgets exist. The page has to be made before the helpers run, since each one attaches to
// it.
IngamePage BuildIngamePage(PageKit& kit) {
    const PageStyle& style = kit.Style();
    IngamePage made;
    made.page = &kit.Page("Ingame", "Ingame", GamePageDepth::kIngame);
    Panel& page = *made.page;
    made.buttonControls = &Layout(kit, page, "Button Controls", true, made);
    made.tiltControls = &Layout(kit, page, "Tilt Controls", false, made);
    SpeedAndDistance(kit, page, made);
    MoneyAndFuel(kit, page, made);
    TouchButtons(kit, page, made);
    // Takes the first slot of the top-left row that TouchButtons leaves free; the size and the top
    // offset have to match the ones used there.
    made.pause = kit.RoundButton(page, "Pause Button", "",
                                 Place::Corner(Pivot::TopLeft, style.hudButtonSize, style.hudButtonSize,
                                               style.margin, -(style.bannerRoom + 8.0f)),
                                 "Pause");
    return made;
}

}  // namespace tr
