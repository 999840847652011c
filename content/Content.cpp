#include "content/Content.h"

namespace content {

void RegisterContent() {
    RegisterAppPreLoadingScene();
    RegisterGameScene();
}

}  // namespace content
