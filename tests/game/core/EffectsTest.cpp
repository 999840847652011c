// Floating words, the streak counter, billboards, spinners and the fly-to-interface
// pick-up, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/media/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/core/PickUpAnimation.h"
#include "game/core/Props.h"
#include "game/core/TextEffects.h"
#include "game/core/TextParticle.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A word effect as the content builds one: a particle system with a quad renderer, and
// below it a camera that films a text.
Template WordTemplate(float lifetime = 1.0f) {
    // The lifetime is captured by value because the builder runs at each Instantiate, long after
    // WordTemplate has returned.
    return Template{"Word", [lifetime](GameObject& root) {
                        auto* ps = root.AddComponent<ParticleSystem>();
                        // With playing on awake and looping both off, the system runs only once
                        // something starts it, so an isPlaying check proves that a call did so,
                        // and a single play has an end.
                        ps->main().playOnAwake = false;
                        ps->main().loop = false;
                        ps->main().startLifetime = MinMaxCurve(lifetime);
                        auto* quad = root.AddComponent<MeshRenderer>();
                        quad->SetMesh(PrimitiveType::Quad);
                        quad->SetSharedMaterial(std::make_shared<Material>());
                        GameObject* cam = GameObject::Create("TextCamera", &root.transform());
                        cam->AddComponent<Camera>();
                        cam->AddComponent<TextCamera>();
                        GameObject::Create("Text", &cam->transform())->AddComponent<Text>()->SetText("word");
                        root.AddComponent<TextParticle>();
                    }};
}

// Searches the whole scene, so a word left over from an earlier step counts too. A destroyed word
// drops out, which lets the tests use the size as the number of words still alive.
std::vector<TextParticle*> Words() { return FindObjectsOfType<TextParticle>(); }

class EffectsTest : public engine::testing::EngineTest {};

// Two instances of one template must not share a texture or a material, or setting the text of one
// word would change the picture of the other. The test follows one chain on the first word: text
// camera, render texture, material, renderer.
TEST_F(EffectsTest, TextParticleFilmsItsOwnTextIntoItsMaterial) {
    GameObject* a = Instantiate(WordTemplate());
    GameObject* b = Instantiate(WordTemplate());
    auto* pa = a->GetComponent<TextParticle>();
    auto* pb = b->GetComponent<TextParticle>();
    ASSERT_TRUE(pa->TextCamera && pa->ParticleSystem && pa->_material);
    // Refers to the first word's own handle, which the second word's material is compared with
    // further down.
    const auto& target = pa->TextCamera->RenderTexture;
    ASSERT_TRUE(target);
    EXPECT_EQ(target->width(), 256);
    EXPECT_EQ(target->height(), 256);
    EXPECT_EQ(target->depth(), 16);
    EXPECT_EQ(target->format(), RenderTextureFormat::ARGB32);
    EXPECT_EQ(pa->TextCamera->Camera->targetTexture(), target);
    EXPECT_EQ(pa->_material->mainTexture(), target);
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->sharedMaterial(), pa->_material);
    // Each instance has a picture of its own.
    EXPECT_NE(pa->_material, pb->_material);
    EXPECT_NE(pb->_material->mainTexture(), target);

    // The second word still reads "word", the text its template gave it, so SetText reaches only
    // the text below its own camera.
    pa->SetText("Nice");
    EXPECT_EQ(pa->TextCamera->Text->text(), "Nice");
    EXPECT_EQ(pb->TextCamera->Text->text(), "word");
}

TEST_F(EffectsTest, PlayShowsOneOfTheWordsAndDestroysItselfAfterTheLifetime) {
    // The fixed seed makes the thirty draws repeatable. With three equally likely words, the
    // chance that thirty draws leave one of them out would be about 0.00002.
    Random::InitState(5);
    const std::vector<std::string> words{"Cool", "Nice", "Good"};
    std::vector<std::string> seen;
    for (int i = 0; i < 30; ++i) {
        auto* p = Instantiate(WordTemplate(0.5f))->GetComponent<TextParticle>();
        p->Play(words);
        ASSERT_NE(std::find(words.begin(), words.end(), p->TextCamera->Text->text()), words.end());
        seen.push_back(p->TextCamera->Text->text());
        EXPECT_TRUE(p->ParticleSystem->isPlaying());
    }
    // std::unique only folds equal neighbours, so the list is sorted first. The thirty entries
    // then shrink to the distinct words, and the distance to the new end is their number.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()) - seen.begin(), 3) << "every word is drawn";

    // No time passes inside the loop, so all thirty words started together. With a lifetime of 0.5
    // s they are all alive at 0.45 s and all gone at 0.55 s.
    RunSeconds(0.45);
    EXPECT_EQ(Words().size(), 30u);
    RunSeconds(0.1);
    EXPECT_TRUE(Words().empty());
}

TEST_F(EffectsTest, AKeptWordOutlivesItsPlayAndAnEmptyListKeepsTheText) {
    auto* p = Instantiate(WordTemplate(0.2f))->GetComponent<TextParticle>();
    // The flag decides whether a word ends itself. With it off, the word is still there after 1 s,
    // five times its lifetime of 0.2 s.
    p->DestroyAfterPlay = false;
    // An empty list offers nothing to draw from, so the text from the template has to stay.
    p->Play(std::vector<std::string>{});
    EXPECT_EQ(p->TextCamera->Text->text(), "word");
    p->Play("+5 Sec");
    EXPECT_EQ(p->TextCamera->Text->text(), "+5 Sec");
    RunSeconds(1.0);
    EXPECT_EQ(Words().size(), 1u);
}

// Hits at a fixed spacing; answers the number of words shown.
int WordsAfterHits(TextEffectController& c, int hits, double spacing,
                   const std::function<void(double)>& run) {
    for (int i = 0; i < hits; ++i) {
        c.OnHit({1, 0, 2});
        // Time runs only between hits, not after the last one, so the words are counted at the
        // very moment of the final hit. Three hits therefore span two spacings.
        if (i + 1 < hits) run(spacing);
    }
    return int(Words().size());
}

TEST_F(EffectsTest, StreakShowsAWordOnlyForThreeQuickHits) {
    struct Case {
        double spacing;
        int words;
        int countAfter;
    };
    for (Case c : {Case{0.9, 0, 1}, Case{0.5, 1, 0}, Case{0.7, 1, 0}}) {
        SCOPED_TRACE(c.spacing);
        auto* go = GameObject::Create("Streak");
        auto* streak = go->AddComponent<TextEffectController>();
        streak->_textParticle = WordTemplate(0.3f);
        int shown = WordsAfterHits(*streak, 3, c.spacing, [this](double s) { RunSeconds(s); });
        EXPECT_EQ(shown, c.words);
        EXPECT_EQ(streak->paintedByTimeCount(), c.countAfter);
        if (shown) {
            const auto& words = streak->_words;
            auto* w = Words().front();
            EXPECT_NE(std::find(words.begin(), words.end(), w->TextCamera->Text->text()), words.end());
            // The hits land at (1, 0, 2) and the word appears at x 1 and z 1.8, so it is drawn 0.2
            // towards negative z from the hit. The height is left unchecked.
            Vector3 at = w->transform().position();
            EXPECT_NEAR(at.x, 1.0f, 1e-5f);
            EXPECT_NEAR(at.z, 1.8f, 1e-5f);
        }
        // The controller goes first and then the words get 1 s to end, well over their 0.3 s
        // lifetime. Since Words() looks at the whole scene, a survivor would be counted in the
        // next case.
        DestroyImmediate(go);
        RunSeconds(1.0);  // the words play out
        ASSERT_TRUE(Words().empty());
    }
}

TEST_F(EffectsTest, StreakRestartsAfterAWordAndAfterAPause) {
    auto* streak = GameObject::Create("Streak")->AddComponent<TextEffectController>();
    // A lifetime of 5 s outlasts the roughly 2.7 s this test runs, so no word expires and Words()
    // gives the total shown so far.
    streak->_textParticle = WordTemplate(5.0f);
    for (int i = 0; i < 6; ++i) {
        streak->OnHit({});
        RunSeconds(0.3);
    }
    EXPECT_EQ(Words().size(), 2u) << "six quick hits are two streaks of three";
    // These two hits bring a new streak to a count of 2. Were the 0.85 s pause too short to end
    // it, the next hit would show a third word.
    streak->OnHit({});
    streak->OnHit({});
    RunSeconds(0.85);
    streak->OnHit({});  // the pause reset the streak: this is its first hit
    EXPECT_EQ(streak->paintedByTimeCount(), 1);
    EXPECT_EQ(Words().size(), 2u);
}

TEST_F(EffectsTest, InstanceParticleButtonShowsAThankYouAtTheOrigin) {
    Random::InitState(2);
    auto* go = GameObject::Create("Thanks");
    // The button stands away from the origin, so a word found at zero cannot have taken its
    // position from the button.
    go->transform().SetPosition({4, 5, 6});
    auto* button = go->AddComponent<Button>();
    auto* thanks = go->AddComponent<InstanceParticle>();
    thanks->_textParticle = WordTemplate(0.75f);
    EXPECT_EQ(thanks->_thisBtn, button);
    thanks->_thisBtn = nullptr;  // Awake already bound the click
    button->Press();
    // Taken before any time runs, so the pointers in this copy stay usable up to the point where
    // the word is destroyed.
    auto words = Words();
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0]->transform().position(), Vec3::zero);
    const auto& list = thanks->_words;
    EXPECT_NE(std::find(list.begin(), list.end(), words[0]->TextCamera->Text->text()), list.end());
    EXPECT_TRUE(words[0]->ParticleSystem->isPlaying());
    words[0]->DestroyAfterPlay = false;  // the button's own destroy still ends it
    // The two waits bracket the 0.75 s lifetime: the word is alive at 0.7 s and gone at 0.8 s.
    RunSeconds(0.7);
    EXPECT_EQ(Words().size(), 1u);
    RunSeconds(0.1);
    EXPECT_TRUE(Words().empty());
}

TEST_F(EffectsTest, LookAtCameraFacesAwayFromTheCameraAndKeepsMarkedAxes) {
    auto* cam = GameObject::Create("Main Camera");
    // LookAtCamera is given no camera here; the tag is what marks this one as the main camera.
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 10, -10});

    auto* board = GameObject::Create("Board");
    board->transform().SetPosition({0, 0, 0});
    board->AddComponent<LookAtCamera>();
    auto* kept = GameObject::Create("Kept");
    kept->transform().SetPosition({0, 0, 0});
    kept->transform().SetEulerAngles({0, 30, 0});
    // A 1 in _lookAxis marks an axis whose angle is kept. Here y keeps the 30° set above while x
    // is still turned towards the view.
    kept->AddComponent<LookAtCamera>()->_lookAxis = {0, 1, 0};
    RunFrames(1);

    // Its forward points from the camera to the object: 45° down, along +z.
    Vector3 f = board->transform().forward();
    EXPECT_NEAR(f.x, 0.0f, 1e-4f);
    EXPECT_NEAR(f.y, -0.70710678f, 1e-4f);
    EXPECT_NEAR(f.z, 0.70710678f, 1e-4f);
    // Both objects stand at the origin, so the kept one gets the same 45° pitch as the board. Its
    // y would be 0 without the mark, since the camera lies straight behind it.
    Vector3 e = kept->transform().eulerAngles();
    EXPECT_NEAR(e.x, 45.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-3f);

    // From (10, 0, 0) the way from the camera to the origin runs along -x, so the forward must
    // change from the earlier diagonal to (-1, 0, 0) within one frame.
    cam->transform().SetPosition({10, 0, 0});
    RunFrames(1);
    f = board->transform().forward();
    EXPECT_NEAR(f.x, -1.0f, 1e-4f) << "it follows the camera every frame";
}

TEST_F(EffectsTest, ObjectRotatorTurnsTenDegreesPerSecondPerSpeedAboutItsAxes) {
    Random::InitState(11);
    auto* go = GameObject::Create("Prop");
    // The object stays inactive while the fields are set, because the start rotation and the
    // direction of spin are settled when it becomes active. Setting them later would leave the
    // defaults in effect for that step.
    go->SetActive(false);
    auto* r = go->AddComponent<ObjectRotator>();
    r->_rotationSpeed = 3.0f;
    r->_randomizeStartRotation = false;
    r->_y = true;
    go->SetActive(true);
    RunSeconds(1.0);
    // Speed 3 gives 3 × 10 = 30 degrees in one second. DeltaAngle yields a signed angle, so a turn
    // the wrong way would read -30 and not 330. The tolerance leaves room for how frames divide
    // the second.
    EXPECT_NEAR(Mathf::DeltaAngle(0.0f, go->transform().eulerAngles().y), 30.0f, 0.6f);
    EXPECT_NEAR(go->transform().eulerAngles().x, 0.0f, 1e-3f);

    // With random starts: a whole number of degrees about the enabled axis only, and
    // both directions of spin over many props.
    int negative = 0;
    // No frame runs between activation and the checks, so the angles read here are the random
    // start alone, without any spin added.
    for (int i = 0; i < 40; ++i) {
        auto* p = GameObject::Create("Spinner");
        p->SetActive(false);
        auto* spin = p->AddComponent<ObjectRotator>();
        spin->_rotationSpeed = 2.0f;
        spin->_z = true;
        p->SetActive(true);
        Vector3 e = p->transform().localEulerAngles();
        EXPECT_NEAR(e.z, std::round(e.z), 1e-2f);
        EXPECT_NEAR(e.x, 0.0f, 1e-3f);
        EXPECT_NEAR(e.y, 0.0f, 1e-3f);
        // A negative speed is how the spinner stores the opposite direction. A speed that was not
        // flipped must still be exactly the 2 it was given.
        if (spin->_rotationSpeed < 0) ++negative;
        else EXPECT_EQ(spin->_rotationSpeed, 2.0f);
    }
    // Even chances would give about 20 of 40. The wide bounds, 6 to 34, only rule out a direction
    // that is hardly ever or almost always chosen.
    EXPECT_GT(negative, 5);
    EXPECT_LT(negative, 35);
}

// Adds the scene a pick-up needs: a tagged main camera looking 45° down, a destination, the
// animation and a coin. Each test then only has to call Move and watch what becomes of the coin.
class PickUpTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // The camera is tagged before the animation component is added, since the animation is
        // expected to hold this camera without a test assigning it.
        auto* cam = GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 10, -10});
        cam->transform().SetEulerAngles({45, 0, 0});
        target = GameObject::Create("CoinIcon");
        target->transform().SetPosition({2, 12, -8});
        anim = GameObject::Create("PickUps")->AddComponent<PickUpAnimation>();
        coin = GameObject::Create("Coin");
        coin->transform().SetPosition({3, 0, 5});
    }
    // GoogleTest builds a new fixture object for each test, so these start as null and SetUp fills
    // them again. The scene owns the objects; these are plain pointers that say nothing about
    // whether an object still exists.
    Camera* camera = nullptr;
    GameObject* target = nullptr;
    GameObject* coin = nullptr;
    PickUpAnimation* anim = nullptr;
};

TEST_F(PickUpTest, FliesToTheScreenCentrePausesThenVanishesAtTheDestination) {
    EXPECT_EQ(anim->_ui.Get(), &anim->gameObject());
    EXPECT_EQ(anim->_camera, camera);
    // A Ref turns false once its object is destroyed, which the raw coin pointer cannot show. The
    // later checks on whether the coin is still there therefore go through it.
    Ref<GameObject> moved(coin);
    anim->Move(coin, target);
    EXPECT_EQ(coin->transform().parent(), &camera->transform());
    // The stop is half the width across, at 1/1.6 = 62.5 % of the height, one unit in front of the
    // camera. It is converted to camera space because the coin is now a child of the camera and
    // its local position is what gets compared.
    Vector3 centre = camera->transform().InverseTransformPoint(camera->ScreenToWorldPoint(
        {camera->pixelWidth() / 2.0f, camera->pixelHeight() / 1.6f, 1.0f}));
    EXPECT_NEAR(centre.z, 1.0f, 1e-4f);
    // The limit makes a coin that does not arrive fail the test instead of running on without end.
    ASSERT_TRUE(Engine::RunUntil([&] { return Vec3::Distance(coin->transform().localPosition(), centre) <= 0.01f; },
                                 300));
    // In the centre it grows to the centre scale and waits.
    Vector3 atCentre = coin->transform().position();
    // During the pause the coin has to exist and hold its place. The Ref is checked first because
    // the next line uses the raw pointer.
    RunSeconds(0.4);
    ASSERT_TRUE(moved);
    EXPECT_LT(Vec3::Distance(coin->transform().position(), atCentre), 0.02f);
    EXPECT_TRUE(Engine::RunUntil([&] { return !moved; }, 300));
}

TEST_F(PickUpTest, DisablingTheAnimationDestroysWhatItMoved) {
    Ref<GameObject> moved(coin);
    anim->Move(coin, target);
    // A few frames put the coin on its way, so the animation is disabled in the middle of a flight
    // and not before it starts.
    RunFrames(3);
    anim->SetEnabled(false);
    // One more frame runs so that the destruction has taken effect when the Ref is read.
    RunFrames(1);
    EXPECT_FALSE(moved);
}

TEST_F(PickUpTest, ADestinationThatIsGoneTakesThePickUpWithIt) {
    Ref<GameObject> moved(coin);
    anim->Move(coin, target);
    // The destination goes while the coin is still flying. The animation must notice this and end
    // the coin too, within the 3 s that follow.
    Destroy(target);
    RunSeconds(3.0);
    EXPECT_FALSE(moved);
}

}  // namespace
