#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Button;
class Label;
class SceneObject;

/// An action without arguments or result, supplied by whoever shows a message.
using CallbackFunction = std::function<void()>;

/// The game scene's single modal message box: a title, a body and either one confirm button or
/// a yes/no pair, each answer with an optional action. There is no queue: a new message replaces
/// the one on screen together with its actions. Titles, bodies and captions may carry the
/// labels' inline markup ("[FFFF00]yellow[-]", "[b]bold[/b]", "\n"). Every message plays the
/// notification beep through the sound manager. Main thread only.
class MessagePopupManager : public Component {
public:
    /// The registered manager: the first one created keeps the place.
    static inline Handle<MessagePopupManager> Instance;

    /// Captions used when the caller gives none.
    static constexpr const char* kDefaultConfirm = "Ok";
    static constexpr const char* kDefaultYes = "Yes";
    static constexpr const char* kDefaultNo = "No";

    /// The whole popup, and its labels and button containers (authored in the scene or made by
    /// CreatePage).
    Handle<SceneObject> Container;
    Handle<Label> TitleLabel;
    Handle<Label> BodyLabel;
    Handle<SceneObject> YesContainer;
    Handle<SceneObject> NoContainer;
    Handle<SceneObject> OkContainer;
    Handle<Label> YesLabel;
    Handle<Label> NoLabel;
    Handle<Label> OkLabel;
    /// Action of the yes (or confirm) answer, and of the no answer; empty for none.
    CallbackFunction StoredYesFunction;
    CallbackFunction StoredNoFunction;

    /// Builds the popup page below `uiParent` (an object under a UI root): a full-screen blocker
    /// that keeps touches off the page behind, a framed box with the title, the body and the three
    /// buttons wired to OnYesClick / OnNoClick, hidden. Adds the manager to a new object
    /// "MessagePopupManager" and returns it.
    static MessagePopupManager& CreatePage(SceneObject& uiParent);

    void Awake() override;

    /// One-button notice with the caption "Ok".
    void ShowMessage(const std::string& Title, const std::string& Body);
    void ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y);
    void ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                     const std::string& ConfirmString);
    /// Yes/no question with the captions "Yes" and "No".
    void ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                     CallbackFunction N);
    void ShowMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                     CallbackFunction N, const std::string& YesString, const std::string& NoString);

    /// Shows the popup with only the confirm button; `Y` runs on confirm.
    void ShowStandardMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                             const std::string& ConfirmString);
    /// Shows the popup with the yes and no buttons.
    void ShowQuestionMessage(const std::string& Title, const std::string& Body, CallbackFunction Y,
                             CallbackFunction N, const std::string& YesString, const std::string& NoString);

    /// The answers (the confirm button answers yes): close the popup, forget both actions, then
    /// run the chosen one. A stale second click runs nothing.
    void OnYesClick();
    void OnNoClick();
    /// Forgets both actions and hides the popup.
    void CleanupStoredFunctions();

    /// True while the popup is on screen.
    bool IsShown() const;

private:
    void ShowCommon(const std::string& Title, const std::string& Body);
    void Answer(CallbackFunction& chosen);
};

}  // namespace tr
