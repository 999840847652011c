#pragma once
// A portrait 1080 × 1920 screen with one canvas at scale 1 (canvas units are pixels),
// and helpers that place widgets by their screen rectangle.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/media/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIInput.h"
#include "tests/support/EngineFixture.h"

namespace engine::testing {

class UITest : public EngineTest {
protected:
    Canvas* canvas = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1080, 1920);
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override {
        UIInput::Reset();
        EngineTest::TearDown();
        Screen::Reset();
    }

    static Canvas* MakeCanvas(const std::string& name, int sortingOrder) {
        auto* c = GameObject::Create(name)->AddComponent<Canvas>();
        c->SetSortingOrder(sortingOrder);
        return c;
    }

    // An object whose rectangle is `r` in its parent's units, measured from the
    // parent's bottom-left corner.
    static GameObject* Box(Transform* parent, const Rect& r, const std::string& name = "Box") {
        GameObject* go = CreateUIObject(name, parent);
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(r.position());
        rt->SetSizeDelta(r.size());
        return go;
    }
    template <class T>
    static T* Add(Transform* parent, const Rect& r, const std::string& name = "Widget") {
        return Box(parent, r, name)->AddComponent<T>();
    }
    Transform* root() const { return &canvas->transform(); }
};

}  // namespace engine::testing
