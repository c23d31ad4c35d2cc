#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;

/// A label that shows the player's money ("n0") when it is shown and on UpdateText.
class ShowMoney : public Component {
public:
    /// The text widget; the label on this object when left empty.
    Handle<Label> label;

    void Awake() override;
    void OnEnable() override;

    void UpdateText();
};

}  // namespace tr
