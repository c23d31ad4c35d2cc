/*
 * Turns an existing picture into a cross-promotion slot by adding the advert handler, a button and
 * a named operation to its object while that object sleeps.
 */
#include "content/scenes/PromoSlot.h"

#include "content/pages/ButtonOperation.h"
#include "crosspromo/IAS_Handler.h"
#include "platform/scene/Object.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTexture.h"

namespace tr {

void MakePromoSlot(UiTexture& picture, int slot, int offset) {
    SceneObject& object = picture.GetObject();
    const bool wasActive = object.ActiveSelf();
    // note: inactive while the handler is added, so that it wakes with its slot values.
    object.SetActive(false);
    IAS_Handler& handler = object.AddComponent<IAS_Handler>();
    handler.jsonFileId = 0;
    handler.adTypeId = slot;
    handler.adOffset = offset;
    Button& button = object.AddComponent<Button>();
    object.AddComponent<ButtonOperation>().name = "IAS_Handler.OnClick";
    button.onClick.Add([target = Handle<IAS_Handler>(&handler)] {
        if (IAS_Handler* live = target.Get()) live->OnClick();
    });
    // Restores the earlier state rather than switching the object on, so a hidden picture stays
    // hidden.
    object.SetActive(wasActive);
}

}  // namespace tr
