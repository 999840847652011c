// What content makes once and shares (the pictures it paints, the parts of the animal
// models): each must be the one for what it was asked for, stay the same within a run,
// and be made afresh in a new run; what it keeps between frames must follow what it
// was taken from.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Content.h"
#include "content/animals/AnimalModels.h"
#include "content/staging/AnimalIcons.h"
#include "content/staging/StagingContent.h"
#include "engine/core/Engine.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Renderer.h"
#include "engine/media/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TextParticle.h"
#include "game/core/UFO.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;

class ContentCacheTest : public engine::testing::EngineTest {};

// Gives the texture on the saucer's "LightPlane" child, or null when the child or its sprite
// renderer is absent. The result is an owning pointer: whoever holds it keeps the texture alive.
std::shared_ptr<engine::Texture> BeamOf(UFO* ufo) {
    engine::Transform* beam = ufo->transform().Find("LightPlane");
    if (!beam) return nullptr;
    auto* sprite = beam->gameObject().GetComponent<engine::SpriteRenderer>();
    return sprite ? sprite->sprite() : nullptr;
}

TEST_F(ContentCacheTest, EveryKindAndLookHasItsOwnPictureKeptForTheRun) {
    // Holds plain addresses, enough to tell whether two icons share one texture.
    std::set<const engine::Texture*> textures;
    for (int kind = 0; kind < content::kAnimalKindCount; ++kind)
        for (bool grey : {false, true}) {
            SCOPED_TRACE(content::AnimalKindName(kind) + (grey ? " grey" : ""));
            engine::SpritePtr icon = content::AnimalIcon(kind, grey);
            ASSERT_TRUE(icon && icon->texture);
            EXPECT_EQ(icon->texture->name(), "Icon_" + content::AnimalKindName(kind) + (grey ? "_grey" : ""));
            // insert reports false for an address already in the set, so each kind must add two
            // new textures, one coloured and one grey.
            EXPECT_TRUE(textures.insert(icon->texture.get()).second) << "a picture shared with another kind or look";
            EXPECT_EQ(content::AnimalIcon(kind, grey), icon) << "painted again within the run";
        }
    // Kept as an address for comparison only. The texture belongs to the run that ends on the next
    // line and must not be read through this pointer.
    const engine::Texture* before = content::AnimalIcon(3, false)->texture.get();
    Engine::Shutdown();
    Engine::Init();
    EXPECT_NE(content::AnimalIcon(3, false)->texture.get(), before) << "a picture outlived its run";
}

TEST_F(ContentCacheTest, TheUfoBeamIsPaintedOncePerRun) {
    GameObject* head = GameObject::Create("Head");
    auto first = BeamOf(content::BuildUFO(&head->transform()));
    auto second = BeamOf(content::BuildUFO(&head->transform()));
    ASSERT_TRUE(first && first->hasPixels());
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->name(), "UFOBeam");
    // The pixels are copied while the first texture is still held, because the comparison after
    // the restart needs them when that texture may be gone.
    std::vector<uint8_t> pixels = first->pixels();
    const engine::Texture* before = first.get();
    // Both references are dropped before Shutdown so that the test itself does not carry the old
    // texture into the next run.
    first.reset();
    second.reset();

    Engine::Shutdown();
    Engine::Init();
    // The earlier head belongs to the run that ended, so the new saucer needs a parent made in
    // this one.
    GameObject* again = GameObject::Create("Head");
    auto fresh = BeamOf(content::BuildUFO(&again->transform()));
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.get(), before);
    EXPECT_EQ(fresh->pixels(), pixels) << "the same picture, painted afresh";
}

// A model as built: each part's name, mesh, colour, pose and the material it draws with.
struct BuiltPart {
    std::string name;
    engine::PrimitiveType mesh;
    // Owned, not just pointed at: an old material stays alive across the restart, so a new one
    // cannot take its address and the check that they differ stays meaningful.
    std::shared_ptr<engine::Material> material;
    engine::Color color;
    engine::Vector3 position, scale;
    engine::Quaternion rotation;
};

// Reads only the direct children, in their order, and skips those without a mesh renderer. The
// order matters because the results are later compared index by index.
std::vector<BuiltPart> PartsOf(GameObject& model) {
    std::vector<BuiltPart> out;
    for (const auto& child : model.transform().children()) {
        auto* r = child->GetComponent<engine::MeshRenderer>();
        if (!r) continue;
        const engine::Transform& t = child->transform();
        out.push_back({child->name(), r->mesh(), r->sharedMaterial(), r->sharedMaterial()->color(), t.localPosition(),
                       t.localScale(), t.localRotation()});
    }
    return out;
}

void ExpectSameLook(const std::vector<BuiltPart>& a, const std::vector<BuiltPart>& b) {
    // An ASSERT leaves this function but not the test that called it. Callers that go on to index
    // both lists must therefore bound their loops by both sizes, as the material checks below do.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].name, b[i].name);
        EXPECT_EQ(a[i].mesh, b[i].mesh);
        EXPECT_EQ(a[i].color, b[i].color);
        // Poses are compared exactly, with no tolerance: building the same model twice must give
        // the same numbers, not merely close ones.
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].scale, b[i].scale);
        EXPECT_EQ(a[i].rotation, b[i].rotation);
    }
}

TEST_F(ContentCacheTest, EveryAnimalModelIsMadeOfItsOwnPartsEachTimeAndAfreshInANewRun) {
    GameObject* holder = GameObject::Create("Holder");
    std::vector<std::string> suffixes = content::AnimalModelSuffixes();
    std::vector<std::vector<BuiltPart>> first;
    for (const std::string& suffix : suffixes) {
        GameObject* model = content::BuildAnimalModel(suffix, holder->transform());
        ASSERT_TRUE(model) << suffix;
        first.push_back(PartsOf(*model));
        // An empty list would make every later comparison of this model pass without checking
        // anything.
        ASSERT_FALSE(first.back().empty()) << suffix;
    }
    // A colour variant has the parts of its kind in other colours.
    auto colours = [](const std::vector<BuiltPart>& parts) {
        std::vector<engine::Color> out;
        for (const BuiltPart& p : parts) out.push_back(p.color);
        return out;
    };
    // The suffix list holds the plain kinds first and the variants after them, so the first
    // variant sits at index kAnimalKinds. The assertion on the next line stops the test if that
    // order changes.
    const size_t bull = 0, pinkBull = size_t(content::kAnimalKinds);
    ASSERT_EQ(suffixes[pinkBull], "0_pink");
    ASSERT_EQ(first[bull].size(), first[pinkBull].size());
    EXPECT_NE(colours(first[bull]), colours(first[pinkBull])) << "a variant built with its kind's parts";
    // Again, the other way round: the same parts, the same materials.
    for (size_t i = suffixes.size(); i-- > 0;) {
        // The loop tests i and then lowers it, so with three suffixes the body sees 2, 1, 0 and
        // the unsigned index never wraps within it. Building in reverse gives each model other
        // predecessors than before, which would show up parts kept under the wrong suffix.
        SCOPED_TRACE(suffixes[i]);
        std::vector<BuiltPart> again = PartsOf(*content::BuildAnimalModel(suffixes[i], holder->transform()));
        ExpectSameLook(again, first[i]);
        for (size_t k = 0; k < again.size() && k < first[i].size(); ++k)
            EXPECT_EQ(again[k].material, first[i][k].material) << "parts of a colour share one material";
    }

    Engine::Shutdown();
    Engine::Init();
    GameObject* fresh = GameObject::Create("Holder");
    // Suffix "0" is the entry at index 0, so this model is compared with first[bull]: it must look
    // equal but draw with new materials.
    std::vector<BuiltPart> bullAgain = PartsOf(*content::BuildAnimalModel("0", fresh->transform()));
    ExpectSameLook(bullAgain, first[bull]);
    for (size_t k = 0; k < bullAgain.size() && k < first[bull].size(); ++k)
        EXPECT_NE(bullAgain[k].material, first[bull][k].material) << "a material outlived its run";
}

// The floating word keeps the canvas it is drawn on between frames: moved under a
// canvas of another scale, it must be placed for that one, at the particle's point.
TEST_F(ContentCacheTest, AFloatingWordIsPlacedForTheCanvasItIsDrawnOnAlsoAfterItsEffectMoves) {
    using namespace engine;
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    Camera* cam = camGo->AddComponent<Camera>();
    camGo->transform().SetPosition({0, 4, -10});
    GameObject* word = Instantiate(content::PraiseWordTemplate(), Vector3(1, 1.5f, 0), Quat::identity);
    ASSERT_NE(word, nullptr);
    Transform* labelT = word->transform().Find("TextCamera/Label/Text");
    ASSERT_NE(labelT, nullptr);
    Text* label = labelT->gameObject().GetComponent<Text>();
    auto* ps = word->GetComponent<ParticleSystem>();
    word->GetComponent<TextParticle>()->Play("GREAT");
    // Works out where the word belongs from the camera, the first particle and the canvas as they
    // are at the time of the call, so the same check serves before and after the move.
    auto expectAtParticle = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_GT(ps->particleCount(), 0);
        Vector3 screen = cam->WorldToScreenPoint(ps->WorldPosition(ps->particles().front()));
        // Anchored positions are in canvas units, so screen pixels are divided by the scale. At
        // scale 3 a particle at pixel (600, 300) needs the label at (200, 100).
        float k = label->canvas()->scaleFactor();
        Vector2 at = RectTransform::Of(labelT->gameObject()).anchoredPosition();
        EXPECT_NEAR(at.x, screen.x / k, 1e-3f);
        EXPECT_NEAR(at.y, screen.y / k, 1e-3f);
    };
    RunFrames(3);
    expectAtParticle("on its own canvas");

    GameObject* outer = CreateUIObject("Outer", nullptr);
    // The scale has to differ from the word's own canvas, or a label still placed for the old one
    // would pass.
    outer->AddComponent<Canvas>()->SetScaleFactor(3.0f);
    word->transform().SetParent(&outer->transform());
    // Confirms that the label now resolves to the outer canvas; without this the second check
    // could be measuring the old one.
    ASSERT_EQ(label->canvas(), outer->GetComponent<Canvas>());
    RunFrames(2);
    expectAtParticle("under a canvas of another scale");
}

}  // namespace
