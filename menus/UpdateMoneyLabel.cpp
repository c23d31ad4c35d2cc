/*
 * Registers itself as the scene's money display on start and passes each refresh on to its
 * ShowMoney labels, skipping empty handles, until it is destroyed.
 */
#include "menus/UpdateMoneyLabel.h"

#include "menus/ShowMoney.h"
#include "platform/scene/Singleton.h"

namespace tr {

void UpdateMoneyLabel::Start() {
    RegisterNewestInstance(Instance, this);
    MoneyLabels::Register(*this, *this);
}

void UpdateMoneyLabel::OnDestroy() {
    UnregisterInstance(Instance, this);
    MoneyLabels::Unregister(*this);
}

void UpdateMoneyLabel::UpdateTexts() {
    for (const Handle<ShowMoney>& label : moneyLabels) {
        if (ShowMoney* money = label.Get()) money->UpdateText();
    }
}

}  // namespace tr
