/*
 * Remembers the last picture given to a slot and how often one was given, and logs each change
 * under the scene object's name.
 */
#include "crosspromo/LoggingAdSlotDisplay.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace tr {

void LoggingAdSlotDisplay::ShowAdvert(std::shared_ptr<const Image> picture) {
    // The log line below reads the picture's name and size through shown_, so picture must not be
    // null.
    shown_ = std::move(picture);
    ++showCount_;
    Log::Infof("Advert slot '{}' shows {} ({}x{})", GetObject().Name(), shown_->name, shown_->width,
               shown_->height);
}

void LoggingAdSlotDisplay::ClearAdvert() {
    shown_.reset();
    Log::Infof("Advert slot '{}' cleared", GetObject().Name());
}

}  // namespace tr
