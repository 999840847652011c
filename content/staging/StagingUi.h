#pragma once
// What the staging screens (shop, start and unlock panels) add to the UI kit: boxes
// placed by their centre, bold labels, buttons with a pressable lip and coins. Sizes
// are in reference pixels of the game's 1080 × 1920 canvas.
#include <string>

#include "content/ui/UiKit.h"

namespace content::staging {

using ui::AddImage;
using ui::Hex;

// A child of `parent` whose centre sits at `pos` from the anchor point `anchor`.
engine::GameObject* Box(const std::string& name, engine::Transform& parent, engine::Vector2 anchor,
                        engine::Vector2 pos, engine::Vector2 size);
// A child filling its parent, inset by `inset` on every side.
engine::GameObject* Fill(const std::string& name, engine::Transform& parent, float inset = 0.0f);
// A bold text on one line.
engine::Text* AddText(engine::GameObject& go, const std::string& text, int size, engine::Color c,
                      engine::TextAnchor anchor = engine::TextAnchor::MiddleCenter, bool bold = true);
// A rounded button with a darker lip under its face and a centred label (none if empty).
engine::Button* AddButton(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                          engine::Vector2 pos, engine::Vector2 size, engine::Color c, const std::string& label,
                          int fontSize = 48);
// A coin: a gold disc with a darker rim.
engine::GameObject* Coin(engine::Transform& parent, engine::Vector2 anchor, engine::Vector2 pos, float size);

}  // namespace content::staging
