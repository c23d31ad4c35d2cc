/*
 * Splits the work in two: a component on the button's object holds the name, while the click event
 * takes the callback.
 */
#include "content/pages/ButtonOperation.h"

#include "content/pages/PageKit.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"

namespace tr {

void ButtonOperation::Bind(const PageButton& button, std::string name, std::function<void()> operation) {
    button.object->AddComponent<ButtonOperation>().name = std::move(name);
    button.button->onClick.Add(std::move(operation));
}

}  // namespace tr
