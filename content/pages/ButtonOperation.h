#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"

namespace tr {

struct PageButton;

/// Names the operation a button without a button action calls ("MenuLogic.LoadLevel(0)"), for the
/// state report's list of buttons. Buttons with a ButtonHandler are named by its action instead.
class ButtonOperation : public Component {
public:
    std::string name;

    /// Makes a click on `button` call `operation`, named `name` in the report.
    static void Bind(const PageButton& button, std::string name, std::function<void()> operation);
};

}  // namespace tr
