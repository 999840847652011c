#pragma once
// What a box releases when the lead animal breaks it.
enum class BoxType { TIME = 0, BOMB = 1, COIN = 2, RANDOM = 3, NONE = 4 };
