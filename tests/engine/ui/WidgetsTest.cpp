/*
 * Checks the UI widgets from the outside: tests build small object trees on the fixture's canvas,
 * change them through setters or simulated pointer input, then compare values, rectangles, draw
 * lists and change notifications with hand-worked numbers. gtest gives each fixture test a fresh
 * fixture object, so widgets and recorded changes do not carry over between tests. Within a test
 * the state does carry on from step to step, and the slider and group-alpha tables reuse one
 * widget for their rows, so each row sets what it depends on. The colour parsing test needs no
 * scene and runs without the fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerClickCatcher.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIDraw.h"
#include "UITestFixture.h"

namespace engine {
namespace {

using testing::UITest;

// TEST_F takes its suite name from the fixture class, so this empty subclass gives these tests
// their own suite while keeping the canvas and the Box and Add helpers.
class WidgetsTest : public UITest {};

// ---- canvas groups and the draw list --------------------------------------------------

TEST_F(WidgetsTest, GroupAlphaMultipliesDownTheTree) {
    GameObject* outer = Box(root(), {0, 0, 500, 500}, "Outer");
    GameObject* inner = Box(&outer->transform(), {0, 0, 200, 200}, "Inner");
    // The image sits two levels down, so the alpha of both groups has to reach it through its
    // ancestors; it has no group of its own.
    auto* image = Add<Image>(&inner->transform(), {0, 0, 50, 50}, "Image");
    image->SetColor({1, 0, 0, 0.8f});
    auto* outerGroup = outer->AddComponent<CanvasGroup>();
    auto* innerGroup = inner->AddComponent<CanvasGroup>();
    outerGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);

    struct Case {
        const char* what;
        bool ignoreParents, innerEnabled;
        float alpha;
    };
    // With both groups at 0.5 the product is 0.5 * 0.5 = 0.25. The other two rows reach 0.5 by
    // different routes: ignoring parents leaves the inner group's alpha alone, and disabling the
    // inner group leaves the outer one's.
    const Case cases[] = {
        {"both groups", false, true, 0.25f},
        {"inner ignores its parents", true, true, 0.5f},
        {"inner group disabled", false, false, 0.5f},
    };
    for (const Case& c : cases) {
        innerGroup->SetIgnoreParentGroups(c.ignoreParents);
        innerGroup->SetEnabled(c.innerEnabled);
        EXPECT_FLOAT_EQ(EffectiveAlpha(image->gameObject()), c.alpha) << c.what;
        // The image's own alpha multiplies on top of the groups: 0.8 * 0.25 = 0.2 in the first
        // row. Red stays at 1, because groups fade the alpha and not the colour.
        EXPECT_FLOAT_EQ(image->effectiveColor().a, 0.8f * c.alpha) << c.what;
        auto items = UIDrawList();
        // This has to be an ASSERT, since the lines after it index items[0].
        ASSERT_EQ(items.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(items[0].color.a, 0.8f * c.alpha) << c.what;
        EXPECT_FLOAT_EQ(items[0].color.r, 1.0f) << c.what;
    }
    outerGroup->SetAlpha(0);  // fully transparent: nothing to draw
    // The inner group must let its parents through here, so that the outer zero reaches the image
    // and makes the whole product zero.
    innerGroup->SetIgnoreParentGroups(false);
    EXPECT_TRUE(UIDrawList().empty());
}

TEST_F(WidgetsTest, DrawListFollowsCanvasOrderThenTreeOrder) {
    // Together with the fixture's canvas at order 0, the creation order is 0, 5, -1 and the
    // drawing order -1, 0, 5, so a list built in creation order would fail.
    Canvas* top = MakeCanvas("Top", 5);     // made first, drawn last
    Canvas* back = MakeCanvas("Back", -1);  // made last, drawn first
    auto* a = Add<Image>(root(), {0, 0, 10, 10}, "A");
    auto* aChild = Add<Image>(&a->transform(), {0, 0, 5, 5}, "A.child");
    auto* b = Add<Image>(root(), {0, 0, 10, 10}, "B");
    auto* t = Add<Text>(&top->transform(), {0, 0, 10, 10}, "T");
    t->SetText("top");
    auto* r = Add<RawImage>(&back->transform(), {0, 0, 10, 10}, "R");
    Add<PointerClickCatcher>(root(), {0, 0, 10, 10}, "Catcher");  // draws nothing
    auto* hidden = Add<Image>(root(), {0, 0, 10, 10}, "Hidden");
    // An inactive object and a disabled component are separate ways to drop out of the list, so
    // each gets its own image.
    hidden->gameObject().SetActive(false);
    auto* off = Add<Image>(root(), {0, 0, 10, 10}, "Off");
    off->SetEnabled(false);

    std::vector<const Graphic*> order;
    for (const auto& item : UIDrawList()) order.push_back(item.graphic);
    // The back canvas comes first, then the fixture's canvas walked depth first with a parent
    // ahead of its child, then the top canvas.
    EXPECT_EQ(order, (std::vector<const Graphic*>{r, a, aChild, b, t}));

    // Moving b to the front puts it ahead of a and of a's child, but it stays between the other
    // canvases: sibling order counts only within a canvas.
    b->transform().SetAsFirstSibling();
    order.clear();
    for (const auto& item : UIDrawList()) order.push_back(item.graphic);
    EXPECT_EQ(order, (std::vector<const Graphic*>{r, b, a, aChild, t}));
}

TEST_F(WidgetsTest, AMaskClipsWhatLiesBelowIt) {
    GameObject* view = Box(root(), {100, 100, 200, 200}, "View");
    view->AddComponent<RectMask2D>();
    // The rectangle is in the view's units, so on screen it starts at x = 100 + 150 = 250 and runs
    // to 450, past the mask's right edge at 300.
    auto* inside = Add<Image>(&view->transform(), {150, 0, 200, 50}, "Overhang");
    auto* outside = Add<Image>(root(), {0, 0, 10, 10}, "Outside");
    for (const auto& item : UIDrawList()) {
        if (item.graphic == inside) {
            EXPECT_TRUE(item.clipped);
            EXPECT_EQ(item.clip, Rect(100, 100, 200, 200));
            // The item keeps its full rectangle and carries the mask's separately as the clip; the
            // two are not intersected in the list.
            EXPECT_EQ(item.rect, Rect(250, 100, 200, 50));
        } else {
            EXPECT_EQ(item.graphic, outside);
            EXPECT_FALSE(item.clipped);
        }
    }
}

TEST_F(WidgetsTest, PreserveAspectFitsTheSpriteInsideTheRect) {
    auto* image = Add<Image>(root(), {0, 0, 400, 100}, "Image");
    auto sprite = std::make_shared<Sprite>();
    // The sprite is 2:1, so the height of 100 is the limit and the width becomes 200. The spare
    // 400 - 200 = 200 is split evenly, which puts the left edge at 100.
    sprite->rect = {0, 0, 20, 10};
    image->SetSprite(sprite);
    EXPECT_EQ(image->drawRect(), Rect(0, 0, 400, 100));
    image->SetPreserveAspect(true);
    EXPECT_EQ(image->drawRect(), Rect(100, 0, 200, 100));
    EXPECT_EQ(UIDrawList().at(0).rect, Rect(100, 0, 200, 100));
}

// ---- slider -----------------------------------------------------------------------

class SliderTest : public UITest {
protected:
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    // Values announced through onValueChanged, in order; silent changes leave no entry.
    std::vector<float> changes;

    // A 1000 × 40 slider at (40, 100) with a background, and a fill area and a handle
    // area of its size.
    void SetUp() override {
        UITest::SetUp();
        slider = Add<Slider>(root(), {40, 100, 1000, 40}, "Slider");
        RectTransform::Of(*CreateUIObject("Background", &slider->transform())).Stretch();
        // GetChild(0) finds the background because it is the sole child so far; adding the fill
        // area before this line's sibling would break that.
        slider->transform().GetChild(0)->gameObject().AddComponent<Image>();
        GameObject* fillArea = CreateUIObject("Fill Area", &slider->transform());
        RectTransform::Of(*fillArea).Stretch();
        fill = &RectTransform::Of(*CreateUIObject("Fill", &fillArea->transform()));
        // With no extra size the fill's rectangle is exactly the span between its anchors, which
        // is what lets the tests read the value off its width.
        fill->SetSizeDelta({0, 0});
        fill->gameObject().AddComponent<Image>();
        GameObject* handleArea = CreateUIObject("Handle Area", &slider->transform());
        RectTransform::Of(*handleArea).Stretch();
        handle = &RectTransform::Of(*CreateUIObject("Handle", &handleArea->transform()));
        // The handle's left and right anchors coincide, so this 20 is its full width around the
        // value's position.
        handle->SetSizeDelta({20, 0});
        slider->SetFillRect(fill);
        slider->SetHandleRect(handle);
        // Subscribing after the wiring keeps anything announced during setup out of the record.
        slider->onValueChanged().Subscribe([this](float v) { changes.push_back(v); });
    }
};

TEST_F(SliderTest, ValueIsClampedToTheRangeAndNormalised) {
    struct Case {
        float min, max;
        bool whole;
        float set, value, normalised;
    };
    // For -1..1 the value 0.5 normalises to (0.5 + 1) / 2 = 0.75. Whole numbers round to the
    // nearest, so 3.4 gives 3 and 3.6 gives 4. An empty range such as 5..5 normalises to 0 instead
    // of dividing by zero, and NAN ends up as 0, not as the 5 left by the row before.
    const Case cases[] = {
        {0, 100, false, 50, 50, 0.5f},     {0, 100, false, -5, 0, 0},        {0, 100, false, 250, 100, 1},
        {-1, 1, false, 0.5f, 0.5f, 0.75f}, {0, 10, true, 3.4f, 3, 0.3f},      {0, 10, true, 3.6f, 4, 0.4f},
        {5, 5, false, 7, 5, 0},            {0, 100, false, NAN, 0, 0},
    };
    for (const Case& c : cases) {
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        // The value goes in last because it is clamped and rounded by the range and mode in force
        // at that moment.
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.value) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_NEAR(slider->normalizedValue(), c.normalised, 1e-6f) << c.min << ".." << c.max << " set " << c.set;
    }
}

TEST_F(SliderTest, ChangesAreAnnouncedOnlyWhenTheValueMoves) {
    slider->SetMaxValue(100);
    slider->SetValue(80);
    slider->SetValue(80);
    slider->SetValueWithoutNotify(90);
    slider->SetMaxValue(60);  // shrinking the range drags the value along
    slider->SetMinValue(0);
    // The repeated 80 and the silent move to 90 leave no entry. The new maximum then pulls 90 down
    // to 60, which is announced, and setting the minimum to 0 moves nothing.
    EXPECT_EQ(changes, (std::vector<float>{80, 60}));
    EXPECT_FLOAT_EQ(slider->value(), 60);
}

TEST_F(SliderTest, FillAndHandleFollowTheNormalisedValue) {
    slider->SetMaxValue(100);
    slider->SetValue(25);
    EXPECT_EQ(fill->anchorMin(), Vector2(0, 0));
    EXPECT_EQ(fill->anchorMax(), Vector2(0.25f, 1));
    // A quarter of the 1000 pixel width is 250, starting at the slider's left edge of 40; the
    // handle's centre therefore lies at 40 + 250 = 290.
    EXPECT_EQ(fill->screenRect(), Rect(40, 100, 250, 40));
    EXPECT_EQ(handle->anchorMin().x, 0.25f);
    EXPECT_EQ(handle->anchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(handle->screenRect().center().x, 290);

    slider->SetDirection(Slider::Direction::RightToLeft);
    // Reversed, the fill hangs from the right end: it runs from 1 - 0.25 = 0.75 to 1, and the
    // handle sits at 0.75.
    EXPECT_EQ(fill->anchorMin(), Vector2(0.75f, 0));
    EXPECT_EQ(fill->anchorMax(), Vector2(1, 1));
    EXPECT_EQ(handle->anchorMin().x, 0.75f);

    // A filled image shows the value as its fill amount and keeps its full rect.
    slider->SetDirection(Slider::Direction::LeftToRight);
    auto* image = fill->GetComponent<Image>();
    image->SetType(Image::Type::Filled);
    slider->SetValue(40);
    // 40 of 100 becomes a fill amount of 0.4, while the right anchor stands at 1 instead of
    // following the value.
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.4f);
    EXPECT_EQ(fill->anchorMax(), Vector2(1, 1));
}

TEST_F(SliderTest, PressingAndDraggingSetTheValue) {
    slider->SetMaxValue(100);
    // Positions are written as the slider's left edge plus an offset, so 250 of 1000 pixels reads
    // directly as 25 of 100.
    UIInput::PointerDown({40 + 250, 120});
    EXPECT_FLOAT_EQ(slider->value(), 25);
    UIInput::PointerMove({40 + 750, 130});  // slider drags start at once
    EXPECT_FLOAT_EQ(slider->value(), 75);
    // Far beyond the right end at x = 1040 the drag still belongs to the slider and clamps to the
    // maximum.
    UIInput::PointerMove({5000, 130});
    EXPECT_FLOAT_EQ(slider->value(), 100);
    UIInput::PointerUp({5000, 130});
    EXPECT_EQ(changes, (std::vector<float>{25, 75, 100}));

    slider->SetInteractable(false);
    // An interactable slider would end this drag at 50.
    UIInput::Drag({40 + 100, 120}, {40 + 500, 120});
    EXPECT_FLOAT_EQ(slider->value(), 100);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotMakeItJump) {
    slider->SetMaxValue(100);
    slider->SetValue(50);  // handle centred at x = 540, 20 wide
    // The handle covers 530 to 550, so this press lands on it 5 pixels right of centre. Treated as
    // a press on the track it would give 50.5.
    UIInput::PointerDown({545, 120});
    EXPECT_FLOAT_EQ(slider->value(), 50);
    UIInput::PointerMove({645, 120});
    // The 5 pixel grip offset is kept during the drag: the centre goes to 645 - 5 = 640, and (640
    // - 40) / 1000 is 60 of 100.
    EXPECT_FLOAT_EQ(slider->value(), 60);
    UIInput::PointerUp({645, 120});
}

// ---- toggles ------------------------------------------------------------------------

// The run's buttons are listed in the order a search of every component finds them,
// hidden ones included, and a destroyed one leaves the list at once.
TEST_F(WidgetsTest, TheButtonListFollowsTheButtonsMadeAndDestroyed) {
    auto* a = Add<Image>(root(), {0, 0, 10, 10}, "A")->gameObject().AddComponent<Button>();
    auto* hidden = Add<Image>(root(), {0, 0, 10, 10}, "Hidden")->gameObject().AddComponent<Button>();
    hidden->gameObject().SetActive(false);
    auto* c = Add<Image>(root(), {0, 0, 10, 10}, "C")->gameObject().AddComponent<Button>();
    EXPECT_EQ(Button::All(), (std::vector<Button*>{a, hidden, c}));
    EXPECT_EQ(FindObjectsOfType<Button>(true), Button::All());

    DestroyImmediate(&a->gameObject());
    // Here just the component goes and its object stays, whereas a was removed along with its
    // whole object; both must leave the list.
    DestroyImmediate(c);
    EXPECT_EQ(Button::All(), (std::vector<Button*>{hidden}));
}

TEST_F(WidgetsTest, TogglesFlipOnClickAndAGroupKeepsOneOn) {
    // The group sits beside the toggles, not above them; membership comes from SetGroup and not
    // from the tree.
    auto* group = Box(root(), {0, 0, 1, 1}, "Group")->AddComponent<ToggleGroup>();
    auto* a = Add<Toggle>(root(), {0, 0, 100, 100}, "A");
    auto* b = Add<Toggle>(root(), {200, 0, 100, 100}, "B");
    Add<Image>(&a->transform(), {0, 0, 100, 100}, "A.bg");
    auto* check = Add<Image>(&b->transform(), {0, 0, 100, 100}, "B.check");
    // The toggle shows its state through this graphic's renderer alpha, 1 when on and 0 when off.
    b->SetGraphic(check);
    std::vector<std::pair<char, bool>> log;
    a->onValueChanged().Subscribe([&](bool on) { log.push_back({'a', on}); });
    b->onValueChanged().Subscribe([&](bool on) { log.push_back({'b', on}); });

    // Toggles start on, so the first click switches a off. The point lies inside a, and b begins
    // at x = 200.
    UIInput::Click({50, 50});  // ungrouped: a plain switch
    EXPECT_FALSE(a->isOn());
    UIInput::Click({50, 50});
    EXPECT_TRUE(a->isOn());

    a->SetGroup(group);
    b->SetGroup(group);  // joining with both on leaves only the newcomer on
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    EXPECT_FLOAT_EQ(check->rendererAlpha(), 1);

    UIInput::Click({50, 50});
    EXPECT_TRUE(a->isOn());
    EXPECT_FALSE(b->isOn());
    EXPECT_FLOAT_EQ(check->rendererAlpha(), 0);  // the checkmark hides
    UIInput::Click({50, 50});                     // the one that is on cannot switch off
    EXPECT_TRUE(a->isOn());
    group->SetAllowSwitchOff(true);
    UIInput::Click({50, 50});
    EXPECT_FALSE(a->isOn());

    // In order: two plain clicks, a dropped when b joins, the swap back to a, and the permitted
    // switch-off. In the swap b announces its loss before a announces its gain, and the refused
    // click adds no entry.
    const std::vector<std::pair<char, bool>> want{
        {'a', false}, {'a', true}, {'a', false}, {'b', false}, {'a', true}, {'a', false}};
    EXPECT_EQ(log, want);
}

// ---- colours --------------------------------------------------------------------------

TEST(ColorUtilityTest, ParsesHexAndNames) {
    struct Case {
        const char* text;
        bool ok;
        Color want;
    };
    // Short forms double each digit, so A becomes AA = 170 and 8 becomes 88 = 136. Without alpha
    // digits the colour is opaque, and names may contain capitals, as Lime shows.
    const Case cases[] = {
        {"#FF0000", true, {1, 0, 0, 1}},
        {"#00ff0080", true, {0, 1, 0, 128.0f / 255.0f}},
        {"#F0A", true, {1, 0, 170.0f / 255.0f, 1}},
        {"#F0A8", true, {1, 0, 170.0f / 255.0f, 136.0f / 255.0f}},
        {"red", true, {1, 0, 0, 1}},
        {"Lime", true, {0, 1, 0, 1}},
        {"darkblue", true, {0, 0, 160.0f / 255.0f, 1}},
        {"lightblue", true, {173.0f / 255.0f, 216.0f / 255.0f, 230.0f / 255.0f, 1}},
        {"grey", true, {128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1}},
        {"orange", true, {1, 165.0f / 255.0f, 0, 1}},
        {"magenta", true, {1, 0, 1, 1}},
        {"FF0000", false, {}},    // hex needs its '#'
        {"##FF0000", false, {}},  // and only one
        {"#", false, {}},
        {"", false, {}},
        {"#12345", false, {}},
        {"#GG0000", false, {}},
        {"gray", false, {}},  // only the listed spelling
        {" red", false, {}},
    };
    for (const Case& c : cases) {
        // No row expects these starting values, so a failed parse that wrote even one channel
        // would show up.
        Color got{0.1f, 0.2f, 0.3f, 0.4f};
        const Color before = got;
        EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, got), c.ok) << c.text;
        const Color& want = c.ok ? c.want : before;  // a failed parse leaves the colour alone
        EXPECT_NEAR(got.r, want.r, 1e-6f) << c.text;
        EXPECT_NEAR(got.g, want.g, 1e-6f) << c.text;
        EXPECT_NEAR(got.b, want.b, 1e-6f) << c.text;
        EXPECT_NEAR(got.a, want.a, 1e-6f) << c.text;
    }
    // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hex. The RGBA form puts alpha last, and
    // neither form adds a '#'.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB({1, 0.5f, 0}), "FF8000");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA({0, 0, 1, 0}), "0000FF00");
}

}  // namespace
}  // namespace engine
