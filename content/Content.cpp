#include "content/Content.h"

namespace content {

void RegisterContent() {
    RegisterAppPreLoadingScene();
    RegisterGameScene();
    RegisterPromoScreens();
    RegisterRateUSPopup();
}

}  // namespace content
