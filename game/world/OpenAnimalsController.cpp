/*
 * Drives two timed panels, each through a coroutine that opens it and then waits between its
 * steps. The start panel reads the unlock flags through ShopController and stays until a tap,
 * which also starts the round. The unlock panel slides its picture in, plays the animation, fades
 * the grey image out and closes by itself. Both index their per-kind lists by the kind's number.
 */
#include "game/world/OpenAnimalsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/PagedScrollView.h"
#include "game/core/GameController.h"
#include "game/core/LevelController.h"
#include "game/world/HideActivePanel.h"
#include "game/world/ShopController.h"

using namespace engine;

void OpenAnimalsController::Awake() {
    if (AnimalParent) {
        Transform& pictures = AnimalParent->transform();
        if (pictures.childCount() > 0) activeImage = pictures.GetChild(0)->gameObject().GetComponent<Image>();
        if (pictures.childCount() > 1) inActiveImage = pictures.GetChild(1)->gameObject().GetComponent<Image>();
    }
    if (hideActivePanel) {
        Ref<OpenAnimalsController> self(this);
        hideActivePanel->OnClick.Subscribe([self] {
            if (self) self->HideActivePanel();
        });
    }
}

void OpenAnimalsController::ShowStartPanel() { StartCoroutine(StartPanelRoutine()); }

Routine OpenAnimalsController::StartPanelRoutine() {
    if (StartPanel) StartPanel->SetActive(true);
    if (hideActivePanel) hideActivePanel->gameObject().SetActive(true);
    SetOpenedAnimals();
    co_await WaitForSeconds{0.5f};
    int level = LevelController::Instance() ? LevelController::Instance()->CurrentLevel() : 1;
    // The page trails the level by two and stops at 14: level 5 goes to page 3, level 16 to page
    // 14, and so does each level above it.
    if (scrollSnap) scrollSnap->GoToPage(level <= 16 ? level - 2 : 14);
}

void OpenAnimalsController::SetOpenedAnimals() {
    for (size_t k = 0; k < LockStates.size(); ++k) {
        bool unlocked = ShopController::IsAnimalUnlocked(int(k));
        if (LockStates[k]) LockStates[k]->SetActive(!unlocked);
        if (k < UnlockStates.size() && UnlockStates[k]) UnlockStates[k]->SetActive(unlocked);
    }
}

void OpenAnimalsController::HideActivePanel() {
    if (StartPanel && StartPanel->activeSelf()) {
        StartPanel->SetActive(false);
        if (GameController* round = GameController::Instance()) round->ActualStartGame();
    }
    if (FinishPanel && FinishPanel->activeSelf()) FinishPanel->SetActive(false);
}

void OpenAnimalsController::ShowFinishPanel(int kind) { StartCoroutine(FinishPanelRoutine(kind)); }

Routine OpenAnimalsController::FinishPanelRoutine(int kind) {
    if (FinishPanel) FinishPanel->SetActive(true);
    // A negative kind turns into a huge unsigned value here, so the bounds checks below reject it
    // as well and the images keep their sprites.
    size_t k = size_t(kind);
    if (activeImage && k < activeAnimalsUI.size()) activeImage->SetSprite(activeAnimalsUI[k]);
    if (inActiveImage && k < inActiveAnimalsUI.size()) inActiveImage->SetSprite(inActiveAnimalsUI[k]);
    if (animalName) {
        auto name = animalNames.find(kind);
        animalName->SetText(name != animalNames.end() ? name->second : std::string());
    }
    if (AnimalParent) Tween::LocalMove(AnimalParent->transform(), Vec3::zero, 0.5f).SetEase(Ease::InExpo);

    // Longer than the 0.5 s slide, so the picture has arrived before the animation starts.
    co_await WaitForSeconds{0.7f};
    if (AnimalParent)
        if (auto* animator = AnimalParent->GetComponentInChildren<Animator>()) animator->Play("Unlock");

    co_await WaitForSeconds{0.3f};
    while (inActiveImage && inActiveImage->color().a > 0.0f) {
        // Fades by 3 per second whatever the frame rate, so a full alpha of 1 is gone in about a
        // third of a second. Clamping at 0 keeps alpha from going negative and ends the loop.
        float a = inActiveImage->color().a - 3.0f * Time::deltaTime();
        inActiveImage->SetColor(Color::white().WithAlpha(a > 0.0f ? a : 0.0f));
        co_await NextFrame{};
    }
    co_await WaitForSeconds{0.7f};
    if (FinishPanel) FinishPanel->SetActive(false);
}
