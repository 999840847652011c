/*
 * Checks two pieces of UI layout arithmetic: placing a text box inside a rectangle by its anchor,
 * and cutting a quad down to its filled part. Both use coordinates in which y grows upwards, so
 * upper anchors have the larger y.
 */
#include "engine/render/UiDrawer.h"

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace engine::render {
namespace {

TEST(PlaceText, EachAnchorPutsTheTextAgainstItsEdges) {
    const Rect r(100, 200, 300, 100);  // x 100..400, y 200..300
    struct Case {
        TextAnchor anchor;
        Vector2 at;
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, {100, 280}},   {TextAnchor::UpperCenter, {225, 280}},
        {TextAnchor::UpperRight, {350, 280}},  {TextAnchor::MiddleLeft, {100, 240}},
        {TextAnchor::MiddleCenter, {225, 240}}, {TextAnchor::MiddleRight, {350, 240}},
        {TextAnchor::LowerLeft, {100, 200}},   {TextAnchor::LowerCenter, {225, 200}},
        {TextAnchor::LowerRight, {350, 200}},
    };
    for (const Case& c : cases) {
        // For MiddleCenter, x is 100 + (300 - 50) / 2 = 225 and y is 200 + (100 - 20) / 2 = 240.
        Vector2 p = PlaceText(r, c.anchor, 50, 20);
        EXPECT_EQ(p, c.at) << int(c.anchor);
    }
    // Odd sizes land on whole pixels.
    Vector2 p = PlaceText(r, TextAnchor::MiddleCenter, 51, 21);
    // Centring 51 by 21 gives 224.5 and 239.5 before rounding.
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
}

class FillTest : public engine::testing::EngineTest {};

TEST_F(FillTest, LinearFillsKeepThePartNearTheirOrigin) {
    auto* go = GameObject::Create("Image");
    auto* image = go->AddComponent<Image>();
    image->SetType(Image::Type::Filled);
    struct Case {
        Image::FillMethod method;
        int origin;
        Vector4 rect;  // x, y, w, h
        // Holds two corners, not a corner and a size: a quarter filled from the right starts at x
        // 10 + 75 = 85 and spans u 0.75 to 1.
        Vector4 uv;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::Left, {10, 20, 25, 50}, {0, 0, 0.25f, 1}},
        {Image::FillMethod::Horizontal, Image::Right, {85, 20, 25, 50}, {0.75f, 0, 1, 1}},
        {Image::FillMethod::Vertical, Image::Bottom, {10, 20, 100, 12.5f}, {0, 0, 1, 0.25f}},
        {Image::FillMethod::Vertical, Image::Top, {10, 57.5f, 100, 12.5f}, {0, 0.75f, 1, 1}},
    };
    for (const Case& c : cases) {
        image->SetFillMethod(c.method);
        image->SetFillOrigin(c.origin);
        // FillLinear trims the quad in place, so every case needs a new one.
        UiQuad q;
        q.x = 10;
        q.y = 20;
        q.width = 100;
        q.height = 50;
        FillLinear(*image, 0.25f, q);
        EXPECT_EQ(Vector4(q.x, q.y, q.width, q.height), c.rect) << int(c.method) << "/" << c.origin;
        EXPECT_EQ(q.uv, c.uv) << int(c.method) << "/" << c.origin;
    }
}

}  // namespace
}  // namespace engine::render
