/*
 * Builds a modal message box from UI objects and runs it: text and captions go in, and a button
 * click brings one stored action out. The ShowMessage overloads only fill in default captions and
 * pass on to the one-button or the two-button form. Both forms go through ShowCommon for the beep,
 * title and body, then set which buttons show and overwrite the stored actions. A click comes back
 * through Answer, which empties that shared state and hides the box before it runs the action.
 */
#include "core/MessagePopupManager.h"

#include <utility>

#include "core/SoundManager.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {
namespace {

// Depth of the popup's panel: above every page of the game.
constexpr int kPopupDepth = 1000;

void SetText(const Handle<Label>& label, const std::string& text) {
    if (Label* target = label.Get()) target->SetText(text);
}

// An empty handle is skipped, so a popup authored without one of its parts still shows the rest.
void SetShown(const Handle<SceneObject>& object, bool shown) {
    if (SceneObject* target = object.Get()) target->SetActive(shown);
}

SceneObject& MakeChild(SceneObject& parent, const char* name, Vector3 position = {}) {
    SceneObject& child = parent.GetScene().Create(name, &parent.GetTransform());
    child.GetTransform().SetLocalPosition(position);
    return child;
}

// Depth 2 draws the text over the button sprites, which use depth 1.
Label& MakeLabel(SceneObject& parent, const char* name, Vector3 position, float width, float height,
                 int fontSize) {
    Label& label = MakeChild(parent, name, position).AddComponent<Label>();
    label.SetSize(width, height);
    label.SetFontSize(fontSize);
    label.SetAlignment(TextAlignment::Center);
    label.SetOverflow(LabelOverflow::Shrink);
    label.SetDepth(2);
    return label;
}

// A button: its sliced sprite takes the pointer, its caption sits on top.
SceneObject& MakeButton(SceneObject& parent, const char* name, Vector3 position, const Color& color,
                        Handle<Label>& caption, std::function<void()> onClick) {
    SceneObject& object = MakeChild(parent, name, position);
    Sprite& sprite = object.AddComponent<Sprite>();
    sprite.SetSpriteName("Button");
    sprite.SetType(SpriteType::Sliced);
    sprite.SetSize(220, 72);
    sprite.SetColor(color);
    sprite.SetDepth(1);
    Button& button = object.AddComponent<Button>();
    button.SetTintTarget(&sprite);
    button.normalColor = color;
    button.onClick.Add(std::move(onClick));
    // `caption` is an output: it receives the handle of the new label, so the manager can change
    // the text for each message. The 200 by 60 label leaves a margin inside the 220 by 72 sprite.
    caption = &MakeLabel(object, "Label", {}, 200, 60, 30);
    return object;
}

}  // namespace

MessagePopupManager& MessagePopupManager::CreatePage(SceneObject& uiParent) {
    // The manager sits on its own object rather than under the popup container, so hiding the
    // container leaves the manager's object active.
    SceneObject& holder = uiParent.GetScene().Create("MessagePopupManager");
    MessagePopupManager& manager = holder.AddComponent<MessagePopupManager>();
    // The button actions capture this handle instead of a reference and test it on each click, so
    // a click that arrives after the manager is gone does nothing.
    Handle<MessagePopupManager> self(&manager);

    SceneObject& container = MakeChild(uiParent, "Message Popup");
    Panel& panel = container.AddComponent<Panel>();
    panel.SetDepth(kPopupDepth);

    // why: the blocker covers the screen and takes events, so a touch beside the box neither
    // reaches the page behind nor turns a showroom camera.
    Sprite& blocker = MakeChild(container, "Blocker").AddComponent<Sprite>();
    blocker.SetAnchor(&panel);
    blocker.SetColor(Color(0.0f, 0.0f, 0.0f, 0.6f));
    blocker.SetTakesEvents(true);

    SceneObject& box = MakeChild(container, "Box");
    Sprite& frame = box.AddComponent<Sprite>();
    frame.SetSpriteName("Panel");
    frame.SetType(SpriteType::Sliced);
    frame.SetSize(820, 460);
    frame.SetColor(Color(0.12f, 0.14f, 0.18f, 1.0f));
    frame.SetTakesEvents(true);

    manager.Container = &container;
    // With positions taken as centres, the rows do not overlap: the title covers y 138 to 202, the
    // body -90 to 130 and the buttons -196 to -124, all inside the frame's -230 to 230.
    manager.TitleLabel = &MakeLabel(box, "Title", {0, 170, 0}, 760, 64, 40);
    manager.BodyLabel = &MakeLabel(box, "Body", {0, 20, 0}, 760, 220, 28);
    manager.BodyLabel->SetOverflow(LabelOverflow::Shrink);

    const Color green(0.20f, 0.62f, 0.30f, 1.0f);
    const Color red(0.70f, 0.22f, 0.20f, 1.0f);
    auto yes = [self] {
        if (self) self->OnYesClick();
    };
    auto no = [self] {
        if (self) self->OnNoClick();
    };
    manager.YesContainer = &MakeButton(box, "Yes Button", {-170, -160, 0}, green, manager.YesLabel, yes);
    manager.NoContainer = &MakeButton(box, "No Button", {170, -160, 0}, red, manager.NoLabel, no);
    // Confirm shares the yes action, so a notice needs no third stored function. This button
    // covers x -110 to 110 and the yes button -280 to -60, so they would overlap if shown
    // together; each form therefore sets all three containers.
    manager.OkContainer = &MakeButton(box, "Ok Button", {0, -160, 0}, green, manager.OkLabel, yes);

    container.SetActive(false);
    return manager;
}

void MessagePopupManager::Awake() { RegisterFirstInstance(Instance, this); }

void MessagePopupManager::ShowMessage(const std::string& Title, const std::string& Body) {
    ShowStandardMessage(Title, Body, nullptr, kDefaultConfirm);
}

void MessagePopupManager::ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y) {
    ShowStandardMessage(Title, Body, std::move(Y), kDefaultConfirm);
}

void MessagePopupManager::ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                                      const std::string& ConfirmString) {
    ShowStandardMessage(Title, Body, std::move(Y), ConfirmString);
}

// The type of the fourth argument selects the form: text gives a notice with that caption, a
// callable gives a question. A bare nullptr fits both and does not compile, so pass an empty
// CallbackFunction for a question without a no action.
void MessagePopupManager::ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                                      CallbackFunction N) {
    ShowQuestionMessage(Title, Body, std::move(Y), std::move(N), kDefaultYes, kDefaultNo);
}

void MessagePopupManager::ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                                      CallbackFunction N, const std::string& YesString,
                                      const std::string& NoString) {
    ShowQuestionMessage(Title, Body, std::move(Y), std::move(N), YesString, NoString);
}

// Leaves the buttons and stored actions alone, so each caller must set them afterwards. A missing
// sound manager costs only the beep; the message still appears.
void MessagePopupManager::ShowCommon(const std::string& Title, const std::string& Body) {
    if (SoundManager* sounds = SoundManager::Instance.Get()) {
        sounds->PlaySound(SoundList::NotificationBeep, 1.0f, 1.0f, false);
    } else {
        Log::Warning("MessagePopupManager: no sound manager for the notification beep");
    }
    SetShown(Container, true);
    SetText(TitleLabel, Title);
    SetText(BodyLabel, Body);
}

void MessagePopupManager::ShowStandardMessage(const std::string& Title, const std::string& Body,
                                              CallbackFunction Y, const std::string& ConfirmString) {
    ShowCommon(Title, Body);
    SetShown(YesContainer, false);
    SetShown(NoContainer, false);
    SetShown(OkContainer, true);
    SetText(OkLabel, ConfirmString);
    // Assigned even when `Y` is empty, which drops the action of a message being replaced without
    // running it. Confirm then just closes the box.
    StoredYesFunction = std::move(Y);
    // note: the no action of an earlier question stays stored, but its button is hidden, so only
    // a direct OnNoClick could reach it.
}

void MessagePopupManager::ShowQuestionMessage(const std::string& Title, const std::string& Body,
                                              CallbackFunction Y, CallbackFunction N,
                                              const std::string& YesString, const std::string& NoString) {
    ShowCommon(Title, Body);
    SetShown(YesContainer, true);
    SetShown(NoContainer, true);
    SetShown(OkContainer, false);
    SetText(YesLabel, YesString);
    SetText(NoLabel, NoString);
    // Both actions are replaced together, so neither button can run one left over from an earlier
    // message.
    StoredYesFunction = std::move(Y);
    StoredNoFunction = std::move(N);
}

void MessagePopupManager::OnYesClick() { Answer(StoredYesFunction); }

void MessagePopupManager::OnNoClick() { Answer(StoredNoFunction); }

void MessagePopupManager::Answer(CallbackFunction& chosen) {
    // why: the popup closes and forgets its actions before the answer runs, so an action that
    // shows a follow-up message keeps it on screen (with its own actions) instead of having it
    // closed the moment it appears. The action is the last thing done here: it may even unload
    // the scene and this manager with it.
    CallbackFunction action = std::move(chosen);
    // Must follow the move above: `chosen` refers to one of the two fields cleared here, so
    // clearing first would lose the action.
    CleanupStoredFunctions();
    if (action) action();
}

// Called directly, this dismisses the message without an answer: neither action runs.
void MessagePopupManager::CleanupStoredFunctions() {
    StoredYesFunction = nullptr;
    StoredNoFunction = nullptr;
    SetShown(Container, false);
}

// Reports false when the container handle yields no object.
bool MessagePopupManager::IsShown() const {
    SceneObject* container = Container.Get();
    return container && container->ActiveSelf();
}

}  // namespace tr
