#pragma once
// The plug-in's native two-button dialog, closing the application, and the Android
// toast. Off Android none of them does anything.
#include <memory>
#include <string>

#include "engine/core/Callback.h"
#include "engine/core/Event.h"
#include "platform/java/Java.h"

namespace KarvonaSDK {

// Implements the plug-in's com.karvona.ext.ads.game.helper.VeltaDialogListener: the
// dialog's buttons raise the two events (on the plug-in's thread).
class VeltaDialogListener : public java::Proxy {
public:
    static constexpr const char* kInterface = "com.karvona.ext.ads.game.helper.VeltaDialogListener";
    static constexpr const char* kPlatformUtilsClass = "com.karvona.ext.ads.game.helper.PlatformUtils";

    // Fetches the activity and makes its own PlatformUtils object.
    VeltaDialogListener();

    // showDialogPopup(activity, this listener, massage); a button notification follows.
    void ShowDialogPopup(const std::string& massage);
    void OnPositiveBtnClick() { PositiveBtnClickEvent.Raise(); }
    void OnNegativeBtnClick() { NegativeBtnClickEvent.Raise(); }

    engine::Event<> PositiveBtnClickEvent;
    engine::Event<> NegativeBtnClickEvent;

protected:
    bool OnInvoke(const std::string& method, const java::Args& args) override;

private:
    java::Class _veltaPlayerClass{java::kPlayerClass};
    java::Object _veltaActivity;
    java::Object _utils;
};

class PopupDialog {
public:
    // Android only, once: fetches the activity and makes the dialog listener.
    static void Init();
    // Shows the dialog; `positive` and `negative` become the only handlers of its
    // buttons.
    static void Show(const std::string& massage, engine::Callback positive, engine::Callback negative);
    // close(activity): the application closes.
    static void CloseApp();
    static std::shared_ptr<VeltaDialogListener> _dialog();
};

}  // namespace KarvonaSDK

class AndroidNativePopup {
public:
    // A short toast with the message; nothing for an empty one. A failure is logged as
    // an error "ShowAndroidToastError: <why>".
    static void ShowAndroidToast(const std::string& message);
};
