/*
 * Registers the animal and world templates first, then the four scenes, and last the promo screens
 * and the rate popup.
 */
#include "content/Content.h"

#include "content/animals/AnimalTemplates.h"
#include "content/world/WorldTemplates.h"

namespace content {

void RegisterContent() {
    RegisterAnimalTemplates();
    RegisterWorldTemplates();
    RegisterAppPreLoadingScene();
    RegisterGameScene();
    RegisterAnimalsScene();
    RegisterHerdScene();
    RegisterPromoScreens();
    RegisterRateUSPopup();
}

}  // namespace content
