#pragma once

#include "core/RefuelControl.h"
#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;
class Sprite;
class Widget;

/// The out-of-fuel screen's button: while the tank "refuels" (a wait in real time, as the game is
/// frozen) its label counts dots and its meter fills; once ready it reads "Continue >" and a press
/// shows an interstitial advert and returns to riding. The first button enabled registers.
class RefuelingButton : public Component, public RefuelControl {
public:
    static inline Handle<RefuelingButton> Instance;

    /// Seconds between two steps of the label's dots.
    static constexpr float kDotStep = 0.2f;

    // --- scene values ---
    Handle<Label> FuelingLabel;
    /// Icon: "Gas Station" while waiting, "Motorbike" when ready.
    Handle<Sprite> FuelingSprite;
    Color LabelWaitColor = Color(0.75f, 0.75f, 0.75f, 1.0f);
    Color LabelReadyColor = Color(1.0f, 0.85f, 0.2f, 1.0f);
    /// Refuelling wait, seconds of real time.
    float TotalReadyTime = 5.0f;
    /// The progress bar: its right anchor moves from 0 to 1.
    Handle<Widget> RefuelMeter;

    // --- state ---
    float RemainingReadyTime = 5.0f;
    /// Dots in the label, 0..3.
    int CurWaitDots = 0;
    float TimeSinceLastLabelUpdate = 0.0f;

    void RefuelButtonClick() override;
    /// The label text with `dots` dots, padded with spaces to three places after the word.
    static std::string WaitText(int dots);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetMeter(float fraction);
    void SetLabel(const std::string& text, const Color& color);
    void SetSprite(const char* name);
};

}  // namespace tr
