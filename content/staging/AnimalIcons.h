#pragma once
// Pictures of the 18 animal kinds for the shop, the start panel and the unlock panel:
// a side view painted in each kind's colours with its own marks (horns, trunk, long
// neck, stripes, mane, ...), and the same picture in grey for a kind still locked.
#include <string>

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

namespace content {

inline constexpr int kAnimalKindCount = 18;
inline constexpr int kLocationCount = 6;

// The kind's picture, in colour or grey; made once per run and shared.
engine::SpritePtr AnimalIcon(int kind, bool grey);
// The kind's name as the unlock panel shows it ("Dog").
const std::string& AnimalKindName(int kind);
// The kind's main colour (cards are tinted with it).
engine::Color AnimalKindColor(int kind);

// A location's name ("Beach") and its ground and sky colours for its card.
const std::string& LocationName(int location);
engine::Color LocationGround(int location);
engine::Color LocationSky(int location);

}  // namespace content
