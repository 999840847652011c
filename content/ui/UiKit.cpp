/*
 * Builds UI objects in steps: create a child, lay it out with one SetLayout call, then attach
 * graphics. Stretch and Place are the two ways of laying out that Fill and Box rest on, and
 * AddButton joins a box, a pill image, a Button and a label.
 */
#include "content/ui/UiKit.h"

#include "engine/ui/Canvas.h"

using namespace engine;

namespace content::ui {

Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

GameObject* MakeCanvas(const char* name, Vector2 reference, float matchWidthOrHeight) {
    GameObject* go = CreateUIObject(name);
    go->AddComponent<Canvas>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution(reference);
    scaler->SetMatchWidthOrHeight(matchWidthOrHeight);
    return go;
}

GameObject* Child(const char* name, GameObject& parent) { return CreateUIObject(name, &parent.transform()); }

RectTransform& Stretch(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax) {
    // The offsets as a size and the pivot's place between them, set in one layout pass.
    RectTransform& rt = RectTransform::Of(go);
    // Anchors at 0 and 1 with offsets {10, 10} and {-10, -10} give a size of -20, that is 20 less
    // than the parent; with a centred pivot the position is 10 + -20 × 0.5 = 0.
    Vector2 size = offsetMax - offsetMin;
    rt.SetLayout(anchorMin, anchorMax, rt.pivot(), offsetMin + size * rt.pivot(), size);
    return rt;
}

RectTransform& Place(GameObject& go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 pos, Vector2 size) {
    RectTransform& rt = RectTransform::Of(go);
    rt.SetLayout(anchorMin, anchorMax, pivot, pos, size);
    return rt;
}

GameObject* Box(const char* name, GameObject& parent, Vector2 pos, Vector2 size) {
    GameObject* go = Child(name, parent);
    Place(*go, {0, 0}, {0, 0}, {0, 0}, pos, size);
    return go;
}

GameObject* Fill(const char* name, GameObject& parent, Vector2 inset) {
    GameObject* go = Child(name, parent);
    // The upper offset is measured from the top-right anchor, so an inset there has to be
    // negative.
    Stretch(*go, {0, 0}, {1, 1}, inset, -inset);
    return go;
}

Image* AddImage(GameObject& go, Color color, float cornerRadius) {
    auto* img = go.AddComponent<Image>();
    img->SetColor(color);
    img->SetCornerRadius(cornerRadius);
    return img;
}

Text* AddText(GameObject& go, const std::string& text, int size, Color color, TextAnchor anchor, FontStyle style) {
    auto* t = go.AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    t->SetAlignment(anchor);
    t->SetFontStyle(style);
    // Keeps a label from taking the pointer hit meant for the button image behind it.
    t->SetRaycastTarget(false);
    return t;
}

Button* AddButton(GameObject& parent, const char* name, Vector2 pos, Vector2 size, Color color, const std::string& label,
                  int fontSize) {
    GameObject* go = Box(name, parent, pos, size);
    // Half the height as radius makes the ends half circles.
    AddImage(*go, color, size.y * 0.5f);
    auto* button = go->AddComponent<Button>();
    AddText(*Fill("Label", *go), label, fontSize, Color::white(), TextAnchor::MiddleCenter, FontStyle::Bold);
    return button;
}

}  // namespace content::ui
