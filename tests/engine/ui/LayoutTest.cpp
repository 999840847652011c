#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDraw.h"
#include "UITestFixture.h"

namespace engine {
namespace {

using testing::UITest;

void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-3f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-3f) << what;
}

class LayoutTest : public UITest {
protected:
    RectTransform* parent = nullptr;  // 400 × 200 at (100, 300)
    void SetUp() override {
        UITest::SetUp();
        parent = Box(root(), {100, 300, 400, 200}, "Parent")->GetComponent<RectTransform>();
    }
};

TEST_F(LayoutTest, AnchorsPivotsAndOffsetsPlaceTheRect) {
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect screen;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 375, 100, 50}},
        {"centred, moved", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, -10}, {100, 50}, {270, 365, 100, 50}},
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 300, 400, 200}},
        {"stretched, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 320, 380, 160}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {440, 440, 50, 50}},
        {"top-left, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -10}, {80, 20}, {110, 470, 80, 20}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 305, 400, 30}},
        {"middle half", {0.25f, 0}, {0.75f, 1}, {0, 0}, {0, 0}, {0, 0}, {200, 300, 200, 200}},
        {"pivot moves the rect, not the anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {300, 400, 100, 50}},
    };
    for (const Case& c : cases) {
        auto& rt = RectTransform::Of(*CreateUIObject(c.what, &parent->transform()));
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetAnchoredPosition(c.position);
        rt.SetSizeDelta(c.sizeDelta);
        ExpectRect(rt.screenRect(), c.screen, c.what);
        // The local rect is the same size, measured from the pivot.
        ExpectRect(rt.rect(), {-c.pivot.x * c.screen.width, -c.pivot.y * c.screen.height, c.screen.width, c.screen.height},
                   c.what);
        // Setting the whole placement at once lands in the same place, Transform included.
        auto& twin = RectTransform::Of(*CreateUIObject(c.what, &parent->transform()));
        twin.SetLayout(c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        ExpectRect(twin.screenRect(), c.screen, std::string(c.what) + ", at once");
        EXPECT_EQ(twin.transform().localPosition(), rt.transform().localPosition()) << c.what;
        EXPECT_EQ(twin.anchoredPosition(), rt.anchoredPosition()) << c.what;
    }
}

TEST_F(LayoutTest, SetLayoutOverridesAMoveOfTheTransform) {
    auto& rt = RectTransform::Of(*CreateUIObject("Item", &parent->transform()));
    rt.SetAnchoredPosition({30, 40});
    rt.transform().SetLocalPosition({5, 6, 0});  // moved as a tween would, then placed anew
    rt.SetLayout({0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60});
    EXPECT_EQ(rt.anchoredPosition(), Vector2(10, 20));
    ExpectRect(rt.screenRect(), {110, 320, 50, 60}, "placed after a move");
}

TEST_F(LayoutTest, DeepHierarchiesResolveThroughEveryLevel) {
    // Deeper than any screen of the game, so the chain outgrows its inline storage.
    Transform* at = &parent->transform();
    for (int i = 0; i < 40; ++i) {
        auto& rt = RectTransform::Of(*CreateUIObject("Level" + std::to_string(i), at));
        rt.SetLayout({0, 0}, {1, 1}, {0.5f, 0.5f}, {1, 0}, {-2, -2});  // 1 in on each side, 1 to the right
        at = &rt.transform();
    }
    ExpectRect(RectTransform::Of(at->gameObject()).screenRect(), {180, 340, 320, 120}, "40 levels down");
}

TEST_F(LayoutTest, ChildrenFollowTheirParentAndItsScale) {
    auto& child = RectTransform::Of(*Box(&parent->transform(), {10, 20, 30, 40}, "Child"));
    ExpectRect(child.screenRect(), {110, 320, 30, 40}, "before");
    parent->SetAnchoredPosition({0, 0});
    ExpectRect(child.screenRect(), {10, 20, 30, 40}, "parent moved");
    // Scaling the parent scales about its pivot (its bottom-left corner here).
    parent->transform().SetLocalScale({2, 2, 1});
    ExpectRect(child.screenRect(), {20, 40, 60, 80}, "parent scaled");
    EXPECT_EQ(child.screenScale(), Vector2(2, 2));
    EXPECT_EQ(child.rect().size(), Vector2(30, 40));  // own units are unchanged
}

TEST_F(LayoutTest, TheTransformAndTheAnchoredPositionStayInStep) {
    auto& rt = RectTransform::Of(*CreateUIObject("Item", &parent->transform()));
    rt.SetSizeDelta({100, 50});
    rt.SetAnchoredPosition({30, 40});
    // The parent's pivot is its bottom-left corner; the anchor point is its centre.
    Vector3 lp = rt.transform().localPosition();
    EXPECT_FLOAT_EQ(lp.x, 230);
    EXPECT_FLOAT_EQ(lp.y, 140);
    // Moving the Transform (as a tween would) moves the widget.
    rt.transform().SetLocalPosition({200, 100, 0});
    EXPECT_EQ(rt.anchoredPosition(), Vector2(0, 0));
    ExpectRect(rt.screenRect(), {250, 375, 100, 50}, "moved through the transform");
    // A root canvas sits at the screen centre, so world positions are pixels.
    EXPECT_NEAR(rt.transform().position().x, 300, 1e-3f);
    EXPECT_NEAR(rt.transform().position().y, 400, 1e-3f);
}

TEST_F(LayoutTest, SizeAndEdgeHelpers) {
    auto& rt = RectTransform::Of(*CreateUIObject("Item", &parent->transform()));
    rt.Stretch();
    rt.SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
    EXPECT_FLOAT_EQ(rt.sizeDelta().x, -300);
    ExpectRect(rt.screenRect(), {250, 300, 100, 200}, "width set with stretched anchors");

    rt.SetInsetAndSizeFromParentEdge(RectEdge::Top, 10, 30);
    ExpectRect(rt.screenRect(), {250, 460, 100, 30}, "top edge");
    rt.SetInsetAndSizeFromParentEdge(RectEdge::Left, 5, 50);
    ExpectRect(rt.screenRect(), {105, 460, 50, 30}, "left edge");

    rt.Stretch();
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    ExpectRect(rt.screenRect(), {110, 320, 360, 140}, "offsets");
    EXPECT_EQ(rt.offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt.offsetMax(), Vector2(-30, -40));
    EXPECT_EQ(rt.parentSize(), Vector2(400, 200));
}

TEST_F(LayoutTest, ScalerFactorBlendsWidthAndHeightRatios) {
    struct Case {
        int w, h;
        float match;
        float factor;
    };
    const Case cases[] = {
        {1080, 1920, 0.0f, 1.0f},
        {540, 960, 0.0f, 0.5f},
        {540, 960, 1.0f, 0.5f},
        {2160, 1920, 0.0f, 2.0f},
        {2160, 1920, 1.0f, 1.0f},
        {2160, 1920, 0.5f, std::sqrt(2.0f)},
        {1920, 1080, 0.0f, 1920.0f / 1080.0f},
        {1920, 1080, 1.0f, 1080.0f / 1920.0f},
        {1920, 1080, 0.5f, 1.0f},  // the log blend of 16/9 and 9/16
    };
    auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
    for (const Case& c : cases) {
        scaler->SetMatchWidthOrHeight(c.match);
        Screen::SetResolution(c.w, c.h);
        EXPECT_NEAR(canvas->scaleFactor(), c.factor, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
    }
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ConstantPixelSize);
    scaler->SetScaleFactor(2);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);
}

TEST_F(LayoutTest, AScaledCanvasLaysOutInReferenceUnits) {
    canvas->gameObject().AddComponent<CanvasScaler>();  // reference 1080 × 1920
    Screen::SetResolution(540, 960);
    EXPECT_EQ(canvas->size(), Vector2(1080, 1920));

    auto& full = RectTransform::Of(*CreateUIObject("Full", root()));
    full.Stretch();
    ExpectRect(full.screenRect(), {0, 0, 540, 960}, "stretched");

    auto* text = CreateUIObject("Label", root())->AddComponent<Text>();
    text->rectTransform()->SetSizeDelta({100, 100});  // centred by default
    text->SetText("hi");
    ExpectRect(text->screenRect(), {245, 455, 50, 50}, "centred 100 units");

    auto items = UIDrawList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text(), text);
    EXPECT_EQ(items[0].scale, Vector2(0.5f, 0.5f));  // the renderer draws 14-unit text at 7 px

    // A resize is picked up without any call.
    Screen::SetResolution(1080, 1920);
    ExpectRect(full.screenRect(), {0, 0, 1080, 1920}, "after resize");
}

// The canvas a graphic is drawn on is kept between asks: every change of the tree that
// moves it to another canvas, or takes its canvas away, is seen at the next ask.
TEST_F(LayoutTest, AGraphicsCanvasFollowsEveryChangeOfTheTree) {
    struct Case {
        const char* change;
        // Changes the tree around `text` (under `holder`, under `main`); returns the
        // canvas it must be drawn on then.
        Canvas* (*apply)(Text& text, GameObject& holder, Canvas& main);
    };
    const Case cases[] = {
        {"moved under another canvas",
         [](Text& text, GameObject&, Canvas&) {
             Canvas* other = MakeCanvas("Other", 1);
             text.transform().SetParent(&other->transform(), false);
             return other;
         }},
        {"its holder moved under another canvas",
         [](Text&, GameObject& holder, Canvas&) {
             Canvas* other = MakeCanvas("Other", 1);
             holder.transform().SetParent(&other->transform(), false);
             return other;
         }},
        {"a canvas came above the tree",
         [](Text&, GameObject&, Canvas& main) {
             Canvas* top = MakeCanvas("Top", 1);
             main.transform().SetParent(&top->transform(), false);
             return top;
         }},
        {"a nested canvas on its holder",
         [](Text&, GameObject& holder, Canvas& main) {
             holder.AddComponent<Canvas>();
             return &main;  // still drawn on the root canvas
         }},
        {"its canvas destroyed now",
         [](Text&, GameObject&, Canvas& main) {
             DestroyImmediate(&main);
             return static_cast<Canvas*>(nullptr);
         }},
        {"taken out of every canvas",
         [](Text& text, GameObject&, Canvas&) {
             text.transform().SetParent(nullptr, false);
             return static_cast<Canvas*>(nullptr);
         }},
    };
    for (const Case& c : cases) {
        Canvas* main = MakeCanvas("Main", 0);  // each case on a tree of its own
        GameObject* holder = CreateUIObject("Holder", &main->transform());
        auto* text = CreateUIObject("Word", &holder->transform())->AddComponent<Text>();
        ASSERT_EQ(text->canvas(), main) << c.change;
        EXPECT_EQ(text->canvas(), main) << c.change << ": asked again";
        Canvas* want = c.apply(*text, *holder, *main);
        EXPECT_EQ(text->canvas(), want) << c.change;
    }
}

// A move of one object is laid out in its parent's remembered node: every change above
// it since (its parent re-anchored, moved or scaled, a level higher moved, the canvas
// scaled) is seen by the move after it.
TEST_F(LayoutTest, AMoveAfterAChangeAboveIsPlacedInTheNewParent) {
    struct Case {
        const char* change;
        void (*apply)(RectTransform& grand, RectTransform& parent, Canvas& canvas);
        Rect want;  // the child's screen rectangle after the move
    };
    const Case cases[] = {
        {"nothing", [](RectTransform&, RectTransform&, Canvas&) {}, {170, 350, 30, 20}},
        {"the parent re-anchored",
         [](RectTransform&, RectTransform& parent, Canvas&) { parent.SetAnchors({1, 1}, {1, 1}); },
         {570, 550, 30, 20}},
        {"the parent's Transform moved",
         [](RectTransform&, RectTransform& parent, Canvas&) { parent.transform().SetLocalPosition({60, 40, 0}); },
         {180, 370, 30, 20}},
        {"the parent moved by its own setter",
         [](RectTransform&, RectTransform& parent, Canvas&) { parent.SetAnchoredPosition({70, 50}); },
         {190, 380, 30, 20}},
        {"the parent scaled",
         [](RectTransform&, RectTransform& parent, Canvas&) { parent.transform().SetLocalScale({2, 2, 1}); },
         {190, 380, 60, 40}},
        {"the grandparent moved",
         [](RectTransform& grand, RectTransform&, Canvas&) { grand.SetAnchoredPosition({200, 400}); },
         {270, 450, 30, 20}},
        {"the canvas scaled", [](RectTransform&, RectTransform&, Canvas& c) { c.SetScaleFactor(2); },
         {340, 700, 60, 40}},
    };
    for (const Case& c : cases) {
        Canvas* main = MakeCanvas("Main", 0);
        auto* grand = Box(&main->transform(), {100, 300, 400, 200}, "Grand")->GetComponent<RectTransform>();
        auto* parent = Box(&grand->transform(), {50, 20, 200, 100}, "Parent")->GetComponent<RectTransform>();
        auto* child = Box(&parent->transform(), {10, 10, 30, 20}, "Child")->GetComponent<RectTransform>();
        ExpectRect(child->screenRect(), {160, 330, 30, 20}, std::string(c.change) + ": before");
        child->SetAnchoredPosition({12, 14});  // a move while everything above holds
        ExpectRect(child->screenRect(), {162, 334, 30, 20}, std::string(c.change) + ": first move");
        c.apply(*grand, *parent, *main);
        child->SetAnchoredPosition({20, 30});
        const Vector3& local = child->transform().localPosition();
        EXPECT_EQ(Vector2(local.x, local.y), Vector2(20, 30)) << c.change << ": the Transform moved at once";
        ExpectRect(child->screenRect(), c.want, c.change);
        DestroyImmediate(&main->gameObject());
    }
}

}  // namespace
}  // namespace engine
