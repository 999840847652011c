#pragma once
// What every part of the plug-in bridge starts from.
#include <string>

#include "platform/java/Java.h"

namespace KarvonaSDK {

// The program runs as on Android (on a device, or with --platform android-sim). Off
// Android the bridge makes no Java call at all.
bool OnAndroid();

// The engine player class and the current activity it exposes ("currentActivity");
// the activity is null when it cannot be read (the failure is logged).
struct ActivityRef {
    java::Class playerClass{java::kPlayerClass};
    java::Object activity;
    static ActivityRef Fetch();
};

// "True" / "False", as the plug-in's log lines write a bool.
inline const char* BoolText(bool v) { return v ? "True" : "False"; }

}  // namespace KarvonaSDK
