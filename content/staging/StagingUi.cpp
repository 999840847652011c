/*
 * Builds the staging screens' widgets on top of the UI kit. Box and Fill make the bare objects,
 * and AddButton and Coin stack rounded images on them, with corner radii worked out from the given
 * size so the shapes hold at other sizes.
 */
#include "content/staging/StagingUi.h"

using namespace engine;

namespace content::staging {

GameObject* Box(const std::string& name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = ui::Child(name.c_str(), parent.gameObject());
    ui::Place(*go, anchor, anchor, {0.5f, 0.5f}, pos, size);
    return go;
}

GameObject* Fill(const std::string& name, Transform& parent, float inset) {
    return ui::Fill(name.c_str(), parent.gameObject(), {inset, inset});
}

Text* AddText(GameObject& go, const std::string& text, int size, Color c, TextAnchor anchor, bool bold) {
    Text* t = ui::AddText(go, text, size, c, anchor, bold ? FontStyle::Bold : FontStyle::Normal);
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    return t;
}

Button* AddButton(Transform& parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size, Color c,
                  const std::string& label, int fontSize) {
    GameObject* go = Box(name, parent, anchor, pos, size);
    // The lip is made before the face and sits 8 pixels lower, so the face covers it but for a
    // strip along the bottom edge.
    AddImage(*Box("Lip", go->transform(), {0.5f, 0.5f}, {0, -8}, size), Color::Lerp(c, Color::black(), 0.3f),
             size.y * 0.35f)
        ->SetRaycastTarget(false);
    GameObject* face = Fill("Face", go->transform());
    Image* faceImage = AddImage(*face, c, size.y * 0.35f);
    faceImage->SetRaycastTarget(false);
    AddImage(*go, Color::clear());  // the button's own raycast target (drawn as nothing)
    auto* button = go->AddComponent<Button>();
    // The root's own image is clear, so state changes have to show on the face.
    button->SetTargetGraphic(faceImage);
    if (!label.empty()) AddText(*Fill("Label", go->transform(), 8), label, fontSize, Color::white());
    return button;
}

GameObject* Coin(Transform& parent, Vector2 anchor, Vector2 pos, float size) {
    GameObject* coin = Box("Coin", parent, anchor, pos, {size, size});
    AddImage(*coin, Hex("#D99A00"), size * 0.5f)->SetRaycastTarget(false);
    // An inset of 12% a side leaves 76% of the size, so a radius of 38% makes a full circle: a
    // 100-pixel coin gets a 76-pixel face.
    AddImage(*Fill("Face", coin->transform(), size * 0.12f), Hex("#FFD23F"), size * 0.38f)->SetRaycastTarget(false);
    return coin;
}

}  // namespace content::staging
