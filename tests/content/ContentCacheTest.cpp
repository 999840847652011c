// The pictures that content paints once and shares: each must be the one for what it
// was asked for, stay the same within a run, and be painted afresh in a new run.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Content.h"
#include "content/staging/AnimalIcons.h"
#include "content/staging/StagingContent.h"
#include "engine/core/Engine.h"
#include "engine/media/Renderer.h"
#include "engine/media/Texture.h"
#include "game/core/UFO.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Engine;
using engine::GameObject;

class ContentCacheTest : public engine::testing::EngineTest {};

std::shared_ptr<engine::Texture> BeamOf(UFO* ufo) {
    engine::Transform* beam = ufo->transform().Find("LightPlane");
    if (!beam) return nullptr;
    auto* sprite = beam->gameObject().GetComponent<engine::SpriteRenderer>();
    return sprite ? sprite->sprite() : nullptr;
}

TEST_F(ContentCacheTest, EveryKindAndLookHasItsOwnPictureKeptForTheRun) {
    std::set<const engine::Texture*> textures;
    for (int kind = 0; kind < content::kAnimalKindCount; ++kind)
        for (bool grey : {false, true}) {
            SCOPED_TRACE(content::AnimalKindName(kind) + (grey ? " grey" : ""));
            engine::SpritePtr icon = content::AnimalIcon(kind, grey);
            ASSERT_TRUE(icon && icon->texture);
            EXPECT_EQ(icon->texture->name(), "Icon_" + content::AnimalKindName(kind) + (grey ? "_grey" : ""));
            EXPECT_TRUE(textures.insert(icon->texture.get()).second) << "a picture shared with another kind or look";
            EXPECT_EQ(content::AnimalIcon(kind, grey), icon) << "painted again within the run";
        }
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
    std::vector<uint8_t> pixels = first->pixels();
    const engine::Texture* before = first.get();
    first.reset();
    second.reset();

    Engine::Shutdown();
    Engine::Init();
    GameObject* again = GameObject::Create("Head");
    auto fresh = BeamOf(content::BuildUFO(&again->transform()));
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.get(), before);
    EXPECT_EQ(fresh->pixels(), pixels) << "the same picture, painted afresh";
}

}  // namespace
