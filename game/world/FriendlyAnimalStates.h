#pragma once
// What a friendly animal is doing.
enum class FriendlyAnimalStates { RUN = 0, IDLE = 1, DEAD = 2, NONE = 3 };
