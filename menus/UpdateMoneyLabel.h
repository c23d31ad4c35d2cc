#pragma once

#include <vector>

#include "core/MoneyLabels.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

class ShowMoney;

/// The money labels of a scene, refreshed together when the money changes from a reward or a
/// mission. The newest one registers when its scene starts.
class UpdateMoneyLabel : public Component, public MoneyLabels {
public:
    static inline Handle<UpdateMoneyLabel> Instance;

    std::vector<Handle<ShowMoney>> moneyLabels;

    void Start() override;
    void OnDestroy() override;

    void UpdateTexts() override;
};

}  // namespace tr
