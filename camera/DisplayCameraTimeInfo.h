#pragma once

#include <ctime>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class Label;

/// A HUD label showing the local date ("dd/MM/yyyy") and, on the next line, the local time.
class DisplayCameraTimeInfo : public Component {
public:
    Handle<Label> label;

    /// The label's text for a local time.
    static std::string Format(const std::tm& local);

    void Awake() override;
    void Update() override;
};

}  // namespace tr
