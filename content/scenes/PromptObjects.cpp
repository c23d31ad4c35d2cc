/*
 * Connects the rating page to a RateScreen: the stars call it directly, while rate and skip carry
 * ButtonHandler action types.
 */
#include "content/scenes/PromptObjects.h"

#include <string>

#include "content/pages/ButtonOperation.h"
#include "content/pages/GamePages.h"
#include "content/scenes/SceneManagerObject.h"
#include "menus/ButtonHandler.h"
#include "menus/RateScreen.h"
#include "missions/MissionManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Sprite.h"

namespace tr {

void AddRatePrompt(Scene& scene, const RatePage& page) {
    RateScreen& prompt = AddManager<RateScreen>(scene, "RateScreen", [&](RateScreen& rate) {
        // Copies the instance as it is now, so the mission manager has to exist already.
        rate._missionManager = MissionManager::Instance;
        rate.rateScreen = &page.page->GetObject();
        for (std::size_t i = 0; i < page.stars.size(); ++i)
            rate.starsSprite[i] = page.stars[i].icon;
        rate.rateBtn = page.rate.object;
        rate.skipBtn = page.skip.object;
    });
    const Handle<RateScreen> self(&prompt);
    for (const PageButton& star : page.stars) {
        // Each star's action keeps its own handle, so PressStar receives the star that was
        // pressed.
        const Handle<SceneObject> object(star.object);
        ButtonOperation::Bind(star, "RateScreen.PressStar(" + star.object->Name() + ")", [self, object] {
            if (self && object) self->PressStar(*object);
        });
    }
    page.rate.object->AddComponent<ButtonHandler>().ButtonActionType = ButtonType::OpenRate;
    page.skip.object->AddComponent<ButtonHandler>().ButtonActionType = ButtonType::CloseRate;
    // Switched off individually as well as with the page, so showing the page alone does not
    // reveal them.
    page.rate.object->SetActive(false);
    page.skip.object->SetActive(false);
    page.page->GetObject().SetActive(false);
}

}  // namespace tr
