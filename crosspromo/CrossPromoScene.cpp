/*
 * Builds the objects cross promotion needs: one manager, then one handler per slot position. The
 * report and device services are put in place before the manager exists, because it reads the
 * bundle id and version from them when it wakes, and the settings are declared before its
 * constructor reads the catalogue address.
 */
#include "crosspromo/CrossPromoScene.h"

#include <memory>
#include <string>

#include "crosspromo/IAS_Handler.h"
#include "crosspromo/IAS_Manager.h"
#include "crosspromo/LoggingAdSlotDisplay.h"
#include "crosspromo/ServicesIasDeviceInfo.h"
#include "crosspromo/ServicesIasReporter.h"
#include "platform/net/HttpClient.h"
#include "platform/scene/Scene.h"

namespace tr {

void AddCrossPromoObjects(Scene& scene) {
    HttpClient::DeclareSettings();
    IAS_Manager::DeclareSettings();
    IasReporter::SetCurrent(std::make_shared<ServicesIasReporter>());
    IasDeviceInfo::SetCurrent(std::make_shared<ServicesIasDeviceInfo>());
    scene.Create("IAS_Manager").AddComponent<IAS_Manager>();

    struct Place {
        int slot;
        int offset;
    };
    constexpr Place kPlaces[] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}};
    for (const Place& place : kPlaces) {
        SceneObject& object = scene.Create("IAS Slot " + std::to_string(place.slot) + " Offset " +
                                           std::to_string(place.offset));
        // Built inactive so the handler reads its slot values when it wakes.
        object.SetActive(false);
        // Added before the handler, which searches the object's components for a display only
        // once, when it wakes.
        object.AddComponent<LoggingAdSlotDisplay>();
        auto& handler = object.AddComponent<IAS_Handler>();
        handler.adTypeId = place.slot;
        handler.adOffset = place.offset;
        object.SetActive(true);
    }
}

}  // namespace tr
