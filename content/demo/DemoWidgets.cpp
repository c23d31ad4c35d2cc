#include "content/demo/DemoWidgets.h"

#include <fmt/format.h>

#include <chrono>

#include "content/sounds/SoundBank.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace tr {
namespace {

template <typename T>
T& AddWidget(Scene& scene, const char* name, Transform& parent, float x, float y) {
    SceneObject& object = scene.Create(name, &parent);
    object.GetTransform().SetLocalPosition({x, y, 0.0f});
    return object.AddComponent<T>();
}

Label& AddLabel(Scene& scene, const char* name, Transform& parent, float x, float y, const std::string& text,
                int size) {
    Label& label = AddWidget<Label>(scene, name, parent, x, y);
    label.SetOverflow(LabelOverflow::Grow);
    label.SetFontSize(size);
    label.SetText(text);
    label.SetDepth(10);
    return label;
}

float PitchFor(float sliderValue) { return 0.5f + 1.5f * sliderValue; }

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

    auto& controls = rootObject.AddComponent<DemoWidgets>();
    controls.slider_ = &slider;
    controls.clicksLabel_ = &AddLabel(scene, "Clicks", root, kTitleX + 90.0f, 225.0f, "Clicks: 0", 24);
    controls.pitchLabel_ = &AddLabel(scene, "Pitch", root, kTitleX, 110.0f, "", 22);
    controls.controllersLabel_ = &AddLabel(scene, "Controllers", root, kTitleX, 50.0f, "", 20);
    controls.frameLabel_ = &AddLabel(scene, "Frame time", root, kTitleX, 20.0f, "Frame time: measuring", 18);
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
    if (windowStart_ < 0.0) windowStart_ = now;
    ++windowFrames_;
    if (now - windowStart_ >= 0.5) {
        frameLabel_->SetText(
            fmt::format("Frame time: {:.1f} ms", (now - windowStart_) * 1000.0 / windowFrames_));
        windowStart_ = now;
        windowFrames_ = 0;
    }
    const float pitch = PitchFor(slider_->Value());
    if (pitch != shownPitch_) {
        shownPitch_ = pitch;
        pitchLabel_->SetText(fmt::format("Engine pitch [b]{:.2f}[/b]", pitch));
    }
    std::string controllers;
    for (const std::string& name : Input::GetJoystickNames())
        controllers += (controllers.empty() ? "" : "\n") + name;
    if (controllers.empty()) controllers = "No controllers connected";
    if (controllers != shownControllers_) {
        shownControllers_ = controllers;
        controllersLabel_->SetText(controllers);
    }
}

}  // namespace tr
