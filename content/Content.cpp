#include "content/Content.h"

namespace content {

void RegisterContent() {
    RegisterAppPreLoadingScene();
    RegisterGameScene();
    RegisterPromoScreens();
}

}  // namespace content
