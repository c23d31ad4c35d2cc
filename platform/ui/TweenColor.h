#pragma once

#include "platform/core/Color.h"
#include "platform/ui/Tween.h"

namespace tr {

/// Changes the colour (alpha included) of the widget on its object.
class TweenColor : public Tween {
public:
    Color from = Color::White();
    Color to = Color::White();
    static TweenColor& Begin(SceneObject& object, float seconds, const Color& color);

protected:
    void Apply(float eased) override;
};

}  // namespace tr
