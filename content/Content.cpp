#include "content/Content.h"

#include "content/animals/AnimalTemplates.h"

namespace content {

void RegisterContent() {
    RegisterAnimalTemplates();
    RegisterAppPreLoadingScene();
    RegisterGameScene();
    RegisterAnimalsScene();
    RegisterHerdScene();
    RegisterPromoScreens();
    RegisterRateUSPopup();
}

}  // namespace content
