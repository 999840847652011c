#pragma once
// The fill points of the loaded map: every descendant of the object that carries this
// component, in depth-first order. Map templates build the list when they are made.
#include <vector>

#include "app/Singletons.h"
#include "engine/core/GameObject.h"

class PointsParent : public SceneSingleton<PointsParent> {
public:
    static PointsParent* Instance() { return SceneSingleton<PointsParent>::Instance(); }

    // The fill points (shared: the map controller reorders it while spawning tractors).
    std::vector<engine::Ref<engine::GameObject>> Points;

    // Builds Points from the descendants when it has not been built yet.
    void SetPoints();

    // Registers as the scene's instance, so that the first reader does not search the scene.
    void Awake() override;
    bool PointsSet() const { return _pointsSet; }

private:
    bool _pointsSet = false;
};
