// The native dialog, closing the application, and the toast.
#include <gtest/gtest.h>

#include "ads/plugin/PopupDialog.h"
#include "engine/core/Engine.h"
#include "tests/ads/plugin/PluginFixture.h"

using namespace engine;
using KarvonaSDK::PopupDialog;

namespace {

class PopupDialogTest : public plugintest::PluginTest {};

TEST_F(PopupDialogTest, TheDialogsButtonsReachOnlyTheLatestHandlers) {
    Android();
    std::vector<std::string> heard;
    PopupDialog::Show("Leave the farm?", [&] { heard.push_back("yes 1"); }, [&] { heard.push_back("no 1"); });
    // A recorded call reads as class, method and arguments. The listener appears as a proxy
    // because native code implements that Java interface.
    EXPECT_EQ(CallsTo("showDialogPopup"),
              std::vector<std::string>{std::string(java::sim::kPlatformUtilsClass) +
                                       ".showDialogPopup(GameActivity, proxy VeltaDialogListener, \"Leave the farm?\")"});
    EXPECT_EQ(sim->LastDialogMessage(), "Leave the farm?");
    PopupDialog::Show("Really?", [&] { heard.push_back("yes 2"); }, [&] { heard.push_back("no 2"); });
    // Both clicks come after the second Show, so only "yes 2" and "no 2" may be heard. Handlers
    // that piled up would also add "yes 1" and "no 1".
    EXPECT_TRUE(sim->ClickPositive());
    EXPECT_TRUE(sim->ClickNegative());
    EXPECT_EQ(heard, (std::vector<std::string>{"yes 2", "no 2"}));
    EXPECT_EQ(sim->CallsTo("<init>").size(), 1u) << "one listener, one PlatformUtils object";
    // Two Show calls leave one subscriber on the event, so the second subscription replaced the
    // first and was not added to it.
    EXPECT_EQ(PopupDialog::_dialog()->PositiveBtnClickEvent.SubscriberCount(), 1u);
}

TEST_F(PopupDialogTest, CloseAppClosesTheActivity) {
    Android();
    PopupDialog::CloseApp();
    EXPECT_EQ(CallsTo("close"), std::vector<std::string>{std::string(java::sim::kActivityClass) + ".close(GameActivity)"});
    EXPECT_TRUE(sim->Closed());
}

TEST_F(PopupDialogTest, OffAndroidNothingHappens) {
    Desktop();
    // One flag serves both handlers, as neither may run when there is no dialog to click.
    bool called = false;
    PopupDialog::Show("x", [&] { called = true; }, [&] { called = true; });
    PopupDialog::CloseApp();
    AndroidNativePopup::ShowAndroidToast("hello");
    EXPECT_EQ(sim->CallCount(), 0u);
    // Off Android not even the dialog object is created, so code that uses _dialog() there must
    // expect null.
    EXPECT_EQ(PopupDialog::_dialog(), nullptr);
    EXPECT_FALSE(called);
    // CloseApp must not turn into an engine quit on the desktop.
    EXPECT_FALSE(Engine::QuitRequested());
}

TEST_F(PopupDialogTest, TheToastShowsItsMessageAndNothingForAnEmptyOne) {
    Android();
    // The empty message is dropped before any Java call is made, which is why the count is still
    // zero when the real toast follows.
    AndroidNativePopup::ShowAndroidToast("");
    EXPECT_EQ(sim->CallCount(), 0u);
    AndroidNativePopup::ShowAndroidToast("Coins saved");
    EXPECT_EQ(sim->Toasts(), std::vector<std::string>{"Coins saved"});
    EXPECT_EQ(CallsTo("makeText"),
              std::vector<std::string>{"android.widget.Toast.makeText(GameActivity, \"Coins saved\", 0)"});
}

TEST_F(PopupDialogTest, AFailedToastIsOneErrorLineAndNoToast) {
    // The target is the key under which the simulator looks up a failure, either a method name or
    // a class pattern such as "Toast.*". The last field is the text expected right after the error
    // prefix.
    struct Case {
        const char* target;
        java::sim::FailKind kind;
        const char* why;
    };
    // The reported place is where the failure surfaces, not always where it began. A null from
    // makeText is noticed only when show is called on it, hence "null.show", and a null activity
    // is noticed only inside makeText.
    const Case cases[] = {
        {"Toast.*", java::sim::FailKind::MissingClass, "android.widget.Toast.makeText: java.lang.ClassNotFoundException"},
        {"makeText", java::sim::FailKind::Exception, "android.widget.Toast.makeText: java.lang.RuntimeException"},
        {"makeText", java::sim::FailKind::Null, "null.show: java.lang.NullPointerException"},
        {"show", java::sim::FailKind::MissingMethod, "android.widget.Toast.show: java.lang.NoSuchMethodError"},
        {"currentActivity", java::sim::FailKind::Null, "android.widget.Toast.makeText: java.lang.NullPointerException"},
    };
    for (const auto& c : cases) {
        java::sim::Config config;
        config.failures[c.target] = c.kind;
        // Each case installs a new simulator with a single failure, so no failure or toast carries
        // over from the case before.
        Android(config);
        // The log is not cleared between cases, so the check is for growth by one: the third case,
        // for example, starts at 2 and must end at 3.
        int before = LogCount("ShowAndroidToastError: ");
        AndroidNativePopup::ShowAndroidToast("hello");
        EXPECT_EQ(LogCount("ShowAndroidToastError: "), before + 1) << c.target;
        // This count covers the whole log and still has to be 1, which works because the expected
        // text differs in every case.
        EXPECT_EQ(LogCount("ShowAndroidToastError: " + std::string(c.why)), 1) << LogLines().back();
        EXPECT_EQ(LogCount("Java call failed"), 0) << "the bridge leaves the report to the toast";
        EXPECT_TRUE(sim->Toasts().empty());
    }
}

}  // namespace
