/*
 * Drives presses, moves and releases through UIInput on small widget trees and checks which object
 * each one reaches, who gets a click and when the joystick takes over instead. Two of the tests
 * are tables of tree changes: each case first makes a hit so that an answer is remembered, applies
 * its change, hits again, then drops the remembered state and expects the same answer. The paged
 * scroll view tests build on the same fixture and add a view with three pages, checking how drags,
 * page turns, clipping and clicks share one pointer. Click counters are plain ints held by
 * reference in the button callbacks, so each has to outlive the presses on its button.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PagedScrollView.h"
#include "engine/ui/PointerClickCatcher.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UIDraw.h"
#include "engine/ui/UILayout.h"
#include "UITestFixture.h"

namespace engine {
namespace {

using testing::UITest;

class RoutingTest : public UITest {
protected:
    // A button drawn by its own image; counts its clicks in `clicks`.
    Button* MakeButton(Transform* parent, const Rect& r, const std::string& name, int& clicks) {
        // The image and the button sit on one object, so a hit on the image is a hit on the
        // button, and switching off the image's raycast flag takes the button out of reach too.
        auto* image = Add<Image>(parent, r, name);
        auto* b = image->gameObject().AddComponent<Button>();
        // Captures the caller's int by reference; a click after that int has gone out of scope
        // would write to dead memory.
        b->onClick().Subscribe([&clicks] { ++clicks; });
        return b;
    }
};

TEST_F(RoutingTest, ThePressGoesToTheTopmostWidget) {
    int a = 0, b = 0, c = 0;
    // A spans 0..200 and B spans 100..300 on both axes, so (150, 150) lies on both while (50, 50)
    // lies on A alone.
    Button* ba = MakeButton(root(), {0, 0, 200, 200}, "A", a);
    MakeButton(root(), {100, 100, 200, 200}, "B", b);  // later sibling: drawn over A
    UIInput::Click({150, 150});
    UIInput::Click({50, 50});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    // A canvas with a higher order is on top, however late or early it was made.
    Canvas* over = MakeCanvas("Over", 1);
    // C spans 120..170 on both axes, so the shared point (150, 150) now lies on A, B and C at
    // once.
    MakeButton(&over->transform(), {120, 120, 50, 50}, "C", c);
    EXPECT_EQ(UIInput::Hit({150, 150})->name(), "C");
    UIInput::Click({150, 150});
    // With order -1 the whole canvas drops below the fixture's canvas, so the next click passes
    // from C to B: c stays at 1 and b reaches 2.
    over->SetSortingOrder(-1);
    UIInput::Click({150, 150});
    EXPECT_EQ(c, 1);
    EXPECT_EQ(b, 2);

    // Moving A after B puts it on top.
    ba->transform().SetAsLastSibling();
    // Sibling order alone decides here, as A and B share a parent. A's count goes from the 1 of
    // the click at (50, 50) to 2, and B's stays put.
    UIInput::Click({150, 150});
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

// Hits and rectangles are answered from remembered layout; every change that moves a
// widget must show in the very next hit, and the answer must equal a layout from scratch.
TEST_F(RoutingTest, HitsFollowEveryChangeOfTheLayoutAtOnce) {
    // The change gets the canvas, the window and the target, so a case can act on any level above
    // the hit. A negative hitAfter.x means that no point is left to hit, and that check is
    // skipped.
    struct Case {
        const char* what;
        std::function<void(Canvas&, RectTransform& window, RectTransform& target)> change;
        Vector2 hitAfter;  // a point on the target after the change
        Vector2 missAfter;  // a point off it after the change
    };
    // The window is 400 × 200 at (100, 300); the target fills its top-right quarter
    // (200 × 100 at (300, 400) on the screen).
    const Case cases[] = {
        {"the target moved", [](Canvas&, RectTransform&, RectTransform& t) { t.SetAnchoredPosition({-250, -150}); },
         {150, 300}, {350, 450}},
        {"the window moved", [](Canvas&, RectTransform& w, RectTransform&) { w.SetAnchoredPosition({0, 0}); },
         {250, 150}, {350, 450}},
        {"the window's Transform moved", [](Canvas&, RectTransform& w,
                                            RectTransform&) { w.transform().SetLocalPosition({-540, -960, 0}); },
         {250, 150}, {350, 450}},
        {"the window scaled", [](Canvas&, RectTransform& w, RectTransform&) { w.transform().SetLocalScale({2, 2, 1}); },
         {650, 650}, {350, 450}},
        {"the window grew", [](Canvas&, RectTransform& w, RectTransform&) { w.SetSizeDelta({800, 400}); },
         {800, 600}, {350, 450}},
        {"the window re-anchored", [](Canvas&, RectTransform& w,
                                      RectTransform&) { w.SetLayout({0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}); },
         {1000, 1800}, {350, 450}},
        {"the window hidden", [](Canvas&, RectTransform& w, RectTransform&) { w.gameObject().SetActive(false); },
         {-1, -1}, {350, 450}},
        {"the target moved to another window",
         [](Canvas& c, RectTransform&, RectTransform& t) {
             // The target keeps its anchors, so it fills the top-right quarter of the new window:
             // 800..1000 by 1100..1200. Passing false keeps the local values instead of the place
             // on the screen.
             GameObject* other = Box(&c.transform(), {600, 1000, 400, 200}, "Other");
             t.transform().SetParent(&other->transform(), false);
         },
         {900, 1150}, {350, 450}},
        {"the screen resized under a scaler",
         [](Canvas& c, RectTransform&, RectTransform&) {
             c.gameObject().AddComponent<CanvasScaler>();  // reference 1080 × 1920: scale 1
             // At half scale the target's (300, 400, 200, 100) becomes (150, 200, 100, 50), which
             // holds (175, 225) but no longer (350, 450).
             Screen::SetResolution(540, 960);              // scale 0.5
         },
         {175, 225}, {350, 450}},
        {"the scaler's reference changed",
         [](Canvas& c, RectTransform&, RectTransform&) {
             // A 540 × 960 reference on a 1080 × 1920 screen doubles everything: the target now
             // covers 600..1000 by 800..1000.
             c.gameObject().AddComponent<CanvasScaler>()->SetReferenceResolution({540, 960});  // scale 2
         },
         {700, 900}, {350, 450}},
        {"the scaler's settings changed",
         [](Canvas& c, RectTransform&, RectTransform& t) {
             auto* scaler = c.gameObject().AddComponent<CanvasScaler>();
             scaler->SetReferenceResolution({540, 960});  // scale 2
             // Child 0 of the target is the "Inner" object made in the loop below. Asking it twice
             // gives it a remembered rectangle at scale 2, which the second change of the
             // reference must not leave in use.
             auto& inner = RectTransform::Of(t.transform().GetChild(0)->gameObject());
             (void)inner.screenRect();  // laid out at 2,
             (void)inner.screenRect();  // and found to hold at 2
             scaler->SetReferenceResolution({1080, 1920});  // scale 1 again
         },
         {350, 450}, {700, 900}},
        {"the window's RectTransform replaced",
         [](Canvas&, RectTransform& w, RectTransform&) {
             // The object is fetched before its RectTransform is destroyed, because `w` dangles
             // after that and can't be asked for it.
             GameObject& go = w.gameObject();
             DestroyImmediate(&w);
             // The target is still a child and now fills the top-right quarter of this default
             // rectangle: 540..590 by 960..1010, around (565, 985).
             RectTransform::Of(go);  // 100 × 100 at the canvas centre
         },
         {565, 985}, {350, 450}},
        {"a canvas came above",
         [](Canvas& c, RectTransform&, RectTransform&) {
             auto* above = GameObject::Create("Above")->AddComponent<Canvas>();
             above->SetScaleFactor(2);
             // The canvas under test is nested now and takes its scale from the one above: the
             // target's (300, 400, 200, 100) doubles to (600, 800, 400, 200). It also stops being
             // the root of its tree, which matters for the clean-up at the end of the loop.
             c.transform().SetParent(&above->transform(), false);
             c.gameObject().GetComponent<RectTransform>()->Stretch();  // the screen in units of 2 px
         },
         {700, 900}, {350, 450}},
    };
    // Each case builds its own tree, so no case sees the layout remembered by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas* canvasHere = MakeCanvas("Here", 5);
        auto& window = RectTransform::Of(*Box(&canvasHere->transform(), {100, 300, 400, 200}, "Window"));
        auto* target = window.gameObject().AddComponent<Image>();
        // Without this the window's own image would answer at (150, 350) and at many of the miss
        // points, and the expected nullptr could not tell a stale hit from a right one.
        target->SetRaycastTarget(false);  // the window itself takes no presses
        auto* image = CreateUIObject("Target", &window.transform())->AddComponent<Image>();
        auto& rt = *image->rectTransform();
        // Anchors from the centre to the top-right corner with no offsets tie the target to the
        // window's size, so moving, growing or scaling the window shows up in the target's
        // rectangle.
        rt.SetLayout({0.5f, 0.5f}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
        auto& inner = RectTransform::Of(*CreateUIObject("Inner", &rt.transform()));
        inner.SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});  // 10 in on each side
        // These two hits fill the remembered state. Without them the change would be met by a
        // first-time layout and the test would prove nothing about staleness.
        ASSERT_EQ(UIInput::Hit({350, 450}), &image->gameObject());  // remembered from here on
        ASSERT_EQ(UIInput::Hit({150, 350}), nullptr);

        c.change(*canvasHere, window, rt);
        // Asking for the grandchild first checks that a single rectangle resolves correctly by
        // itself, before a hit has had the chance to refresh the levels above it.
        const Rect innerAfter = inner.screenRect();  // asked before any walk of the tree
        if (c.hitAfter.x >= 0) {
            EXPECT_EQ(UIInput::Hit(c.hitAfter), &image->gameObject());
        }
        EXPECT_EQ(UIInput::Hit(c.missAfter), nullptr);
        // The answer from remembered layout is kept, then everything is invalidated and asked
        // again. The comparison is exact, so both ways of computing a rectangle have to give the
        // same floats.
        const Rect remembered = rt.screenRect();
        UILayout::Invalidate();  // lay everything out from scratch
        EXPECT_EQ(rt.screenRect(), remembered);
        EXPECT_EQ(inner.screenRect(), innerAfter);

        // Goes through the root because one case puts another canvas above this one; destroying
        // just the inner canvas would leave "Above" behind for later cases.
        DestroyImmediate(&canvasHere->transform().root()->gameObject());
        // Undoes the case that shrinks the screen, as the points of the other cases assume 1080 ×
        // 1920.
        Screen::SetResolution(1080, 1920);
    }
}

// What a hit can meet is remembered between hits; every change of the tree or of the
// raycast settings must show in the very next hit, as a walk of the UI from scratch
// would answer it.
TEST_F(RoutingTest, HitsFollowEveryChangeOfWhatTheyCanMeetAtOnce) {
    // Holds references, and some changes destroy the target, so after the change has run the parts
    // must not be used again.
    struct Parts {
        GameObject& back;    // an image under the window, where the target is
        GameObject& window;  // takes no presses itself
        Image& target;
    };
    // The expected result is a name and not a pointer, since some changes create the object that
    // is to be hit.
    struct Case {
        const char* what;
        std::function<void(Parts&)> change;
        Vector2 at;
        const char* hit;  // the name of what the hit meets there, "" for nothing
    };
    // The window is 400 × 200 at (100, 300); the target and the back are 200 × 100 at
    // (300, 400) on the screen.
    const Vector2 onTarget{350, 450};
    // Used in the middle of a change, so that an intermediate state gets remembered as well and
    // the second step has to displace it.
    auto hitOnce = [&] { (void)UIInput::Hit(onTarget); };
    const Case cases[] = {
        {"the window hidden", [](Parts& p) { p.window.SetActive(false); }, onTarget, "Back"},
        {"a hidden window shown",
         [&](Parts& p) {
             // Hiding, hitting and showing again makes the hit in between remember a tree without
             // the target. Showing the window has to bring it back.
             p.window.SetActive(false);
             hitOnce();
             p.window.SetActive(true);
         },
         onTarget, "Target"},
        {"the target's raycast flag turned off", [](Parts& p) { p.target.SetRaycastTarget(false); }, onTarget, "Back"},
        {"the target's image disabled", [](Parts& p) { p.target.SetEnabled(false); }, onTarget, "Back"},
        {"the target destroyed", [](Parts& p) { DestroyImmediate(&p.target.gameObject()); }, onTarget, "Back"},
        {"the target's image destroyed", [](Parts& p) { DestroyImmediate(&p.target); }, onTarget, "Back"},
        {"the back moved over the window", [](Parts& p) { p.back.transform().SetAsLastSibling(); }, onTarget, "Back"},
        {"the target re-parented under the back",
         [](Parts& p) {
             p.target.transform().SetParent(&p.back.transform(), false);
             // Needed for the point to stay on the target: with its old anchors it would cover
             // just 400..500 by 450..500 of the back, and (350, 450) would miss it.
             p.target.rectTransform()->Stretch();
         },
         onTarget, "Target"},
        {"the target re-parented out of the UI",
         [](Parts& p) { p.target.transform().SetParent(nullptr, false); }, onTarget, "Back"},
        {"the window's group stops raycasts",
         [](Parts& p) { p.window.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, onTarget, "Back"},
        {"a group that ignores its parents lets the target take them again",
         [&](Parts& p) {
             // The window's group takes the target out of reach, and the hit that follows
             // remembers this. The target's own group then ignores its parents, so the block above
             // it no longer applies.
             p.window.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
             hitOnce();
             p.target.gameObject().AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
         },
         onTarget, "Target"},
        {"a cover made over the target",
         [](Parts& p) { Add<Image>(&p.window.transform(), {200, 100, 200, 100}, "Cover"); }, onTarget, "Cover"},
        {"another canvas sorted from above to below",
         [&](Parts&) {
             // Order 10 is above the 5 of the canvas under test, so "Over" takes the point first.
             // Order 1 puts it below, and the target must answer again without either tree having
             // changed shape.
             Canvas* over = MakeCanvas("OverCanvas", 10);
             Add<Image>(&over->transform(), {300, 400, 100, 100}, "Over");
             EXPECT_EQ(UIInput::Hit(onTarget)->name(), "Over");
             over->SetSortingOrder(1);
         },
         onTarget, "Target"},
        {"a mask clips the target where it leaves the window",
         [](Parts& p) {
             // The window ends at x = 500, so (600, 450) lies on the target but outside its
             // window. The back also ends at 500, which is why nothing at all is hit once the mask
             // clips.
             p.target.rectTransform()->SetAnchoredPosition({150, 0});  // now 450..650 across
             p.window.AddComponent<RectMask2D>();
         },
         {600, 450}, ""},
        {"the mask disabled",
         [&](Parts& p) {
             p.target.rectTransform()->SetAnchoredPosition({150, 0});
             // The hit while the mask is on remembers a clipped target; disabling the mask has to
             // lift that clip, not just stop new ones.
             auto* mask = p.window.AddComponent<RectMask2D>();
             (void)UIInput::Hit({600, 450});
             mask->SetEnabled(false);
         },
         {600, 450}, "Target"},
        {"the clipping window widened",
         [](Parts& p) {
             p.target.rectTransform()->SetAnchoredPosition({150, 0});
             p.window.AddComponent<RectMask2D>();
             (void)UIInput::Hit({600, 450});
             // The window now spans 100..700. The target takes its right half plus the shift of
             // 150, so it starts at 550, and (600, 450) is inside both the target and the clip.
             p.window.GetComponent<RectTransform>()->SetSizeDelta({600, 200});  // the target: 550..850 across
         },
         {600, 450}, "Target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Canvas* here = MakeCanvas("Here", 5);
        // Made before the window, so it is drawn under it and answers whenever the target drops
        // out. That lets most cases expect a definite "Back" instead of an empty result.
        GameObject& back = Add<Image>(&here->transform(), {300, 400, 200, 100}, "Back")->gameObject();
        GameObject& window = *Box(&here->transform(), {100, 300, 400, 200}, "Window");
        window.AddComponent<Image>()->SetRaycastTarget(false);
        auto* target = CreateUIObject("Target", &window.transform())->AddComponent<Image>();
        target->rectTransform()->SetLayout({0.5f, 0.5f}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
        ASSERT_EQ(UIInput::Hit(onTarget), &target->gameObject());  // remembered from here on

        Parts parts{back, window, *target};
        c.change(parts);
        GameObject* hit = UIInput::Hit(c.at);
        EXPECT_EQ(hit ? hit->name() : std::string(), c.hit);
        // Drops what is remembered about possible targets, so the second hit is worked out afresh;
        // it must meet the same object as the remembered one did.
        UILayout::TargetsChanged();  // the same point, walked from scratch
        EXPECT_EQ(UIInput::Hit(c.at), hit);

        // Cleans up by name because a case may have made a second canvas or moved the target out
        // of the UI, where destroying "Here" would not reach it. The inner loop repeats until no
        // object of that name is left.
        for (const char* name : {"Here", "OverCanvas", "Target"})
            while (GameObject* go = GameObject::Find(name)) DestroyImmediate(go);
    }
}

TEST_F(RoutingTest, WhatCoversAWidgetDecidesWhetherThePressGetsThrough) {
    // Two separate flags are needed, as a press can be swallowed with neither button clicked: a
    // cover that isn't interactable still blocks the one behind.
    struct Case {
        const char* what;
        std::function<void(GameObject& coverPanel, Button& cover)> setup;
        bool behindClicked, coverClicked;
    };
    const Case cases[] = {
        {"a button covers it", [](GameObject&, Button&) {}, false, true},
        {"cover's group lets raycasts through",
         [](GameObject& p, Button&) { p.AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, true, false},
        {"cover is no raycast target", [](GameObject&, Button& b) { b.GetComponent<Image>()->SetRaycastTarget(false); },
         true, false},
        {"cover is not interactable: it still blocks", [](GameObject&, Button& b) { b.SetInteractable(false); }, false,
         false},
        {"cover's group is not interactable: it still blocks",
         [](GameObject& p, Button&) { p.AddComponent<CanvasGroup>()->SetInteractable(false); }, false, false},
        {"an invisible cover still takes the press",
         [](GameObject& p, Button&) { p.AddComponent<CanvasGroup>()->SetAlpha(0); }, false, true},
        {"cover is inactive", [](GameObject& p, Button&) { p.SetActive(false); }, true, false},
        {"cover's image is disabled", [](GameObject&, Button& b) { b.GetComponent<Image>()->SetEnabled(false); }, true,
         false},
    };
    for (const Case& c : cases) {
        int behind = 0, cover = 0;
        Button* behindButton = MakeButton(root(), {0, 0, 200, 200}, "Behind", behind);
        // The cover sits in a panel of its own so that a case can put a CanvasGroup on, or
        // deactivate, a parent of the button without touching the button itself.
        GameObject* panel = Box(root(), {0, 0, 200, 200}, "CoverPanel");
        Button* coverButton = MakeButton(&panel->transform(), {0, 0, 200, 200}, "Cover", cover);
        // Runs before the click, so the press meets the cover in its final state.
        c.setup(*panel, *coverButton);

        UIInput::Click({100, 100});
        EXPECT_EQ(behind, c.behindClicked ? 1 : 0) << c.what;
        EXPECT_EQ(cover, c.coverClicked ? 1 : 0) << c.what;
        EXPECT_FALSE(Input::joystick().active()) << c.what;

        // Both buttons go before this iteration's counters do, since their callbacks refer to
        // them. It also keeps the next case from finding old widgets at the same spot.
        DestroyImmediate(&behindButton->gameObject());
        DestroyImmediate(panel);
    }
}

TEST_F(RoutingTest, AClickNeedsThePressAndTheReleaseOnTheSameWidget) {
    int a = 0, b = 0;
    Button* ba = MakeButton(root(), {0, 0, 100, 100}, "A", a);
    MakeButton(root(), {300, 0, 100, 100}, "B", b);
    const int finger = 0;

    // The press lands on A and the release on B, so neither widget has both halves of a click.
    UIInput::PointerDown({50, 50}, finger);
    UIInput::PointerUp({350, 50}, finger);
    EXPECT_EQ(a + b, 0);

    // Leaving and coming back before the release still clicks; the look follows.
    UIInput::PointerDown({50, 50}, finger);
    // The graphic's tint is checked next to the state, so a state change that doesn't reach the
    // picture fails as well.
    EXPECT_EQ(ba->currentState(), SelectionState::Pressed);
    EXPECT_EQ(ba->targetGraphic()->tint(), ba->colors().pressedColor);
    UIInput::PointerMove({350, 50}, finger);
    // Off the button the pressed look goes, yet the press still belongs to A: moving back on
    // restores it and the release then clicks.
    EXPECT_EQ(ba->currentState(), SelectionState::Normal);
    UIInput::PointerMove({60, 50}, finger);
    EXPECT_TRUE(ba->isPressed());
    UIInput::PointerUp({60, 50}, finger);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(ba->currentState(), SelectionState::Normal);  // a lifted finger hovers nothing

    // The mouse hovers.
    UIInput::PointerMove({50, 50});
    EXPECT_EQ(ba->currentState(), SelectionState::Highlighted);
    // The mouse is still over the button here, so this also shows that being disabled outranks
    // being hovered.
    ba->SetInteractable(false);
    EXPECT_EQ(ba->currentState(), SelectionState::Disabled);
    EXPECT_EQ(ba->targetGraphic()->tint(), ba->colors().disabledColor);
}

TEST_F(RoutingTest, AWidgetDestroyedDuringItsPressIsNotClicked) {
    int a = 0;
    Button* ba = MakeButton(root(), {0, 0, 100, 100}, "A", a);
    UIInput::PointerDown({50, 50});
    // Destroy is deferred, so a frame has to run before the button is really gone. The release
    // then comes for a press whose widget no longer exists.
    Destroy(&ba->gameObject());
    RunFrames(1);
    UIInput::PointerUp({50, 50});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(UIInput::Hit({50, 50}), nullptr);
}

TEST_F(RoutingTest, OnlyPressesOffTheUIDriveTheJoystick) {
    int clicks = 0;
    MakeButton(root(), {0, 0, 200, 200}, "Button", clicks);
    Add<Image>(root(), {0, 1000, 1080, 200}, "Banner");  // no handler, still UI
    Joystick& js = Input::joystick();
    js.SetRadius(100);
    EXPECT_TRUE(UIInput::IsPointerOverUI({100, 100}));
    EXPECT_TRUE(UIInput::IsPointerOverUI({500, 1100}));
    EXPECT_FALSE(UIInput::IsPointerOverUI({500, 500}));

    // One start is on the button and one on the banner. Both drags go 80 units to the right,
    // nearly the full radius of 100, so a stick that had wrongly taken the press would show a
    // clear value.
    for (Vector2 start : {Vector2(100, 100), Vector2(500, 1100)}) {
        UIInput::PointerDown(start, 0);
        UIInput::PointerMove(start + Vector2(80, 0), 0);
        EXPECT_TRUE(UIInput::IsPointerCapturedByUI(0));
        EXPECT_FALSE(js.active());
        EXPECT_EQ(Input::GetAxis("X"), 0.0f);
        // From (100, 100) the release falls at (180, 100), still inside the button's 200 units, so
        // that drag ends in a click; the banner has nothing to click.
        UIInput::PointerUp(start + Vector2(80, 0), 0);
    }
    EXPECT_EQ(clicks, 1);  // the release over the button clicked it

    UIInput::PointerDown({500, 500}, 0);
    UIInput::PointerMove({550, 500}, 0);
    EXPECT_TRUE(js.active());
    EXPECT_EQ(js.origin(), Vector2(500, 500));
    // 50 units from the origin over a radius of 100 gives 0.5.
    EXPECT_FLOAT_EQ(Input::GetAxis("X"), 0.5f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Y"), 0.0f);
    // A second finger can press a button meanwhile; the stick keeps its value.
    UIInput::Click({100, 100}, 1);
    EXPECT_EQ(clicks, 2);
    EXPECT_FLOAT_EQ(Input::GetAxis("X"), 0.5f);
    // Dragging the stick over the UI keeps driving it, and releasing it there is no click.
    UIInput::PointerMove({100, 100}, 0);
    // The pointer is (-400, -400) from the origin, far beyond the radius, so the value is held to
    // length 1 along the diagonal: -1/√2 on each axis.
    EXPECT_NEAR(Input::GetAxis("X"), -0.70710678f, 1e-6f);
    EXPECT_NEAR(Input::GetAxis("Y"), -0.70710678f, 1e-6f);
    UIInput::PointerUp({100, 100}, 0);
    EXPECT_FALSE(js.active());
    EXPECT_EQ(Input::GetAxis("X"), 0.0f);
    // The release was over the button, but the press began off the UI, so the count stays at 2.
    EXPECT_EQ(clicks, 2);
}

TEST_F(RoutingTest, AClickCatcherTakesWhatNothingAboveItTakes) {
    int button = 0, caught = 0;
    // Created before the button, so it lies underneath and gets just the presses the button
    // leaves. It catches without an image of its own being added.
    auto* catcher = CreateUIObject("Catcher", root())->AddComponent<PointerClickCatcher>();
    catcher->rectTransform()->Stretch();
    catcher->onClick().Subscribe([&] { ++caught; });
    MakeButton(root(), {0, 0, 200, 200}, "Button", button);
    UIInput::Click({100, 100});
    // Off the button but on the stretched catcher, so the press counts as UI and the joystick
    // stays idle.
    UIInput::Click({800, 1500});
    EXPECT_EQ(button, 1);
    EXPECT_EQ(caught, 1);
    EXPECT_FALSE(Input::joystick().active());
}

// ---- paged scroll view ------------------------------------------------------------------

class ScrollViewTest : public RoutingTest {
protected:
    PagedScrollView* view = nullptr;
    // The pages reported by the view, in order, so a test can check both which changes were
    // announced and that no extra ones were.
    std::vector<int> changes;
    int buttonClicks = 0;
    // Spans 90..990 by 500..1100 on the screen; the points and page offsets in the tests below
    // follow from it.
    static constexpr Rect kView{90, 500, 900, 600};

    void SetUp() override {
        RoutingTest::SetUp();
        // The background gives the view a surface to press, so a drag can start where a page has
        // no widget.
        auto* bg = Add<Image>(root(), kView, "View");
        view = bg->gameObject().AddComponent<PagedScrollView>();
        GameObject* content = CreateUIObject("Content", &view->transform());
        for (int i = 0; i < 3; ++i) CreateUIObject("Page" + std::to_string(i), &content->transform());
        MakeButton(content->transform().GetChild(0), {100, 100, 300, 300}, "Buy", buttonClicks);
        view->onPageChanged().Subscribe([this](int p) { changes.push_back(p); });
        // Runs one frame with the pages in place before a test reads their positions.
        RunFrames(1);
    }
    // Finds the page by its child index under the content, so it relies on the pages being the
    // content's first children.
    RectTransform& page(int i) const { return RectTransform::Of(view->content()->transform().GetChild(i)->gameObject()); }
};

TEST_F(ScrollViewTest, PagesLieSideBySideAndOutOfRangePagesAreIgnored) {
    EXPECT_EQ(view->pageCount(), 3);
    EXPECT_EQ(page(0).screenRect(), kView);
    EXPECT_EQ(page(1).screenRect(), Rect(kView.x + 900, kView.y, 900, 600));

    view->GoToPage(-1);
    view->GoToPage(3);
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_TRUE(changes.empty());

    view->GoToPage(2);
    // The current page switches at once while the scroll position lags behind, so the two must not
    // be taken for one another during the easing.
    EXPECT_EQ(view->currentPage(), 2);
    RunFrames(1);  // eases there over several frames
    EXPECT_GT(view->scrollPosition(), 0.0f);
    EXPECT_LT(view->scrollPosition(), 1800.0f);
    RunSeconds(2);
    // Two pages of 900 units each. The comparison is exact: the easing has to end on the target
    // value and not merely near it.
    EXPECT_EQ(view->scrollPosition(), 1800.0f);
    EXPECT_EQ(page(2).screenRect(), kView);

    view->GoToPage(0, false);
    EXPECT_EQ(view->scrollPosition(), 0.0f);
    // Page 1 was passed on the way but is not reported, and neither are the out-of-range requests.
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

TEST_F(ScrollViewTest, PagesOutsideTheViewAreClipped) {
    // Fills page 1, which spans 990..1890 on the screen, so (1000, 700) is on the image but 10
    // units past the view's right edge.
    auto* image = Add<Image>(&page(1).transform(), {0, 0, 900, 600}, "Page1Image");
    // Page 1 lies right of the view: a point on it is outside the clip.
    EXPECT_EQ(UIInput::Hit({1000, 700}), nullptr);
    // On page 0 but just right of the button, which ends at 490, so the view's background answers.
    EXPECT_EQ(UIInput::Hit({500, 700})->name(), "View");
    bool drawn = false;
    for (const auto& item : UIDrawList())
        if (item.graphic == image) {
            drawn = true;
            // The image is still listed for drawing, with a clip that doesn't overlap it; clipping
            // is carried by the item rather than by leaving it out.
            EXPECT_TRUE(item.clipped);
            EXPECT_EQ(item.clip, kView);
            EXPECT_FALSE(item.clip.Overlaps(item.rect));
        }
    // Without this the checks inside the loop could pass by never running.
    EXPECT_TRUE(drawn);
}

TEST_F(ScrollViewTest, ASwipeTurnsOnePageAndAShortDragSettlesBack) {
    UIInput::PointerDown({800, 800});
    UIInput::PointerMove({700, 800});
    EXPECT_TRUE(view->isDragging());
    EXPECT_FLOAT_EQ(view->scrollPosition(), 100.0f);  // the content follows the pointer
    UIInput::PointerMove({500, 800});
    // The whole drag is 300 of 900 units to the left, which is enough to turn to page 1.
    UIInput::PointerUp({500, 800});
    EXPECT_EQ(view->currentPage(), 1);
    RunSeconds(2);
    EXPECT_EQ(view->scrollPosition(), 900.0f);

    UIInput::Drag({500, 800}, {550, 800});  // 50 of 900 units: under the threshold
    EXPECT_EQ(view->currentPage(), 1);
    RunSeconds(2);
    EXPECT_EQ(view->scrollPosition(), 900.0f);

    UIInput::Drag({200, 800}, {900, 800});  // a long swipe still turns one page
    // Starts without waiting for the first turn to finish easing. As page 0 is already current, it
    // must add nothing to `changes`.
    UIInput::Drag({200, 800}, {900, 800});  // and none past the first
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_EQ(changes, (std::vector<int>{1, 0}));
}

TEST_F(ScrollViewTest, SwipingOverAButtonDoesNotClickIt) {
    // The button covers (190..490, 600..900) on page 0.
    UIInput::Drag({450, 700}, {150, 700});
    // The content followed the pointer by 300 units, so the button now spans -110..190 and the
    // release at x = 150 is over it again. Press and release are on the same widget, and it is the
    // drag that must cancel the click.
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(view->currentPage(), 1);
    // Jumps back without easing, so the button is at its first place again for the tap.
    view->GoToPage(0, false);
    UIInput::Drag({450, 700}, {455, 700});  // a wobble under the drag threshold is a tap
    EXPECT_EQ(buttonClicks, 1);
}

}  // namespace
}  // namespace engine
