#pragma once

#include <memory>
#include <string>

#include "crosspromo/AdSlotDisplay.h"
#include "crosspromo/UiTextureSlotDisplay.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tr {

/// One place in the UI that shows a cross-promotion picture: catalogue file, slot number and
/// offset come from the scene. Shows the slot's current choice once its picture is ready, keeps
/// it while enabled (unless a forced refresh arrives), opens the advertised game's store page on
/// a click and logs impressions and clicks.
///
/// The picture goes to the object's UI toolkit texture widget (UiTexture) when it has one,
/// otherwise to the first component on the object that implements AdSlotDisplay; both are found
/// when the handler is created. Without either the handler shows nothing and ignores clicks.
class IAS_Handler : public Component {
public:
    /// Catalogue file.
    int jsonFileId = 0;
    /// Slot number (1 square, 2 tall).
    int adTypeId = 1;
    /// Offset within the slot; 0 is the main advert (label "(main)"), any other the back screen.
    int adOffset = 0;

    /// Store link and package name of the advert shown.
    std::string activeUrl;
    std::string activePackageName;
    /// A picture is shown; it stays until cleared.
    bool isTextureAssigned = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetupAdvert();
    void OnIASReady() { SetupAdvert(); }
    void OnIASForced();
    /// Bound to the picture's click.
    void OnClick();
    /// Controller and TV navigation selected the picture: the same as a click.
    void OnControllerSelect() { OnClick(); }

    /// The display found on creation, or null.
    AdSlotDisplay* Display() const;

private:
    std::unique_ptr<UiTextureSlotDisplay> textureDisplay_;
    Handle<Component> displayOwner_;
    AdSlotDisplay* display_ = nullptr;
    EventToken readyToken_ = 0;
    EventToken forcedToken_ = 0;
};

}  // namespace tr
