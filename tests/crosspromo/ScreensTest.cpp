// The controller and the two screens, headless with FFmpeg decoding the promo videos:
// shows, clicks, closes and hides with their events in order, the video preparation
// and its bound, colours, the header, the sound switch and the in-cut's placement.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "ads/DefauldGlobalAdController.h"
#include "crosspromo/CrossPromo.h"
#include "crosspromo/CrossPromoLogger.h"
#include "crosspromo/LoadController.h"
#include "crosspromo/ShowControllers.h"
#include "crosspromo/ui/InterstitiaAdUI.h"
#include "crosspromo/ui/VideoIncutAdUI.h"
#include "crosspromo/ui/VideoViewer.h"
#include "crosspromo/ui/Widgets.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInput.h"
#include "tests/crosspromo/CrossPromoFixture.h"

namespace crosspromo_testing {
namespace {

using namespace CrossPromoSystem;
using namespace CrossPromoSystem::UI;
using engine::Color;
using engine::Vector2;

// Serves one interstitial promo ("Racer") and one in-cut promo ("Sheep") before each test. Tests
// load a promo type, show it, and then compare `events` (names given to Record) and `named` (the
// logger's typed events) as ordered lists.
class ScreensTest : public CrossPromoTest {
protected:
    void SetUp() override {
        CrossPromoTest::SetUp();
        Init();
        Json inter = Entry("7", "big", "Racer", ServeVideo("r.mp4"));
        Json incut = Entry("8", "small", "Sheep", ServeVideo("s.mp4"));
        incut["title"] = Json::array({"Run!", "Jump!", "Win!"});
        server.Serve(kListPath, Catalogue({inter, incut}));
        Record(CrossPromo::OnInterstitialShow, "inter shown");
        Record(CrossPromo::OnInterstitialClick, "inter click");
        Record(CrossPromo::OnInterstitialClose, "inter close");
        Record(CrossPromo::OnVideoInСutShow, "incut shown");
        Record(CrossPromo::OnVideoInСutClick, "incut click");
        Record(CrossPromo::OnVideoInСutClose, "incut close");
        // Flattens the three arguments into one string such as "INTER CLICKED Racer", so a single
        // comparison covers screen, action and app name as well as their order.
        _named = Log::CrossPromoLogger::OnLogTypedEventWithAppName.Subscribe(
            [this](const std::string& t, const std::string& e, const std::string& n) { named.push_back(t + " " + e + " " + n); });
    }
    // The events are reached as statics and so outlive the fixture, while every callback captures
    // `this`. They have to be detached here, or an event raised in a later test would call into a
    // destroyed object. Doing it before the base teardown also keeps whatever that raises out of
    // the lists.
    void TearDown() override {
        for (auto& [event, sub] : _subs) event->Unsubscribe(sub);
        Log::CrossPromoLogger::OnLogTypedEventWithAppName.Unsubscribe(_named);
        CrossPromoTest::TearDown();
    }
    // Stores the event's address beside its subscription so that TearDown can undo each pair. The
    // event must therefore outlive the fixture, and `what` must be a literal or equally
    // long-lived, because only the pointer is captured.
    void Record(engine::Event<>& e, const char* what) {
        _subs.emplace_back(&e, e.Subscribe([this, what] { events.push_back(what); }));
    }
    InterstitiaAdUI* Inter() const { return CrossPromo::Interstitial()->ui(); }
    // Null until something makes the in-cut's screen: a show does, and so does setting its
    // position.
    VideoIncutAdUI* Incut() const { return CrossPromo::VideoIncut()->ui(); }
    // Any alpha above zero counts, so a screen in the middle of its fade-in is already visible
    // here. The other two flags tell whether it also takes input and blocks what lies behind it.
    static bool Visible(AdScreen* s) {
        auto* g = s->canvasGroup();
        return g->alpha() > 0.0f && g->interactable() && g->blocksRaycasts();
    }
    // Loads, shows and waits for the shown event. It returns as soon as that event is seen, so the
    // fade-in may still be running and a test that needs full alpha must run more time.
    bool ShowInterstitial() {
        // EXPECT and not ASSERT, since gtest's fatal assertions can't be used in a function that
        // returns a value. A failed load is reported here, and the caller then stops on the
        // returned false.
        EXPECT_TRUE(Load(CROSS_TYPE::INTER));
        CrossPromo::ShowInterstitial();
        return WaitFor([&] { return Has("inter shown"); });
    }
    bool Has(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }

    std::vector<std::string> events, named;

private:
    std::vector<std::pair<engine::Event<>*, engine::Subscription>> _subs;
    engine::Subscription _named;
};

TEST_F(ScreensTest, AClickOnTheInterstitialOpensTheStoreLinkThenClosesItInOrder) {
    ASSERT_TRUE(ShowInterstitial());
    ASSERT_TRUE(CrossPromo::InterstitiaIsShown());
    EXPECT_TRUE(Logged("CROSS PROM: INTER: SHOWED: Racer"));
    // Drops what the show itself produced, so the exact comparisons below cover the click alone.
    named.clear();
    events.clear();

    // A real pointer click in the middle of the promo area.
    const engine::Rect area = engine::RectTransform::Of(Inter()->clickablePanel()->gameObject()).screenRect();
    // Goes through the input system and not through the button's Press, so the panel must really
    // be hit at that screen position. The click and the close both happen inside this call, as no
    // frame runs before the checks.
    engine::UIInput::Click(area.center());

    EXPECT_EQ(events, (std::vector<std::string>{"inter click", "inter close"}));
    EXPECT_EQ(named, (std::vector<std::string>{"INTER CLICKED Racer", "INTER CLOSED Racer"}));
    const int clicked = LogIndex("CROSS PROM: INTER: CLICKED: Racer");
    // Checked on its own because a negative index for a missing click line would let the order
    // check below pass.
    EXPECT_GE(clicked, 0);
    EXPECT_GT(LogIndex("CROSS PROM: INTER: CLOSED: Racer"), clicked);
    EXPECT_EQ(engine::Application::OpenedUrls().back(), CrossPromo::Loader()->InterstitialData->AppUrl);
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    EXPECT_FALSE(Visible(Inter()));
    EXPECT_FALSE(Inter()->VideoPrepared());
}

TEST_F(ScreensTest, HideInterstitialRaisesNoCloseEventWhileHideVideoInCutDoes) {
    ASSERT_TRUE(ShowInterstitial());
    ASSERT_TRUE(Load(CROSS_TYPE::INCUT));
    CrossPromo::ShowVideoInCut();
    ASSERT_TRUE(WaitFor([&] { return Has("incut shown"); }));
    // With both screens up and the list emptied here, the empty list after HideInterstitial also
    // shows that the in-cut was not closed along with it.
    events.clear();

    CrossPromo::HideInterstitial();
    EXPECT_TRUE(Logged("CROSS PROM: INTER: HIDED"));
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    EXPECT_TRUE(events.empty());

    CrossPromo::HideVideoInСut();
    EXPECT_FALSE(CrossPromo::VideoIncutIsShown());
    EXPECT_EQ(events, std::vector<std::string>{"incut close"});
    EXPECT_TRUE(Logged("CROSS PROM: INCUT: HIDED"));
    EXPECT_FALSE(Visible(Incut()));

    // Hiding what is not shown does nothing.
    const size_t lines = LogLines().size();
    CrossPromo::HideInterstitial();
    CrossPromo::HideVideoInСut();
    // Comparing the total number of lines catches any new log line, whatever its text.
    EXPECT_EQ(LogLines().size(), lines);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ScreensTest, TheInterstitialBecomesVisibleWhenItsVideoStartsAndItsCloseButtonWorksDuringTheDelay) {
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    CrossPromo::ShowInterstitial();
    CrossPromo::ShowInterstitial();  // already shown: changes nothing
    // The shown state is set by the request itself, while visibility, the log line and the event
    // wait for the video. Code that asks whether an ad is shown therefore gets true before
    // anything can be seen.
    EXPECT_TRUE(CrossPromo::InterstitiaIsShown());
    EXPECT_FALSE(Visible(Inter()));
    EXPECT_FALSE(Logged("CROSS PROM: INTER: SHOWED: Racer"));
    ASSERT_TRUE(WaitFor([&] { return Has("inter shown"); }));
    // The prefix is counted, so a second show started by the repeated call would be found under
    // any app name.
    EXPECT_EQ(LogCount("CROSS PROM: INTER: SHOWED"), 1);
    EXPECT_TRUE(Inter()->canvasGroup()->interactable());
    EXPECT_TRUE(Inter()->VideoPrepared());
    EXPECT_TRUE(Inter()->videoViewer()->player()->isPlaying());
    // Twice the fade's 0.125 s, which leaves room for frame rounding while staying far short of
    // the close button's delay.
    RunSeconds(0.25);  // the fade-in takes 1/8 s
    EXPECT_FLOAT_EQ(Inter()->canvasGroup()->alpha(), 1.0f);

    // Colours and label from the promo.
    EXPECT_EQ(Inter()->referButton()->color(), Color::red());
    EXPECT_EQ(Inter()->referText()->color(), Color::green());
    EXPECT_EQ(Inter()->referText()->text(), "PLAY Racer");

    // Still transparent, yet it closes the screen.
    CloseButton* close = Inter()->closeButton();
    ASSERT_TRUE(close->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(close->GetComponent<engine::Image>()->color().a, 0.0f);
    // About a quarter of a second has passed since the show, so the button is still waiting to
    // fade in. Only its image is transparent; the press is handled all the same.
    close->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(Logged("CROSS PROM: INTER: CLOSED: Racer"));
    EXPECT_TRUE(Has("inter close"));
    EXPECT_FALSE(Has("inter click"));
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
}

// The samples fall at about 2.9, 3.3 and 3.7 s after the show. They fit a delay of 3 s followed by
// a fade of 0.5 s: untouched before 3, roughly 0.6 at 3.3, and finished by 3.5. Each sample keeps
// at least 0.1 s from an edge, so frame rounding can't move it across.
TEST_F(ScreensTest, TheCloseButtonFadesInAfterItsDelayInGameTimeThenHalfASecond) {
    ASSERT_TRUE(ShowInterstitial());
    auto* image = Inter()->closeButton()->GetComponent<engine::Image>();
    RunSeconds(2.9);
    EXPECT_FLOAT_EQ(image->color().a, 0.0f);
    RunSeconds(0.4);
    EXPECT_GT(image->color().a, 0.0f);
    EXPECT_LT(image->color().a, 1.0f);
    RunSeconds(0.4);
    EXPECT_FLOAT_EQ(image->color().a, 1.0f);
}

TEST_F(ScreensTest, APreparedVideoStartsAtOnceOnShow) {
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    bool prepared = false;
    CrossPromo::PrepareInterstitial([&] { prepared = true; });
    ASSERT_TRUE(WaitFor([&] { return prepared; }));
    // Preparing makes the screen and readies its video but must not reveal it.
    EXPECT_FALSE(Visible(Inter()));
    CrossPromo::ShowInterstitial();
    // No frame runs between the show and these checks, so the log line, the event and the input
    // flags must all be set within the call.
    EXPECT_TRUE(Logged("CROSS PROM: INTER: SHOWED: Racer"));
    EXPECT_TRUE(Has("inter shown"));
    EXPECT_TRUE(Inter()->canvasGroup()->interactable());
}

TEST_F(ScreensTest, NothingIsShownWithoutAReadyPromo) {
    CrossPromo::ShowInterstitial();  // nothing loaded yet
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    // Right after a request the current promo is cleared.
    CrossPromo::RequestVideoInCut();
    // The request has dropped the previous promo and no frame has run to bring in a new one, so
    // there is nothing to show.
    CrossPromo::ShowVideoInCut();
    EXPECT_FALSE(CrossPromo::VideoIncutIsShown());
    // The placeholder of a failed load is never shown.
    server.Serve(kListPath, "", 500);
    ASSERT_TRUE(WaitFor([] { return !CrossPromo::Loader()->adInfoLoader().ServerUrl().empty(); }));
    RunFrames(5);
    // A separate loader obtains the placeholder of a failed load without touching the promo held
    // by CrossPromo.
    LoadController fresh;
    bool ended = false;
    // The success flag is ignored: the event also ends a failed load, and the wait below needs
    // only the end. The placeholder is then recognised by its id, which is the text "null" and not
    // a missing pointer.
    fresh.OnLoaded.Subscribe([&](CROSS_TYPE, bool) { ended = true; });
    fresh.Load(CROSS_TYPE::INTER);
    ASSERT_TRUE(WaitFor([&] { return ended; }));
    ASSERT_EQ(fresh.InterstitialData->Id, "null");
    // Hands the placeholder straight to the controller, so the refusal has to come from there and
    // not from a check in CrossPromo::ShowInterstitial.
    CrossPromo::Interstitial()->Show(fresh.InterstitialData);
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    EXPECT_TRUE(events.empty());
}

TEST_F(ScreensTest, AVideoThatIsNotPreparedWithinTenSecondsOfGameTimeIsLoggedAndItsScreenHidden) {
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    // The player can only be reached through the screen, so the screen has to exist before the
    // show. The empty callback means that nobody waits for the preparation.
    CrossPromo::PrepareInterstitial({});  // makes the screen
    // A player that never gets to run never prepares.
    Inter()->videoViewer()->player()->SetEnabled(false);
    CrossPromo::ShowInterstitial();
    // 9.9 s and then 0.2 s more put the two checks on either side of the ten-second bound, at 9.9
    // and 10.1 s.
    RunSeconds(9.9);
    EXPECT_TRUE(CrossPromo::InterstitiaIsShown());
    EXPECT_EQ(LogCount("CROSS PROM: INTER: ERROR: Cant prepare video"), 0);
    RunSeconds(0.2);
    // The full line ends with the promo's local video path, while the check before the bound uses
    // only the prefix so as to catch the error for any file.
    EXPECT_EQ(LogCount("CROSS PROM: INTER: ERROR: Cant prepare video " + CrossPromo::Loader()->InterstitialData->LocalVideoPath), 1);
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    EXPECT_FALSE(Visible(Inter()));
    // A show that ends this way was never announced as shown, so it raises no close event either.
    EXPECT_TRUE(events.empty());

    // The next show tries again.
    Inter()->videoViewer()->player()->SetEnabled(true);
    // The failure must leave no state behind that blocks the same promo: once its player runs
    // again, an ordinary show succeeds.
    CrossPromo::ShowInterstitial();
    EXPECT_TRUE(WaitFor([&] { return Has("inter shown"); }));
}

TEST_F(ScreensTest, AnUnreadableVideoEndsTheShowAtOnce) {
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    // Overwrites the file after the load has succeeded, so the promo counts as ready and only the
    // decoding can fail.
    std::ofstream(CrossPromo::Loader()->InterstitialData->LocalVideoPath, std::ios::trunc) << "not a video";
    CrossPromo::ShowInterstitial();
    // The limit of 5 is below the ten-second preparation bound, so passing means that the decoding
    // error ended the show and not the timeout.
    ASSERT_TRUE(WaitFor([] { return !CrossPromo::InterstitiaIsShown(); }, 5.0));
    EXPECT_EQ(LogCount("CROSS PROM: INTER: ERROR: Cant prepare video"), 1);
    EXPECT_FALSE(Logged("CROSS PROM: INTER: SHOWED: Racer"));
    EXPECT_TRUE(events.empty());
}

TEST_F(ScreensTest, TheBuiltInPromoPlaysFromTheVideoClipResource) {
    // Makes the request take the promo built into the game. It is ready as soon as the request
    // returns, which is why the next check runs without waiting for a frame.
    CrossPromo::SetFirstPreloadLocal(true);
    CrossPromo::RequestInterstitial();
    ASSERT_TRUE(CrossPromo::InterstitialLoaded());
    CrossPromo::ShowInterstitial();
    ASSERT_TRUE(WaitFor([&] { return Has("inter shown"); }));
    engine::VideoPlayer* player = Inter()->videoViewer()->player();
    EXPECT_EQ(player->source(), engine::VideoSource::VideoClip);
    // Compares paths and not clip pointers, so the test doesn't depend on two loads returning the
    // same object.
    EXPECT_EQ(player->clip()->originalPath(), engine::VideoClip::Load("LocalAd/LocalVideo")->originalPath());
    // A width above zero means that the clip has been opened and its format read.
    EXPECT_GT(player->width(), 0);
    EXPECT_TRUE(Logged("CROSS PROM: INTER: SHOWED: Tractor Rush"));
}

TEST_F(ScreensTest, TheSoundStartsMutedAndFollowsTheSwitch) {
    ASSERT_TRUE(ShowInterstitial());
    engine::AudioSource* audio = Inter()->videoViewer()->audioSource();
    ASSERT_TRUE(audio);
    // Muting works through the volume: the source exists while the switch is off, and each press
    // moves the volume between 0 and 1.
    EXPECT_FLOAT_EQ(audio->volume(), 0.0f);
    SwitchButton* sound = Inter()->musicButton();
    ASSERT_TRUE(sound->gameObject().activeSelf());
    EXPECT_FALSE(sound->IsOn());
    sound->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(sound->IsOn());
    EXPECT_FLOAT_EQ(audio->volume(), 1.0f);
    sound->GetComponent<engine::Button>()->Press();
    EXPECT_FLOAT_EQ(audio->volume(), 0.0f);
}

TEST_F(ScreensTest, AClickOnTheInCutOpensTheLinkAndLeavesItShown) {
    ASSERT_TRUE(Load(CROSS_TYPE::INCUT));
    CrossPromo::ShowVideoInCut();
    ASSERT_TRUE(WaitFor([&] { return Has("incut shown"); }));
    EXPECT_TRUE(Logged("CROSS PROM: INCUT: SHOWED: Sheep"));
    EXPECT_EQ(Incut()->gameName()->text(), "Sheep");
    EXPECT_EQ(Incut()->playText()->text(), "PLAY Sheep");
    EXPECT_TRUE(Incut()->header()->IsShown);
    EXPECT_EQ(Incut()->header()->texts(), (std::vector<std::string>{"Run!", "Jump!", "Win!"}));
    // Unlike the interstitial, the in-cut survives its click: the link opens and the click is
    // reported, but the screen stays up until it is closed or hidden.
    Incut()->clickablePanel()->GetComponent<engine::Button>()->Press();
    EXPECT_TRUE(Logged("CROSS PROM: INCUT: CLICKED: Sheep"));
    EXPECT_EQ(engine::Application::OpenedUrls().back(), CrossPromo::Loader()->VideoIncutData->AppUrl);
    EXPECT_TRUE(Has("incut click"));
    EXPECT_TRUE(CrossPromo::VideoIncutIsShown());
    EXPECT_TRUE(Visible(Incut()));
}

TEST_F(ScreensTest, PlacingTheInCutBeforeAnyShowMakesItsScreenHiddenAndTakesTheVectorsExactly) {
    // Nothing has shown or placed the in-cut yet, so it has no screen. The call below has to make
    // one and keep it hidden, with raycasts off so that it can't swallow input.
    EXPECT_FALSE(Incut());
    CrossPromo::SetVideoInСutPosition({12, -34}, {300, 200}, {0.1f, 0.2f}, {0.9f, 0.4f});
    ASSERT_TRUE(Incut());
    EXPECT_FALSE(Visible(Incut()));
    EXPECT_FALSE(Incut()->canvasGroup()->blocksRaycasts());
    // The reference is kept for the second placement, which must therefore move this same
    // rectangle.
    auto& rect = engine::RectTransform::Of(Incut()->clickablePanel()->gameObject());
    EXPECT_EQ(rect.anchoredPosition(), Vector2(12, -34));
    EXPECT_EQ(rect.sizeDelta(), Vector2(300, 200));
    EXPECT_EQ(rect.anchorMin(), Vector2(0.1f, 0.2f));
    EXPECT_EQ(rect.anchorMax(), Vector2(0.9f, 0.4f));

    // A rectangle's size is the parent's size times the anchor span, plus the size delta. Anchors
    // from 0 to 1 with a zero delta thus fill the parent exactly, whereas the first call gives 0.8
    // of the parent's width plus 300.
    CrossPromo::SetVideoInСutPosition({0, 0}, {0, 0}, {0, 0}, {1, 1});
    EXPECT_EQ(rect.size(), rect.parentSize());
}

// The number of digits decides the reading. Three digits are one per channel, so "00F" is pure
// blue. Four add alpha, so "FF00" is yellow with alpha 0 and not a shortened red. Eight end in an
// alpha pair, where 80 is 128, or about 0.502. A leading hash or any character that isn't a hex
// digit yields the fallback.
TEST(ConvertToRgbColorTest, HexDigitsWithoutAHashOrTheFallback) {
    const Color fallback = Color::white();
    struct Case {
        const char* hex;
        Color expected;
    } cases[] = {
        {"FF0000", Color::red()}, {"00ff00", Color::green()}, {"00F", Color::blue()},
        {"FF000080", {1, 0, 0, 128 / 255.0f}}, {"", fallback}, {"#FF0000", fallback}, {"zzzzzz", fallback},
        {"red", fallback}, {"FF00", {1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        const Color got = InterstitiaAdUI::ConvertToRgbColor(c.hex, fallback);
        // One step of an 8-bit channel is 1/255, about 0.0039, so this tolerance forgives float
        // rounding but not a value that is off by one.
        EXPECT_NEAR(got.r, c.expected.r, 1e-3) << c.hex;
        EXPECT_NEAR(got.g, c.expected.g, 1e-3) << c.hex;
        EXPECT_NEAR(got.b, c.expected.b, 1e-3) << c.hex;
        EXPECT_NEAR(got.a, c.expected.a, 1e-3) << c.hex;
    }
    // A different fallback shows that the argument is returned and not a fixed white.
    EXPECT_EQ(InterstitiaAdUI::ConvertToRgbColor("nope", Color::black()), Color::black());
}

class HeaderViewTest : public engine::testing::EngineTest {
protected:
    // The texts shown at each change, over `changes` changes.
    std::vector<std::string> Run(std::vector<std::string> texts, int changes) {
        auto* go = engine::GameObject::Create("Header");
        auto* text = go->AddComponent<engine::Text>();
        auto* header = go->AddComponent<HeaderView>();
        header->SetTexts(std::move(texts));
        header->Show();
        // The first text is sampled right after Show, before any time passes, so it must already
        // be set by then.
        std::vector<std::string> shown{text->text()};
        // Sampled halfway between changes, so that a frame's rounding never shifts a sample
        // across a change.
        RunSeconds(header->_delayToChange / 2);
        // Sample i is taken i + 0.5 delays after Show. The first text counts as one of the
        // `changes` entries, so 60 gives 59 timed samples.
        for (int i = 1; i < changes; ++i) {
            RunSeconds(header->_delayToChange);
            shown.push_back(text->text());
        }
        return shown;
    }
};

TEST_F(HeaderViewTest, OneTextIsShownAtEveryChange) {
    for (const std::string& t : Run({"only"}, 5)) EXPECT_EQ(t, "only");
}

TEST_F(HeaderViewTest, SeveralTextsNeverRepeatTheSameOneTwiceRunningExceptTheFirst) {
    // A fixed seed makes the draws repeatable. The checks that all four texts turn up and that "a"
    // repeats at least once depend on it.
    engine::Random::InitState(7);
    const std::vector<std::string> texts{"a", "b", "c", "d"};
    const auto shown = Run(texts, 60);
    std::set<std::string> seen(shown.begin(), shown.end());
    EXPECT_EQ(seen.size(), 4u);
    int firstRepeats = 0;
    for (size_t i = 1; i < shown.size(); ++i) {
        // Equal neighbours are accepted only for "a", the text at index 0; any other text
        // appearing twice in a row fails.
        if (shown[i] != shown[i - 1]) continue;
        EXPECT_EQ(shown[i], "a") << i;
        ++firstRepeats;
    }
    EXPECT_GT(firstRepeats, 0);  // index 0 may come twice: the redraw below 0 stays 0
}

TEST_F(HeaderViewTest, AnEmptyListDoesNotStartTheHeader) {
    auto* go = engine::GameObject::Create("Header");
    go->AddComponent<engine::Text>();
    auto* header = go->AddComponent<HeaderView>();
    // No texts were set, so Show has nothing to display and must leave IsShown false.
    header->Show();
    EXPECT_FALSE(header->IsShown);
}

TEST_F(ScreensTest, TheDefaultAdControllersCrossPromoQueriesAndPlacementReachCrossPromo) {
    GlobalAdsService::DefauldGlobalAdController ads;
    EXPECT_FALSE(ads.IsInterstitialCrossPromoLoaded());
    EXPECT_FALSE(ads.IsVideoInCutCrossPromoLoaded());
    ASSERT_TRUE(Load(CROSS_TYPE::INTER));
    ASSERT_TRUE(Load(CROSS_TYPE::INCUT));
    EXPECT_TRUE(ads.IsInterstitialCrossPromoLoaded());
    EXPECT_TRUE(ads.IsVideoInCutCrossPromoLoaded());
    EXPECT_FALSE(ads.IsInterstitialCrossPromoShown());
    CrossPromo::ShowInterstitial();
    CrossPromo::ShowVideoInCut();
    // Both queries are true without waiting, since they follow the request to show and not the
    // start of the video.
    EXPECT_TRUE(ads.IsInterstitialCrossPromoShown());
    EXPECT_TRUE(ads.IsVideoInCutCrossPromoShown());
    ads.SetVideoInСutCrossPromoPosition({1, 2}, {3, 4}, {0, 0}, {0.5f, 0.5f});
    auto& rect = engine::RectTransform::Of(Incut()->clickablePanel()->gameObject());
    // Distinct numbers in each vector reveal a controller that passes its arguments on in the
    // wrong order.
    EXPECT_EQ(rect.sizeDelta(), Vector2(3, 4));
    EXPECT_EQ(rect.anchorMax(), Vector2(0.5f, 0.5f));
}

TEST_F(ScreensTest, OnlyHttpHttpsAndMarketStoreLinksAreOpened) {
    const std::string video = ServeVideo("v.mp4");
    const std::pair<std::string, bool> links[] = {
        {"market://details?id=com.example.game", true},
        {"https://play.google.com/store/apps/details?id=x", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://example.com/a b", false},
        {"sh -c 'rm -rf ~'", false},
    };
    // Each pass replaces the whole catalogue with one promo carrying the link under test, then
    // loads, shows and clicks it. The video is served once and shared by them all.
    for (const auto& [link, opens] : links) {
        Json e = Entry("1", "big", "A", video);
        e["appUrl"] = link;
        server.Serve(kListPath, Catalogue({e}));
        ASSERT_TRUE(Load(CROSS_TYPE::INTER)) << link;
        CrossPromo::ShowInterstitial();
        // Waits for visibility and not for the "inter shown" event, because `events` isn't cleared
        // between passes and would still hold the one from the first.
        ASSERT_TRUE(WaitFor([&] { return Visible(Inter()); })) << link;
        const size_t opened = engine::Application::OpenedUrls().size();
        Inter()->clickablePanel()->GetComponent<engine::Button>()->Press();
        EXPECT_EQ(engine::Application::OpenedUrls().size(), opened + (opens ? 1 : 0)) << link;
        // The click closes the screen even when its link is refused, which also lets the next pass
        // show again.
        EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    }
}

TEST_F(ScreensTest, InitTwiceLogsOnceAndKeepsItsControllers) {
    LoadController* loader = CrossPromo::Loader();
    // SetUp has already initialised CrossPromo, so this is the second call. Keeping the same
    // loader matters because promos and subscriptions hang on it.
    CrossPromo::Init();
    EXPECT_EQ(LogCount("CROSS PROM: INITED"), 1);
    EXPECT_EQ(CrossPromo::Loader(), loader);
}

class WidgetTest : public engine::testing::EngineTest {};

TEST_F(WidgetTest, ThePulseGrowsToItsPowerAndBackInRealTimeWhateverTheTimeScale) {
    auto* go = engine::GameObject::Create("Pulse");
    auto* pulse = go->AddComponent<ScaleAnimation>();
    // Scaled time now stands still, so any growth must come from real time.
    engine::Time::SetTimeScale(0.0f);
    // The scale moves as a vector: 0.15 per second along the diagonal.
    RunSeconds(0.3);
    // The speed of 0.15 applies to the whole vector, so each axis gets 0.15 / sqrt(3), about 0.087
    // per second. After 0.3 s x is near 1.026, and the tolerance of 0.003 is about two frames of
    // movement.
    EXPECT_NEAR(go->transform().localScale().x, 1.0f + 0.15f * 0.3f / std::sqrt(3.0f), 0.003f);
    EXPECT_FLOAT_EQ(pulse->_startScale.x, 1.0f);
    float peak = 0.0f, lowAfterPeak = 2.0f;
    // Reaching 1.05 takes 0.05 * sqrt(3) / 0.15, about 0.58 s, and the way back as long again,
    // 1.15 s in all. The 0.3 s already run plus these 75 frames make 1.55 s, enough for a full
    // pulse.
    for (int frame = 0; frame < 75; ++frame) {  // 1.25 s more: up to 1.05, back to 1
        RunFrames(1);
        const float x = go->transform().localScale().x;
        peak = std::max(peak, x);
        // The low point is tracked only once the peak is reached; otherwise the small values on
        // the way up would pass for the return.
        if (peak >= 1.05f) lowAfterPeak = std::min(lowAfterPeak, x);
    }
    EXPECT_FLOAT_EQ(peak, 1.05f);
    EXPECT_FLOAT_EQ(lowAfterPeak, 1.0f);
}

TEST_F(WidgetTest, TheSwitchTakesItsStateFromItsChildrenAndRepairsAnyOtherMix) {
    // Only "On" active with "Off" inactive reads as on. Both active or both inactive is settled as
    // off, and the children are then corrected to match.
    struct Case {
        bool on, off, state;
    } cases[] = {{true, false, true}, {false, true, false}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        auto* go = engine::GameObject::Create("Switch");
        // Kept inactive while the parts are added, so the switch reads its children only when both
        // exist and have their starting states.
        go->SetActive(false);
        go->AddComponent<engine::Image>();
        go->AddComponent<engine::Button>();
        for (const char* name : {"On", "Off"}) {
            auto* child = engine::GameObject::Create(name, &go->transform());
            child->AddComponent<engine::Image>();
            // The second letter tells the names apart: 'n' in "On", 'f' in "Off".
            child->SetActive(name[1] == 'n' ? c.on : c.off);
        }
        auto* sw = go->AddComponent<SwitchButton>();
        go->SetActive(true);
        EXPECT_EQ(sw->IsOn(), c.state);
        EXPECT_EQ(go->transform().Find("On")->gameObject().activeSelf(), c.state);
        EXPECT_EQ(go->transform().Find("Off")->gameObject().activeSelf(), !c.state);
        bool raised = false;
        sw->OnChangeState.Subscribe([&](bool on) { raised = on; });
        go->GetComponent<engine::Button>()->Press();
        EXPECT_EQ(sw->IsOn(), !c.state);
        EXPECT_EQ(raised, !c.state);
        // After the press the button's target graphic must be the image of the child now showing,
        // so a switch that began on ends with "Off" as its target.
        EXPECT_EQ(go->GetComponent<engine::Button>()->targetGraphic(),
                  go->transform().Find(c.state ? "Off" : "On")->gameObject().GetComponent<engine::Image>());
        engine::DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace crosspromo_testing
