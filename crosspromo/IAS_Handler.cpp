/*
 * Shows one advert in one place of the UI and answers clicks on it. The display is looked up once
 * on waking; enabling subscribes to the manager's two events and tries to show an advert at once,
 * and both events lead back to that same attempt. The link and package name are stored together
 * with the picture, so a click concerns the advert on screen even after the manager has rotated
 * the slot.
 */
#include "crosspromo/IAS_Handler.h"

#include "crosspromo/IAS_Manager.h"
#include "platform/core/Log.h"
#include "platform/net/UrlOpener.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UiTexture.h"

namespace tr {

void IAS_Handler::Awake() {
    if (UiTexture* texture = GetObject().GetComponent<UiTexture>()) {
        textureDisplay_ = std::make_unique<UiTextureSlotDisplay>(*texture);
        return;
    }
    for (const auto& component : GetObject().Components()) {
        if (auto* display = dynamic_cast<AdSlotDisplay*>(component.get())) {
            display_ = display;
            // display_ is a plain pointer to an interface, so the handle to the owning component
            // is what tells Display() whether it still exists.
            displayOwner_ = component.get();
            break;
        }
    }
}

AdSlotDisplay* IAS_Handler::Display() const {
    if (textureDisplay_) return textureDisplay_->Alive() ? textureDisplay_.get() : nullptr;
    return displayOwner_ ? display_ : nullptr;
}

void IAS_Handler::OnEnable() {
    readyToken_ = IAS_Manager::OnIASImageDownloaded->Add([self = Handle<IAS_Handler>(this)] {
        if (self) self->OnIASReady();
    });
    forcedToken_ = IAS_Manager::OnForceChangeWanted->Add([self = Handle<IAS_Handler>(this)] {
        if (self) self->OnIASForced();
    });
    SetupAdvert();
}

void IAS_Handler::OnDisable() {
    IAS_Manager::OnIASImageDownloaded->Remove(readyToken_);
    IAS_Manager::OnForceChangeWanted->Remove(forcedToken_);
    readyToken_ = forcedToken_ = 0;
    // Lets the next enable take the slot's choice at that time instead of keeping this one.
    isTextureAssigned = false;
}

void IAS_Handler::SetupAdvert() {
    if (isTextureAssigned) return;
    AdSlotDisplay* display = Display();
    if (!display) return;
    if (!IAS_Manager::IsAdReady(jsonFileId, adTypeId, adOffset)) return;
    auto texture = IAS_Manager::GetAdTexture(jsonFileId, adTypeId, adOffset);
    if (!texture) return;
    activeUrl = IAS_Manager::GetAdURL(jsonFileId, adTypeId, adOffset);
    activePackageName = IAS_Manager::GetAdPackageName(jsonFileId, adTypeId, adOffset);
    display->ShowAdvert(std::move(texture));
    isTextureAssigned = true;
    IAS_Manager::OnImpression(activePackageName, adOffset != 0);
}

void IAS_Handler::OnIASForced() {
    // If the new choice has no picture yet, the old one stays on screen and the cleared flag lets
    // the next ready event replace it.
    isTextureAssigned = false;
    SetupAdvert();
}

void IAS_Handler::OnClick() {
    if (!Display() || activeUrl.empty()) return;
    // note: the link comes from the downloaded catalogue; only https and store links are opened
    // (through the platform's opener, never a shell), and a refused one is not counted as a click.
    std::string reason;
    if (!UrlOpener::IsAllowed(activeUrl, &reason)) {
        Log::Warningf("Advert link not opened: {}", reason);
        return;
    }
    IAS_Manager::OnClick(activePackageName, adOffset != 0);
    UrlOpener::Open(activeUrl);
}

}  // namespace tr
