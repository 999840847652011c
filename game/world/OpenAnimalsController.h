#pragma once
// The start panel (every kind shown locked or unlocked; a tap anywhere starts play) and
// the unlock panel (the new kind's picture turns from grey to colour, with its name).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Graphic.h"

namespace engine {
class GameObject;
class PagedScrollView;
}  // namespace engine

class HideActivePanel;

class OpenAnimalsController : public engine::Component {
public:
    engine::Ref<engine::GameObject> StartPanel, FinishPanel;
    // Per kind (element k = kind k): the locked and the unlocked look in the start panel.
    std::vector<engine::Ref<engine::GameObject>> LockStates, UnlockStates;
    engine::Ref<engine::PagedScrollView> scrollSnap;
    engine::Ref<::HideActivePanel> hideActivePanel;
    // The unlock panel's picture: child 0 carries the coloured image, child 1 the grey
    // one over it; an animator with the state "Unlock" sits below it.
    engine::Ref<engine::GameObject> AnimalParent;
    engine::Ref<engine::Text> animalName;
    std::vector<engine::SpritePtr> activeAnimalsUI, inActiveAnimalsUI;  // per kind
    engine::Ref<engine::Image> activeImage, inActiveImage;
    std::map<int, std::string> animalNames{
        {0, "Bull"},   {1, "Dog"},    {2, "Elephant"},   {3, "Goat"},   {4, "Horse"},    {5, "Moose"},
        {6, "Pig"},    {7, "Unicorn"}, {8, "Zebra"},     {9, "Bear"},   {10, "White Bear"}, {11, "Panda"},
        {12, "Gorilla"}, {13, "Ostrich"}, {14, "Giraffe"}, {15, "Rhinoceros"}, {16, "Tiger"}, {17, "Lion"}};

    void ShowStartPanel();
    void ShowFinishPanel(int kind);
    // Closes whichever panel is open; closing the start panel starts play.
    void HideActivePanel();
    // Refreshes the start panel's locked and unlocked looks.
    void SetOpenedAnimals();

    void Awake() override;

private:
    engine::Routine StartPanelRoutine();
    engine::Routine FinishPanelRoutine(int kind);
};
