#pragma once
// One show controller per format: creates the format's screen from its template on
// first use (kept for the run), plays the current promo on it, opens the store link
// on a click and raises its own events, which CrossPromo forwards.
#include <memory>

#include "crosspromo/AdData.h"
#include "engine/core/Callback.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace CrossPromoSystem {

namespace UI {
class InterstitiaAdUI;
class VideoIncutAdUI;
}  // namespace UI

template <class Screen>
class ShowController {
public:
    explicit ShowController(CROSS_TYPE type) : _type(type) {}
    virtual ~ShowController() = default;

    // Prepares a ready promo's video while the format is not shown.
    void PrepareVideo(const std::shared_ptr<AdData>& data, engine::Callback onPrepared);
    // Shows a ready promo unless the format is already shown.
    void Show(const std::shared_ptr<AdData>& data);

    bool IsShown = false;
    engine::Event<> OnClick;
    engine::Event<> OnClose;
    engine::Event<> OnShown;

    Screen* ui() const { return _ui.Get(); }
    const std::shared_ptr<AdData>& adData() const { return _adData; }

protected:
    void CreateUI();
    virtual void Wire(Screen& screen);
    void OpenUrl();

    engine::Ref<Screen> _ui;
    std::shared_ptr<AdData> _adData;
    CROSS_TYPE _type;
};

class InterstitialController : public ShowController<UI::InterstitiaAdUI> {
public:
    InterstitialController() : ShowController(CROSS_TYPE::INTER) {}
    // Hides a shown interstitial; no close event.
    void Hide();

private:
    void Wire(UI::InterstitiaAdUI& screen) override;
    void Close();
};

class VideoIncutController : public ShowController<UI::VideoIncutAdUI> {
public:
    VideoIncutController() : ShowController(CROSS_TYPE::INCUT) {}
    // Hides a shown in-cut and raises OnClose.
    void Hide();
    void SetPosition(engine::Vector2 position, engine::Vector2 size, engine::Vector2 anchorMin,
                     engine::Vector2 anchorMax);
};

}  // namespace CrossPromoSystem
