#pragma once
// The animal templates "Actors/Animal_0" … "Actors/Animal_17" and the six colour
// variants ("Actors/Animal_0_pink", …), each serving as a loose animal and as the
// herd's lead; the effect templates "CoinDestroyParticles", "FenceDestroy" and
// "FenceIndestructible"; the herd itself; the "Animals" scene that shows every kind
// side by side and the "Herd" scene that shows the herd in play.

namespace engine {
class Camera;
}

class GameController;
class Player;

namespace content {

inline constexpr const char* kAnimalTemplatePrefix = "Actors/Animal_";
inline constexpr int kAnimalsIndex = 12;
inline constexpr int kHerdIndex = 13;
// Physics layers: animals, loose or in the herd, and the herd's head. The herd keeps
// them meeting (9 and 10); the passed level's switch (0 and 7) leaves them alone.
inline constexpr int kAnimalLayer = 9;
inline constexpr int kHeadLayer = 10;

void RegisterAnimalTemplates();
void RegisterAnimalsScene();
// "Herd": the herd in play on an open meadow, steered by a slow weave.
void RegisterHerdScene();

// The herd: the head object "Player" (tag "Player", layer kHeadLayer) with its trigger, sound,
// ring marker with a crown, "+1" particles and head positions, and the tail segments
// with their slots under a root "AnimalLines": enough slots for the largest goal of
// the level table. The herd's Awake (which loads the lead animal) runs when the
// builder of the scene being built returns, or at once outside one.
Player* BuildHerd(GameController* gameController);

// The look-book scenes' stage: a camera ("Main Camera") over a meadow `size` units across.
engine::Camera* BuildMeadow(float size, float fieldOfView);

// Tail segments and slots per segment of the herd.
int HerdSlotCount();
inline constexpr int kSlotsPerSegment = 3;

}  // namespace content
