#pragma once
// The video in-cut ("VideoIncut_Ad"): a video panel that the caller places inside its
// own screen, with the promoted game's name, a play label and a header line that
// changes every few seconds.
#include "crosspromo/ui/AdScreen.h"
#include "engine/math/Math.h"

namespace engine {
class Text;
}

namespace CrossPromoSystem::UI {

class HeaderView;

class VideoIncutAdUI : public AdScreen {
public:
    static constexpr const char* kTemplateName = "VideoIncut_Ad";

    VideoIncutAdUI() : AdScreen(CROSS_TYPE::INCUT, 10.0f, false) {}
    void Awake() override;

    void Show(const AdData& data, engine::Callback onShown);
    // Sets the promo panel's anchored position, size delta and anchors.
    void SetPosition(engine::Vector2 position, engine::Vector2 size, engine::Vector2 anchorMin,
                     engine::Vector2 anchorMax);

    HeaderView* header() const { return _header.Get(); }
    engine::Text* gameName() const { return _gameName.Get(); }
    engine::Text* playText() const { return _playTxt.Get(); }

private:
    engine::Ref<HeaderView> _header;
    engine::Ref<engine::Text> _gameName;
    engine::Ref<engine::Text> _playTxt;
};

}  // namespace CrossPromoSystem::UI
