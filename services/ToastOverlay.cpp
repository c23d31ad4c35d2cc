/*
 * Shows the desktop helper's visible toasts as one block of text. Awake builds the strip and its
 * label once and leaves them hidden; LateUpdate then polls the queue and touches the widgets when
 * the joined text differs from shown_. With no desktop helper the text stays empty and so the
 * strip stays hidden.
 */
#include "services/ToastOverlay.h"

#include "platform/scene/Scene.h"
#include "platform/sdk/DesktopNativeHelper.h"
#include "platform/sdk/SdkServices.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRoot.h"

namespace tr {

void ToastOverlay::Awake() {
    Scene& scene = GetObject().GetScene();
    SceneObject& rootObject = scene.Create("Toast Root", &GetTransform());
    auto& root = rootObject.AddComponent<UiRoot>();
    root.SetRootOrder(1000);  // why: toasts sit above every page and popup

    SceneObject& strip = scene.Create("Toast", &rootObject.GetTransform());
    background_ = &strip.AddComponent<Sprite>();
    background_->SetSpriteName("Panel");
    background_->SetType(SpriteType::Sliced);
    background_->SetColor(Color(0.1f, 0.1f, 0.1f, 0.85f));
    background_->SetPivot(Pivot::Bottom);
    background_->SetDepth(1);
    // The strip spans 20% to 80% of the root's width, so 200 to 800 on a root 1000 units wide, and
    // 96 to 160 units above its bottom edge.
    background_->LeftAnchor().Set(&root, 0.2f, 0.0f);
    background_->RightAnchor().Set(&root, 0.8f, 0.0f);
    background_->BottomAnchor().Set(&root, 0.0f, kBottomMargin);
    background_->TopAnchor().Set(&root, 0.0f, kBottomMargin + 64.0f);

    SceneObject& text = scene.Create("Toast Text", &strip.GetTransform());
    label_ = &text.AddComponent<Label>();
    label_->SetFontSize(26);
    label_->SetAlignment(TextAlignment::Center);
    label_->SetOverflow(LabelOverflow::Shrink);
    label_->SetSupportMarkup(false);  // why: toast texts come from outside code and print as they are
    label_->SetDepth(2);
    label_->SetAnchor(background_, 12.0f, 8.0f, -12.0f, -8.0f);
    // Must agree with shown_, which starts empty: LateUpdate returns early while the text is
    // unchanged and would not hide the strip itself.
    strip.SetActive(false);
}

ToastQueue* ToastOverlay::Queue() const {
    auto* desktop = dynamic_cast<DesktopNativeHelper*>(SdkServices::Native().get());
    return desktop ? desktop->DefaultToasts() : nullptr;
}

void ToastOverlay::LateUpdate() {
    std::string text;
    if (ToastQueue* queue = Queue()) {
        for (const auto& toast : queue->Visible()) {
            // The separator goes between toasts, so "A" and "B" give "A\nB" with no trailing line
            // break.
            if (!text.empty()) text += '\n';
            text += toast.text;
        }
    }
    if (text == shown_) return;
    shown_ = text;
    background_->GetObject().SetActive(!text.empty());
    label_->SetText(text);
}

}  // namespace tr
