// The game's interface at the phone's 1080 × 1920 reference: the level and a big play
// button in the main menu, the timer and the count "n/goal" at the top while playing,
// the coin balance with its coin always at the top right, and the second-chance, win,
// game-over and shop windows.
#include "ads/GlobalAds.h"
#include "content/scenes/GameSceneParts.h"
#include "content/staging/StagingContent.h"
#include "engine/core/GameObject.h"
#include "engine/media/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/core/UIController.h"
#include "game/world/ShopController.h"

using namespace engine;

namespace content {

namespace {

// Builds the game's whole interface as one canvas of object trees. BuildGameUi creates the canvas
// with its UIController and SecondChanceEvents, then runs one builder for each window; each
// builder stores the objects and texts that change in the controller's fields, so later updates
// need no search by name. Presses travel the other way, through callbacks that hold a Ref and test
// it before calling the controllers. The builders do not choose which window shows. Build order
// matters, since later children are drawn over earlier ones.
Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

// A rectangle anchored at `anchor` of its parent (pivot there too), `pos` from it.
GameObject* Rect(const char* name, GameObject& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    GameObject* go = CreateUIObject(name, &parent.transform());
    RectTransform& rt = RectTransform::Of(*go);
    // Equal anchors make the size delta the real size, whatever the parent's size.
    rt.SetAnchors(anchor, anchor);
    // With the pivot on the anchor, `pos` is the gap between matching corners: anchor {1, 1} with
    // {-36, -48} puts the top right corner 36 left of and 48 below the parent's.
    rt.SetPivot(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return go;
}

GameObject* Stretch(const char* name, GameObject& parent) {
    GameObject* go = CreateUIObject(name, &parent.transform());
    RectTransform::Of(*go).Stretch();
    return go;
}

Image* Fill(GameObject& go, Color c, float radius = 0.0f, bool catchesPresses = false) {
    auto* img = go.AddComponent<Image>();
    img->SetColor(c);
    img->SetCornerRadius(radius);
    // Off unless asked for, so that decoration does not take presses meant for a button or for the
    // view behind it.
    img->SetRaycastTarget(catchesPresses);
    return img;
}

Text* Label(GameObject& parent, const char* name, const std::string& s, int size, Color c,
            TextAnchor a = TextAnchor::MiddleCenter, bool bold = true) {
    // The text gets an object of its own, which leaves the parent free to carry an image.
    GameObject* go = Stretch(name, parent);
    auto* t = go->AddComponent<Text>();
    t->SetText(s);
    t->SetFontSize(size);
    t->SetColor(c);
    t->SetAlignment(a);
    t->SetFontStyle(bold ? FontStyle::Bold : FontStyle::Normal);
    // A text wider than its box runs past the edge on one line instead of wrapping, so a number
    // that gains digits keeps its height.
    t->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    t->SetRaycastTarget(false);
    return t;
}

// Text with a soft drop shadow, for labels over the 3D view.
Text* ShadowLabel(GameObject& parent, const char* name, const std::string& s, int size, Color c) {
    GameObject* shadow = Stretch("Shadow", parent);
    // Equal offsets at both corners move the shadow 4 right and 6 down without resizing it.
    RectTransform::Of(*shadow).SetOffsetMin({4, -6});
    RectTransform::Of(*shadow).SetOffsetMax({4, -6});
    Label(*shadow, "Text", s, size, Color(0, 0, 0, 0.35f));
    // Only the front text is returned, and changing it would leave the old words in the shadow.
    // Use this for fixed wording; texts that the controller updates are made with Label.
    return Label(parent, name, s, size, c);
}

// A big rounded button with a darker lip under it, as phone games draw them.
Button* BigButton(GameObject& parent, const char* name, Vector2 anchor, Vector2 pos, Vector2 size, Color face,
                  Color lip, const std::string& label, int fontSize) {
    GameObject* root = Rect(name, parent, anchor, pos, size);
    GameObject* under = Stretch("Lip", *root);
    // Both offsets drop by 14, so the lip keeps the button's size and shows as a strip below it.
    RectTransform::Of(*under).SetOffsetMin({0, -14});
    RectTransform::Of(*under).SetOffsetMax({0, -14});
    Fill(*under, lip, size.y * 0.5f);
    // A radius of half the height makes the ends semicircles. This is the button's one image that
    // catches presses; the lip, shine and label let them through.
    Image* faceImage = Fill(*root, face, size.y * 0.5f, true);
    // The shine is narrower than the face to stay clear of the round ends: a 640 × 190 button gets
    // one of 526 × 41.8.
    GameObject* shine = Rect("Shine", *root, {0.5f, 1.0f}, {0, -14}, {size.x - size.y * 0.6f, size.y * 0.22f});
    Fill(*shine, Color(1, 1, 1, 0.25f), size.y * 0.11f);
    ShadowLabel(*root, "Label", label, fontSize, Color::white());
    auto* button = root->AddComponent<Button>();
    button->SetTargetGraphic(faceImage);
    return button;
}

// A rounded pill for the head-up display.
GameObject* Pill(const char* name, GameObject& parent, Vector2 anchor, Vector2 pos, Vector2 size, Color c) {
    GameObject* go = Rect(name, parent, anchor, pos, size);
    Fill(*go, c, size.y * 0.5f);
    return go;
}

// A gold coin: a rim, a face and a shine.
void CoinIcon(GameObject& parent, Vector2 anchor, Vector2 pos, float d) {
    GameObject* rim = Rect("Coin", parent, anchor, pos, {d, d});
    Fill(*rim, Hex("#E0A21B"), d * 0.5f);
    // The face is 74% of the rim and its radius of 0.37 d is half of that, so it stays a circle.
    // For d = 92 it is about 68 across, which leaves a rim of about 12 all round.
    GameObject* face = Rect("Face", *rim, {0.5f, 0.5f}, {0, 0}, {d * 0.74f, d * 0.74f});
    Fill(*face, Hex("#FFD23F"), d * 0.37f);
    Label(*face, "Mark", "$", int(d * 0.5f), Hex("#E0A21B"));
}

// A window: a full-screen object (a dimmed backdrop that blocks the view's presses when
// `dim` is above 0).
GameObject* Window(const char* name, GameObject& canvas, float dim) {
    GameObject* w = Stretch(name, canvas);
    if (dim > 0) Fill(*w, Color(0.05f, 0.08f, 0.12f, dim), 0, true);
    return w;
}

// "panelState" 1 pops the panel in, 2 shrinks it away.
Animator* PopAnimator(GameObject& panel) {
    auto* animator = panel.AddComponent<Animator>();
    animator->AddInteger("panelState", 0);
    Ref<GameObject> target(&panel);
    animator->OnInteger("panelState", [target](int state) {
        if (!target) return;
        // A new state can arrive while the last tween is still running; without the kill, growing
        // and shrinking would both write the scale. A state other than 1 or 2 just stops the panel
        // at its present size.
        Tween::Kill(target->transform());
        if (state == 1) Tween::Scale(target->transform(), 1.0f, 0.25f).SetEase(Ease::OutBack);
        if (state == 2) Tween::Scale(target->transform(), 0.0f, 0.2f).SetEase(Ease::InBack);
    });
    // The panel starts at zero size, so it stays unseen until the state is first set to 1.
    panel.transform().SetLocalScale({0, 0, 1});
    return animator;
}

// Ends an unanswered second-chance offer once its countdown has run out.
class SecondChanceTimeout : public Component {
public:
    Ref<GameController> gc;
    float seconds = 4.0f;
    // Each enabling starts a fresh wait, so a second offer is timed in full even if the first one
    // was cancelled.
    void OnEnable() override { StartCoroutine(Expire()); }
    void Cancel() { StopAllCoroutines(); }

private:
    Routine Expire() {
        co_await WaitForSeconds{seconds};
        // The wait may outlive the offer, so the state is tested again here: a player who has
        // continued, or a round that is already over, must not be sent to the game-over window. gc
        // is read only after the wait, which lets the builder set it after adding the component.
        if (gc && gc->inSecondChance && !gc->GameOver) SecondChanceEvents::Instance()->CallGameOverWindow();
    }
};

void BuildMainMenu(UIController& ui, GameObject& canvas, GameController& gc) {
    // A dim of 0 adds no backdrop image, so a drag beside the buttons is not caught by the window
    // and can steer the herd.
    GameObject* menu = Window("MainMenuWindow", canvas, 0.0f);
    ui._mainMenuWindow = menu;
    GameObject* title = Rect("Title", *menu, {0.5f, 1.0f}, {0, -250}, {1000, 180});
    ShadowLabel(*title, "Text", "FARM HERD", 128, Hex("#FFF6D8"));
    GameObject* ribbon = Pill("LevelRibbon", *menu, {0.5f, 1.0f}, {0, -470}, {560, 130}, Hex("#2E7D32"));
    // "LEVEL 1" is only a starting text; the controller keeps the label to write the real level.
    // The same holds for the timer, the counts and the balance.
    ui._main_CurrentLevelText = Label(*ribbon, "LevelText", "LEVEL 1", 76, Color::white());

    Ref<GameController> game(&gc);
    Button* start = BigButton(*menu, "StartButton", {0.5f, 0.0f}, {0, 420}, {640, 190}, Hex("#43C94A"),
                              Hex("#2A8A30"), "PLAY", 96);
    start->onClick().Subscribe([game] {
        if (game) game->StartGame();
    });
    Ref<UIController> uiRef(&ui);
    // Measured from the bottom, this button covers 230 to 360, PLAY 420 to 610 and the hint 640 to
    // 720. PLAY's lip reaches down to 406, so moving either button must allow for those 14 units.
    Button* shop = BigButton(*menu, "ShopButton", {0.5f, 0.0f}, {0, 230}, {400, 130}, Hex("#FF9F1C"),
                             Hex("#C46F00"), "SHOP", 64);
    shop->onClick().Subscribe([uiRef] {
        if (uiRef) uiRef->ShowShop();
    });
    GameObject* hint = Rect("Hint", *menu, {0.5f, 0.0f}, {0, 640}, {900, 80});
    ShadowLabel(*hint, "Text", "Drag anywhere to steer the herd", 48, Color::white());
}

void BuildGamePlay(UIController& ui, GameObject& canvas) {
    GameObject* play = Window("GamePlayWindow", canvas, 0.0f);
    ui._gamePlayWindow = play;
    // The coin balance at the top right; the coin popup pops over it when coins come in.
    GameObject* balance = Pill("CoinBalance", *play, {1.0f, 1.0f}, {-36, -48}, {300, 124}, Color(0, 0, 0, 0.45f));
    CoinIcon(*balance, {0.0f, 0.5f}, {16, 0}, 92);
    // The box spans x 100 to 270 of the pill and is right-aligned, so a longer balance grows left
    // towards the coin, which ends at 108.
    GameObject* balanceText = Rect("Coins", *balance, {1.0f, 0.5f}, {-30, 0}, {170, 110});
    ui._coinBalanceText = Label(*balanceText, "Text", "0", 70, Color::white(), TextAnchor::MiddleRight);
    // The timer: a white pill at the top centre with a clock face beside the time.
    GameObject* timer = Pill("Timer", *play, {0.5f, 1.0f}, {0, -48}, {340, 124}, Color(1, 1, 1, 0.92f));
    GameObject* clock = Rect("Clock", *timer, {0.0f, 0.5f}, {22, 0}, {84, 84});
    Fill(*clock, Hex("#FF6B6B"), 42);
    GameObject* dial = Rect("Dial", *clock, {0.5f, 0.5f}, {0, 0}, {60, 60});
    Fill(*dial, Color::white(), 30);
    // Raised by 8 and 26 tall, the hand runs from 5 below the dial's centre to 21 above it, inside
    // the dial's radius of 30.
    GameObject* hand = Rect("Hand", *dial, {0.5f, 0.5f}, {0, 8}, {8, 26});
    Fill(*hand, Hex("#333333"), 4);
    GameObject* timeText = Rect("TimerText", *timer, {1.0f, 0.5f}, {-26, 0}, {210, 110});
    ui._game_TimerText = Label(*timeText, "Text", "0:30", 76, Hex("#2D3436"), TextAnchor::MiddleRight);

    // The count "n/goal": a green pill at the top left with a paw-like badge.
    GameObject* count = Pill("Count", *play, {0.0f, 1.0f}, {36, -48}, {330, 124}, Hex("#2E7D32"));
    GameObject* badge = Rect("Badge", *count, {0.0f, 0.5f}, {16, 0}, {92, 92});
    Fill(*badge, Hex("#FFF6D8"), 46);
    GameObject* muzzle = Rect("Head", *badge, {0.5f, 0.5f}, {0, -4}, {56, 48});
    Fill(*muzzle, Hex("#8D5524"), 22);
    for (float x : {-20.0f, 20.0f}) Fill(*Rect("Ear", *badge, {0.5f, 0.5f}, {x, 22}, {22, 22}), Hex("#8D5524"), 11);
    // The count is three labels side by side, so each number can be written alone: caught spans x
    // 112 to 208, the slash 208 to 238 and the goal 238 to 328. Caught is right-aligned and the
    // goal left-aligned, which keeps both against the slash whatever their digits.
    GameObject* caught = Rect("Caught", *count, {0.0f, 0.5f}, {112, 0}, {96, 110});
    ui._game_CatchAnimalsCount = Label(*caught, "Text", "1", 72, Color::white(), TextAnchor::MiddleRight);
    GameObject* slash = Rect("Slash", *count, {0.0f, 0.5f}, {208, 0}, {30, 110});
    Label(*slash, "Text", "/", 64, Hex("#C8E6C9"));
    GameObject* goal = Rect("Goal", *count, {0.0f, 0.5f}, {238, 0}, {90, 110});
    ui._game_MustCatchAnimalsCount = Label(*goal, "Text", "5", 72, Hex("#C8E6C9"), TextAnchor::MiddleLeft);
}

void BuildSecondChance(UIController& ui, GameObject& canvas, GameController& gc, SecondChanceEvents& events) {
    GameObject* w = Window("SecondChanceWindow", canvas, 0.55f);
    ui._secondChanceWindow = w;
    // The timeout sits on the window itself, so enabling the window is what starts the wait.
    auto* timeout = w->AddComponent<SecondChanceTimeout>();
    timeout->gc = &gc;
    GameObject* card = Rect("Card", *w, {0.5f, 0.5f}, {0, 60}, {880, 980});
    Fill(*card, Hex("#FFF6D8"), 60, true);
    GameObject* title = Rect("Title", *card, {0.5f, 1.0f}, {0, -60}, {800, 120});
    Label(*title, "Text", "SECOND CHANCE", 84, Hex("#E8590C"));
    GameObject* sub = Rect("Subtitle", *card, {0.5f, 1.0f}, {0, -180}, {800, 80});
    Label(*sub, "Text", "Keep your herd running!", 50, Hex("#6D4C41"), TextAnchor::MiddleCenter, false);
    GameObject* ring = Rect("Countdown", *card, {0.5f, 0.5f}, {0, 60}, {260, 260});
    Fill(*ring, Hex("#FF9F1C"), 130);
    GameObject* inner = Rect("Inner", *ring, {0.5f, 0.5f}, {0, 0}, {210, 210});
    Fill(*inner, Color::white(), 105);
    // The countdown label goes to the events object and not to the UIController, unlike the other
    // changing texts.
    events.counter = Label(*inner, "Counter", "3", 150, Hex("#E8590C"));

    Ref<GameController> game(&gc);
    Ref<SecondChanceTimeout> timeoutRef(timeout);
    Button* go = BigButton(*card, "ContinueButton", {0.5f, 0.0f}, {0, 190}, {660, 180}, Hex("#43C94A"),
                           Hex("#2A8A30"), "CONTINUE", 80);
    GameObject* ad = Rect("AdTag", go->gameObject(), {1.0f, 1.0f}, {20, 30}, {120, 70});
    Fill(*ad, Hex("#FFD23F"), 35);
    Label(*ad, "Text", "AD", 44, Hex("#6D4C41"));
    // The round is asked to continue whether or not an ad is loaded. With neither kind loaded the
    // timeout keeps running and can still end the offer. The cancel comes before the call, so the
    // wait cannot expire while an ad is up.
    go->onClick().Subscribe([game, timeoutRef] {
        if (!game) return;
        // With an ad to pay for it the countdown no longer ends the offer.
        if (timeoutRef && (GlobalAdsService::GlobalAds::IsRewardAdLoaded() ||
                           GlobalAdsService::GlobalAds::IsInterstitialAdLoaded()))
            timeoutRef->Cancel();
        game->ContinueAfterSecondChance();
    });
    GameObject* noRoot = Rect("NoThanksButton", *card, {0.5f, 0.0f}, {0, 60}, {420, 90});
    // An image with zero alpha is invisible but still catches presses. The label does not catch
    // them, so without this image the button would have no area to press.
    Fill(*noRoot, Color(0, 0, 0, 0.0f), 0, true);
    Label(*noRoot, "Text", "No, thanks", 50, Hex("#8D6E63"), TextAnchor::MiddleCenter, false);
    Ref<SecondChanceEvents> eventsRef(&events);
    noRoot->AddComponent<Button>()->onClick().Subscribe([eventsRef] {
        // Declining takes the same call as the timeout, so both ways of losing the offer end
        // alike.
        if (eventsRef) eventsRef->CallGameOverWindow();
    });
}

void BuildWin(UIController& ui, GameObject& canvas) {
    // The backdrop catches presses although the window has no button, so the view behind gets none
    // while it is up.
    GameObject* w = Window("WinWindow", canvas, 0.25f);
    ui._winWindow = w;
    GameObject* stars = Rect("Stars", *w, {0.5f, 0.5f}, {0, 330}, {900, 200});
    ShadowLabel(*stars, "Text", "\u2605 \u2605 \u2605", 170, Hex("#FFD23F"));
    GameObject* ribbon = Pill("Ribbon", *w, {0.5f, 0.5f}, {0, 100}, {960, 200}, Hex("#E8590C"));
    ui._win_LevelNumberPassedText = Label(*ribbon, "Text", "LEVEL 1 PASSED!", 84, Color::white());
    GameObject* next = Rect("Next", *w, {0.5f, 0.5f}, {0, -80}, {900, 90});
    ShadowLabel(*next, "Text", "Next level coming up...", 52, Color::white());
}

void BuildGameOver(UIController& ui, GameObject& canvas) {
    GameObject* w = Window("GameOverWindow", canvas, 0.55f);
    ui._gameOverWindow = w;
    GameObject* title = Rect("Title", *w, {0.5f, 0.5f}, {0, 160}, {1000, 200});
    ShadowLabel(*title, "Text", "GAME OVER", 140, Hex("#FF6B6B"));
    GameObject* sub = Rect("Subtitle", *w, {0.5f, 0.5f}, {0, -10}, {900, 90});
    ShadowLabel(*sub, "Text", "The herd is gone. Try again!", 54, Color::white());
}

void BuildShop(UIController& ui, GameObject& canvas) {
    Ref<UIController> uiRef(&ui);
    // The shop is built elsewhere and knows nothing of the UIController; this callback is its way
    // back to the main menu.
    ShopController* shop = BuildShopWindow(canvas.transform(), [uiRef] {
        if (uiRef) uiRef->ShowMainMenu();
    });
    ui._shopWindow = &shop->gameObject();
}

void BuildPopups(UIController& ui, GameObject& canvas) {
    // The balance in the main menu and the win window, and a bright flash of it over the
    // play window's balance when coins come in.
    GameObject* coins = Pill("CoinPopup", canvas, {1.0f, 1.0f}, {-36, -48}, {300, 124}, Hex("#FFF6D8"));
    // The popup repeats the anchor, offset, size and coin of the play window's balance so that it
    // covers it exactly. Change the two together.
    CoinIcon(*coins, {0.0f, 0.5f}, {16, 0}, 92);
    GameObject* coinsText = Rect("Coins", *coins, {1.0f, 0.5f}, {-30, 0}, {170, 110});
    auto* popup = coins->AddComponent<CoinPopup>();
    popup->_coinsText = Label(*coinsText, "Text", "0", 70, Hex("#E8590C"), TextAnchor::MiddleRight);
    // The coin popup is handed its animator through a field. The animal popup below is not; its
    // animator is simply a component on the same object.
    popup->_conisWindowAnimator = PopAnimator(*coins);
    ui._coinPopup = popup;

    GameObject* animal = Rect("AnimalPopup", canvas, {0.5f, 1.0f}, {0, -300}, {300, 300});
    Fill(*animal, Hex("#FFF6D8"), 60);
    GameObject* picture = Rect("Picture", *animal, {0.5f, 0.5f}, {0, 0}, {240, 240});
    auto* animalPopup = animal->AddComponent<AnimalPopup>();
    animalPopup->animalImage = Fill(*picture, Color::white(), 30);
    // The picture's box is square, so without this an image of another shape would be stretched.
    animalPopup->animalImage->SetPreserveAspect(true);
    PopAnimator(*animal);
    ui._animalPopup = animalPopup;
}

}  // namespace

void BuildGameUi(GameController& gc) {
    GameObject* canvasGo = CreateUIObject("GameUI");
    // Order 10 keeps the game's interface below the rate prompt, whose canvas uses 600.
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(10);
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1080, 1920});
    scaler->SetMatchWidthOrHeight(0.5f);
    auto* ui = canvasGo->AddComponent<UIController>();
    auto* events = canvasGo->AddComponent<SecondChanceEvents>();
    // Set before the windows are built, because the second-chance builder wires its button to this
    // object.
    events->gameController = &gc;

    BuildMainMenu(*ui, *canvasGo, gc);
    BuildGamePlay(*ui, *canvasGo);
    BuildSecondChance(*ui, *canvasGo, gc, *events);
    BuildWin(*ui, *canvasGo);
    BuildGameOver(*ui, *canvasGo);
    BuildShop(*ui, *canvasGo);
    // Built after the windows so that the coin and animal popups are drawn over them.
    BuildPopups(*ui, *canvasGo);
    BuildAnimalPanels(canvasGo->transform());  // over every window
}

}  // namespace content
