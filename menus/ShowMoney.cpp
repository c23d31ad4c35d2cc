/*
 * Writes the saved money into a label each time the object is enabled or UpdateText is called; it
 * does not watch the balance for changes.
 */
#include "menus/ShowMoney.h"

#include "core/SaveDataManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/NumberFormat.h"

namespace tr {

void ShowMoney::Awake() {
    if (!label) label = GetObject().GetComponent<Label>();
}

void ShowMoney::OnEnable() { UpdateText(); }

void ShowMoney::UpdateText() {
    Label* target = label.Get();
    const SaveDataManager* save = SaveDataManager::Instance.Get();
    // Shows 0 without save data.
    if (target) target->SetText(FormatN0(save ? save->PlayerAnalytics.PlayerMoney : 0));
}

}  // namespace tr
