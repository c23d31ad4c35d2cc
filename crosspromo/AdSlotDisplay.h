#pragma once

#include <memory>

#include "platform/core/Image.h"

namespace tr {

/// The picture widget of an advert slot, as IAS_Handler sees it. A component on the handler's
/// object implements it (the UI toolkit's texture widget, through a small adapter); the handler
/// finds it when it is created.
class AdSlotDisplay {
public:
    virtual ~AdSlotDisplay() = default;
    /// Shows `picture` (never null) in the slot.
    virtual void ShowAdvert(std::shared_ptr<const Image> picture) = 0;
    /// Empties the slot.
    virtual void ClearAdvert() = 0;
};

}  // namespace tr
