/*
 * Shows the plug-in's two-button dialog, closes the application and shows toasts. One listener per
 * run serves every dialog: Java calls reach OnInvoke, which raises the event of the button
 * pressed, and Show replaces the handlers of both events. Show and CloseApp call Init themselves,
 * so callers need no set-up.
 */
#include "ads/plugin/PopupDialog.h"

#include "ads/plugin/Android.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"

namespace KarvonaSDK {

namespace {

struct PopupState {
    java::Class _veltaPlayerClass{java::kPlayerClass};
    java::Object _veltaActivity;
    std::shared_ptr<VeltaDialogListener> _dialog;
    bool _inited = false;
};

PopupState& P() { return engine::PerRun<PopupState>::Get(); }

// Clearing first keeps an earlier dialog's handler from running again, since all dialogs share the
// same events.
void OnlyHandler(engine::Event<>& event, engine::Callback handler) {
    event.Clear();
    event.Subscribe(std::move(handler));
}

}  // namespace

VeltaDialogListener::VeltaDialogListener() : java::Proxy(kInterface) {
    _veltaActivity = ActivityRef::Fetch().activity;
    _utils = java::Object::New(kPlatformUtilsClass);
}

// Passes itself by shared_from_this, so the listener must be owned by a shared_ptr, as Init makes
// it.
void VeltaDialogListener::ShowDialogPopup(const std::string& massage) {
    (void)_utils.CallStatic("showDialogPopup", _veltaActivity, shared_from_this(),
                            massage);
}

bool VeltaDialogListener::OnInvoke(const std::string& method, const java::Args& args) {
    // Both button methods take no arguments; false tells the caller the method was not handled.
    if (!args.empty()) return false;
    if (method == "OnPositiveBtnClick") OnPositiveBtnClick();
    else if (method == "OnNegativeBtnClick") OnNegativeBtnClick();
    else return false;
    return true;
}

void PopupDialog::Init() {
    auto& s = P();
    if (!OnAndroid() || s._inited) return;
    s._veltaActivity = ActivityRef::Fetch().activity;
    s._dialog = std::make_shared<VeltaDialogListener>();
    s._inited = true;
}

void PopupDialog::Show(const std::string& massage, engine::Callback positive, engine::Callback negative) {
    Init();
    if (!OnAndroid()) return;
    // Valid only after the platform check, since Init makes the listener on Android alone.
    auto& dialog = *P()._dialog;
    dialog.ShowDialogPopup(massage);
    OnlyHandler(dialog.PositiveBtnClickEvent, std::move(positive));
    OnlyHandler(dialog.NegativeBtnClickEvent, std::move(negative));
}

void PopupDialog::CloseApp() {
    Init();
    if (!OnAndroid()) return;
    (void)P()._veltaActivity.CallStatic("close", P()._veltaActivity);
}

// Null until Init has run on Android.
std::shared_ptr<VeltaDialogListener> PopupDialog::_dialog() { return P()._dialog; }

}  // namespace KarvonaSDK

void AndroidNativePopup::ShowAndroidToast(const std::string& message) {
    if (message.empty() || !KarvonaSDK::OnAndroid()) return;
    // The failure is reported once, in this line, rather than by the bridge as well.
    java::QuietJavaFailures quiet;
    java::Object activity = KarvonaSDK::ActivityRef::Fetch().activity;
    // makeText only builds the toast, and 0 is its short duration; show below displays it.
    auto toast = java::Class("android.widget.Toast").CallStatic<java::Object>("makeText", activity, message, int32_t(0));
    // Either call may fail; show is tried only if makeText succeeded, so at most one failure is
    // logged.
    std::string failure = toast ? "" : toast.error();
    if (toast) {
        if (auto shown = toast.value().Call("show"); !shown) failure = shown.error();
    }
    if (!failure.empty()) engine::Log::Error("ShowAndroidToastError: " + failure);
}
