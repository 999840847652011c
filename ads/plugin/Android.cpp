/*
 * Checks the platform and reads the current activity through Java, falling back to an empty object
 * on failure.
 */
#include "ads/plugin/Android.h"

#include "engine/app/Application.h"

namespace KarvonaSDK {

bool OnAndroid() { return engine::Application::platform() == engine::RuntimePlatform::Android; }

ActivityRef ActivityRef::Fetch() {
    ActivityRef ref;
    ref.activity = ref.playerClass.GetStatic<java::Object>("currentActivity").value_or({});
    return ref;
}

}  // namespace KarvonaSDK
