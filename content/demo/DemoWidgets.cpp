/*
 * Builds a page of UI widgets as scene objects under one UI root, then keeps its labels up to
 * date. Each widget is a component on its own object, and parts such as a knob, a fill or a
 * caption are children of the widget they belong to. Build wires everything once and leaves a
 * DemoWidgets component on the root with pointers to the labels and the slider. After that, clicks
 * and slider moves arrive through callbacks, while Update polls the clock, the slider and the
 * controller names. The slider value reaches the sound through its callback and the label through
 * Update, both by way of PitchFor.
 */
#include "content/demo/DemoWidgets.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "content/sounds/SoundBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiRoot.h"
#include "platform/ui/UiTexture.h"

namespace tr {
namespace {

// The position is local to the parent, so a child at (0, 0) sits on its parent's origin and moves
// with it.
template <typename T>
T& AddWidget(Scene& scene, const char* name, Transform& parent, float x, float y) {
    SceneObject& object = scene.Create(name, &parent);
    object.GetTransform().SetLocalPosition({x, y, 0.0f});
    return object.AddComponent<T>();
}

// Depth 10 is higher than any depth set on the sprites here (1 to 4), which keeps text apart from
// the sprite it labels.
Label& AddLabel(Scene& scene, const char* name, Transform& parent, float x, float y, const std::string& text,
                int size) {
    Label& label = AddWidget<Label>(scene, name, parent, x, y);
    label.SetOverflow(LabelOverflow::Grow);
    label.SetFontSize(size);
    label.SetText(text);
    label.SetDepth(10);
    return label;
}

// Maps the slider's 0 to 1 onto a pitch of 0.5 to 2. A value of 1/3 gives 0.5 + 1.5 / 3 = 1, the
// clip's own pitch, which is where the slider starts.
float PitchFor(float sliderValue) { return 0.5f + 1.5f * sliderValue; }

// A run-time picture for the texture widget: a small sunset gradient with a road stripe.
std::shared_ptr<Image> MakeDemoPicture() {
    auto image = std::make_shared<Image>(64, 40);
    image->name = "demo picture";
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            std::uint8_t* p = image->At(x, y);
            // The stripe narrows as y grows: row 0 covers x 19 to 45 (27 pixels), row 11 covers x
            // 30 to 34 (5 pixels), and from row 12 on there is only gradient.
            const bool road = y < 12 && std::abs(x - 32) < 14 - y;
            // The gradient must stay within a byte. At the last row, y = 39, the channels reach
            // 133, 198 and 216, so a taller image or steeper factors would need new numbers.
            p[0] = road ? 60 : static_cast<std::uint8_t>(250 - y * 3);
            p[1] = road ? 60 : static_cast<std::uint8_t>(120 + y * 2);
            p[2] = road ? 70 : static_cast<std::uint8_t>(60 + y * 4);
            p[3] = 255;
        }
    }
    return image;
}

// The lower panel: the remaining widget kinds (sprites, toggle, progress bar, text field, texture)
// inside a clipping panel.
void BuildMoreWidgets(Scene& scene, Transform& root) {
    constexpr float kX = DemoWidgets::kTitleX, kY = -190.0f;
    Panel& panel = AddWidget<Panel>(scene, "More widgets", root, kX, kY);
    panel.SetSize(420.0f, 250.0f);
    panel.SetClipping(true);
    Transform& area = panel.GetTransform();
    Sprite& back = AddWidget<Sprite>(scene, "More widgets back", area, 0.0f, 0.0f);
    back.SetSpriteName("Panel");
    back.SetType(SpriteType::Sliced);
    back.SetSize(420.0f, 250.0f);
    back.SetColor({0.10f, 0.12f, 0.18f, 0.85f});

    // Each string serves both as the object's name and as the sprite name to look up.
    const char* icons[] = {"Gas Station", "Motorbike", "Star", "Coin", "Lock"};
    for (int i = 0; i < 5; ++i) {
        // Five icons 80 units apart, at x -160, -80, 0, 80 and 160, so the row is centred on the
        // panel.
        Sprite& icon = AddWidget<Sprite>(scene, icons[i], area, -160.0f + 80.0f * i, 85.0f);
        icon.SetSpriteName(icons[i]);
        icon.SetSize(48.0f, 48.0f);
        icon.SetDepth(3);
    }

    Sprite& box = AddWidget<Sprite>(scene, "Siren toggle", area, -170.0f, 20.0f);
    box.SetSpriteName("Frame");
    box.SetSize(36.0f, 36.0f);
    box.SetDepth(3);
    Sprite& check = AddWidget<Sprite>(scene, "Siren check", box.GetTransform(), 0.0f, 0.0f);
    check.SetSpriteName("Check");
    check.SetSize(30.0f, 30.0f);
    check.SetColor({0.3f, 0.9f, 0.4f, 1.0f});
    check.SetDepth(4);
    // The toggle goes on the frame's own object, and the check mark is a child handed to it, so
    // the two stay together when the frame moves.
    Toggle& toggle = box.GetObject().AddComponent<Toggle>();
    toggle.SetCheckmark(&check);
    AddLabel(scene, "Siren label", area, -95.0f, 20.0f, "Siren", 22);

    Sprite& bar = AddWidget<Sprite>(scene, "Fuel bar", area, 90.0f, 20.0f);
    bar.SetSpriteName("Bar");
    bar.SetSize(200.0f, 22.0f);
    bar.SetColor({0.30f, 0.30f, 0.34f, 1.0f});
    bar.SetDepth(3);
    // The fill covers its bar exactly: same size, local origin, one depth higher. Change both
    // sizes together.
    Sprite& fuel = AddWidget<Sprite>(scene, "Fuel", bar.GetTransform(), 0.0f, 0.0f);
    fuel.SetSpriteName("Bar");
    fuel.SetType(SpriteType::Filled);
    fuel.SetSize(200.0f, 22.0f);
    fuel.SetColor({0.95f, 0.35f, 0.25f, 1.0f});
    fuel.SetDepth(4);
    ProgressBar& progress = bar.GetObject().AddComponent<ProgressBar>();
    progress.SetForeground(&fuel);
    progress.SetValue(0.7f);

    Sprite& fieldBack = AddWidget<Sprite>(scene, "Name field", area, -60.0f, -50.0f);
    fieldBack.SetSpriteName("Frame");
    fieldBack.SetType(SpriteType::Sliced);
    fieldBack.SetSize(260.0f, 40.0f);
    fieldBack.SetDepth(3);
    Label& fieldText = AddLabel(scene, "Name text", fieldBack.GetTransform(), 0.0f, 0.0f, "", 20);
    // Typed text must appear as it was entered. With markup on, a name containing something like
    // [b] could be read as a tag.
    fieldText.SetSupportMarkup(false);
    TextField& field = fieldBack.GetObject().AddComponent<TextField>();
    field.SetLabel(&fieldText);
    field.SetPlaceholder("Type a rider name");
    field.SetMaxLength(24);

    UiTexture& picture = AddWidget<UiTexture>(scene, "Picture", area, 140.0f, -50.0f);
    picture.SetImage(MakeDemoPicture());
    picture.SetSize(96.0f, 60.0f);
    picture.SetDepth(3);

    AddLabel(scene, "Formats", area, 0.0f, -100.0f,
             fmt::format("n0 {}   F2 {}   time {}", FormatN0(1234567), FormatF2(3.14159f),
                         FormatMinutesSeconds(2, 5)),
             18);
}

}  // namespace

void DemoWidgets::Build(Scene& scene) {
    SceneObject& rootObject = scene.Create("UI Root");
    rootObject.AddComponent<UiRoot>();
    Transform& root = rootObject.GetTransform();

    Sprite& back = AddWidget<Sprite>(scene, "Widget panel", root, kTitleX, 170.0f);
    back.SetSpriteName("Panel");
    back.SetType(SpriteType::Sliced);
    back.SetSize(420.0f, 340.0f);
    back.SetColor({0.10f, 0.12f, 0.18f, 0.85f});

    AddLabel(scene, "Title", root, kTitleX, kTitleY, kTitleText, 36);
    BuildMoreWidgets(scene, root);

    // The button is shifted left by half its width of 180, which leaves room on the same row for
    // the click counter at kTitleX + 90.
    Sprite& buttonSprite = AddWidget<Sprite>(scene, "Button", root, kTitleX - 90.0f, 225.0f);
    buttonSprite.SetSpriteName("Button");
    buttonSprite.SetType(SpriteType::Sliced);
    buttonSprite.SetSize(180.0f, 54.0f);
    buttonSprite.SetColor({0.25f, 0.55f, 0.95f, 1.0f});
    Button& button = buttonSprite.GetObject().AddComponent<Button>();
    AddLabel(scene, "Button label", buttonSprite.GetTransform(), 0.0f, 0.0f, "Press", 26);

    Sprite& track = AddWidget<Sprite>(scene, "Pitch slider", root, kTitleX, 150.0f);
    track.SetSpriteName("Bar");
    track.SetSize(320.0f, 18.0f);
    track.SetColor({0.35f, 0.35f, 0.40f, 1.0f});
    Sprite& fill = AddWidget<Sprite>(scene, "Pitch fill", track.GetTransform(), 0.0f, 0.0f);
    fill.SetSpriteName("Bar");
    fill.SetType(SpriteType::Filled);
    fill.SetSize(320.0f, 18.0f);
    fill.SetColor({0.95f, 0.75f, 0.20f, 1.0f});
    fill.SetDepth(1);
    Sprite& knob = AddWidget<Sprite>(scene, "Pitch knob", track.GetTransform(), 0.0f, 0.0f);
    knob.SetSpriteName("Knob");
    knob.SetSize(34.0f, 34.0f);
    knob.SetDepth(2);
    Slider& slider = track.GetObject().AddComponent<Slider>();
    slider.SetForeground(&fill);
    slider.SetThumb(&knob);
    slider.SetValue(1.0f / 3.0f);  // pitch 1

    // Added after the widgets because it stores their addresses. Update uses these pointers
    // without null checks, so all the labels and the slider must be set before it first runs.
    auto& controls = rootObject.AddComponent<DemoWidgets>();
    controls.slider_ = &slider;
    controls.clicksLabel_ = &AddLabel(scene, "Clicks", root, kTitleX + 90.0f, 225.0f, "Clicks: 0", 24);
    controls.pitchLabel_ = &AddLabel(scene, "Pitch", root, kTitleX, 110.0f, "", 22);
    controls.controllersLabel_ = &AddLabel(scene, "Controllers", root, kTitleX, 50.0f, "", 20);
    controls.frameLabel_ = &AddLabel(scene, "Frame time", root, kTitleX, 20.0f, "Frame time: measuring", 18);
    // The callback holds a handle, not a reference, so a click after the component is gone does
    // nothing.
    button.onClick.Add([self = Handle<DemoWidgets>(&controls)] {
        if (!self) return;
        ++self->clicks_;
        self->clicksLabel_->SetText(fmt::format("Clicks: {}", self->clicks_));
    });

    // The engine's idle loop, its pitch on the slider.
    controls.sounds_ = std::make_shared<SoundBank>();
    SceneObject& speaker = scene.Create("Engine sound");
    AudioSource& source = speaker.AddComponent<AudioSource>();
    source.SetClip(controls.sounds_->Get(GameSound::EngineIdle));
    source.SetLoop(true);
    source.SetVolume(0.4f);
    // The slider got its value before anything listened to onChange, so the starting pitch has to
    // be set here by hand.
    source.SetPitch(PitchFor(slider.Value()));
    source.Play();
    controls.engineSound_ = &source;
    slider.onChange.Add([speakerSource = Handle<AudioSource>(&source)](float value) {
        if (speakerSource) speakerSource->SetPitch(PitchFor(value));
    });
}

void DemoWidgets::Update() {
    // note: the wall clock, not the engine's: screenshot runs step a fixed delta.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // A negative start means that no measuring window has been opened yet.
    if (windowStart_ < 0.0) windowStart_ = now;
    ++windowFrames_;
    // The label shows the mean over at least half a second, so it stays readable: 30 frames in 0.5
    // s give 16.7 ms.
    if (now - windowStart_ >= 0.5) {
        frameLabel_->SetText(
            fmt::format("Frame time: {:.1f} ms", (now - windowStart_) * 1000.0 / windowFrames_));
        windowStart_ = now;
        windowFrames_ = 0;
    }
    const float pitch = PitchFor(slider_->Value());
    // An exact comparison is enough, since an unmoved slider gives the same float again. The
    // stored value starts at -1, which PitchFor doesn't return for 0 to 1, so the first frame
    // fills the empty label.
    if (pitch != shownPitch_) {
        shownPitch_ = pitch;
        pitchLabel_->SetText(fmt::format("Engine pitch [b]{:.2f}[/b]", pitch));
    }
    std::string controllers;
    for (const std::string& name : Input::GetJoystickNames())
        controllers += (controllers.empty() ? "" : "\n") + name;
    // Replaced before the comparison, so having no controllers is a state like any other. The
    // stored text starts as "?", which makes the first frame write the label either way.
    if (controllers.empty()) controllers = "No controllers connected";
    if (controllers != shownControllers_) {
        shownControllers_ = controllers;
        controllersLabel_->SetText(controllers);
    }
}

}  // namespace tr
