#pragma once
// Small helpers for building screens in code, as an editor would lay them out: a canvas
// at the reference resolution, anchored children, fixed boxes, rounded images, texts
// and pill buttons. Positions and sizes are in reference pixels (1080x1920).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace content::ui {

// A colour from "#RRGGBB" or "#RRGGBBAA" text written in the content (white if mistyped).
engine::Color Hex(const char* hex);

// A screen-space canvas that scales with the window from the reference resolution.
engine::GameObject* MakeCanvas(const char* name, engine::Vector2 reference = {1080, 1920}, float matchWidthOrHeight = 0.5f);

// A UI child object of `parent`.
engine::GameObject* Child(const char* name, engine::GameObject& parent);

// Anchors the object between two anchor points, with edge offsets from them.
engine::RectTransform& Stretch(engine::GameObject& go, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                               engine::Vector2 offsetMin = {0, 0}, engine::Vector2 offsetMax = {0, 0});
// Anchors the object, sets its pivot and size, and places the pivot at `pos` from the anchors.
engine::RectTransform& Place(engine::GameObject& go, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                             engine::Vector2 pivot, engine::Vector2 pos, engine::Vector2 size);

// A child of fixed size whose bottom-left corner sits at `pos` in the parent.
engine::GameObject* Box(const char* name, engine::GameObject& parent, engine::Vector2 pos, engine::Vector2 size);
// A child that fills the parent, less `inset` on every side.
engine::GameObject* Fill(const char* name, engine::GameObject& parent, engine::Vector2 inset = {0, 0});

engine::Image* AddImage(engine::GameObject& go, engine::Color color, float cornerRadius = 0.0f);
// A text that does not catch the pointer.
engine::Text* AddText(engine::GameObject& go, const std::string& text, int size, engine::Color color,
                      engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter,
                      engine::FontStyle style = engine::FontStyle::Normal);
// A pill-shaped button with a bold white label, bottom-left corner at `pos`.
engine::Button* AddButton(engine::GameObject& parent, const char* name, engine::Vector2 pos, engine::Vector2 size,
                          engine::Color color, const std::string& label, int fontSize = 44);

}  // namespace content::ui
