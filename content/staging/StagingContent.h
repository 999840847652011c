#pragma once
// The game scene's staging and progression content: the UFO with its beam, the camera's
// three views, the floating-text templates with the praise words, the shop window and
// the start and unlock panels.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Resources.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class CameraController;
class OpenAnimalsController;
class ShopController;
class UFO;

namespace content {

// Prices of the 18 animal cards, kind by kind (kind 0 is free and owned from the start).
inline constexpr int kAnimalPrices[18] = {0,   150, 180, 220, 260, 300, 350, 400, 460,
                                          520, 600, 680, 760, 850, 950, 1050, 1200, 1350};

// The praise words that float up when an animal joins the herd.
const std::vector<std::string>& PraiseWords();
// Floating texts: a rising word ("Nice!") and a timer bonus ("+5 Sec").
engine::Template PraiseWordTemplate();
engine::Template TimerTextTemplate();

// The UFO over the herd's head object (a child of it), with its saucer, the beam and
// the container the herd is gathered into at a win.
UFO* BuildUFO(engine::Transform* herdHead);

// The camera's start, play and win views, its follow rate and shake.
void ConfigureCameraViews(CameraController& camera);

// The shop window under `canvas`, starting active (the round controller finds its
// controller at creation; the game UI hides it at its first run). `onClose` runs when
// its close button is pressed, after the shop has had its say.
ShopController* BuildShopWindow(engine::Transform& canvas, std::function<void()> onClose);

// The start panel, its tap catcher and the unlock panel under `canvas`, all hidden.
OpenAnimalsController* BuildAnimalPanels(engine::Transform& canvas);

}  // namespace content
