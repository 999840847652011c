#include "engine/media/Renderer.h"

#include <gtest/gtest.h>

#include "engine/media/Material.h"
#include "engine/media/Texture.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using RendererTest = testing::EngineTest;

// A shared material changes every renderer that shares it; material() gives one
// renderer its own copy, so a fade on one object leaves the others alone.
TEST_F(RendererTest, SharedMaterialsAndPerRendererCopies) {
    auto shared = std::make_shared<Material>(Color::red(), "Fence");
    MeshRenderer* a = CreatePrimitive(PrimitiveType::Box, "A")->GetComponent<MeshRenderer>();
    MeshRenderer* b = CreatePrimitive(PrimitiveType::Cylinder)->GetComponent<MeshRenderer>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->gameObject().name(), "Cylinder");
    EXPECT_EQ(b->mesh(), PrimitiveType::Cylinder);
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);
    shared->SetColor(Color::blue());
    EXPECT_EQ(a->sharedMaterial()->color(), Color::blue());
    EXPECT_EQ(b->sharedMaterial()->color(), Color::blue());

    Material& own = a->material();
    EXPECT_NE(&own, shared.get());
    EXPECT_EQ(own.name(), "Fence (Instance)");
    EXPECT_EQ(&a->material(), &own);  // made once
    own.SetColor(own.color().WithAlpha(0.25f));
    EXPECT_EQ(a->sharedMaterial()->color().a, 0.25f);
    EXPECT_EQ(shared->color().a, 1.0f);
    EXPECT_EQ(b->sharedMaterial().get(), shared.get());

    // A renderer's own starting material needs no copy.
    MeshRenderer* c = CreatePrimitive(PrimitiveType::Sphere)->GetComponent<MeshRenderer>();
    Material* first = c->sharedMaterial().get();
    EXPECT_EQ(&c->material(), first);

    // A renderer made with a shared material starts sharing it, and copies it on first change.
    MeshRenderer* d = GameObject::Create("D")->AddComponent<MeshRenderer>(shared);
    EXPECT_EQ(d->sharedMaterial().get(), shared.get());
    EXPECT_NE(&d->material(), shared.get());
    EXPECT_EQ(d->material().name(), "Fence (Instance)");
    EXPECT_EQ(b->sharedMaterial().get(), shared.get());

    EXPECT_TRUE(a->isVisible());
    a->SetEnabled(false);
    EXPECT_FALSE(a->isVisible());
    b->gameObject().SetActive(false);
    EXPECT_FALSE(b->isVisible());
}

// What a colour fade holds: a Ref that reads as none once the material is gone.
TEST_F(RendererTest, MaterialRefsEndWithTheLastOwner) {
    auto m = std::make_shared<Material>();
    Ref<Material> ref(m.get());
    MeshRenderer* r = CreatePrimitive(PrimitiveType::Quad)->GetComponent<MeshRenderer>();
    r->SetSharedMaterial(m);
    m.reset();
    EXPECT_TRUE(ref);
    r->SetSharedMaterial(nullptr);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(r->isVisible());
}

// The renderer uploads a texture again whenever its version rises.
TEST_F(RendererTest, TextureVersionsMarkChanges) {
    Texture2D tex(4, 2, Color::black());
    EXPECT_EQ(tex.pixels().size(), 4u * 2u * 4u);
    uint32_t v = tex.version();
    tex.SetPixel(3, 1, Color::green());
    tex.SetPixel(9, 9, Color::red());  // outside: ignored
    EXPECT_EQ(tex.GetPixel(3, 1), Color::green());
    EXPECT_EQ(tex.version(), v);
    tex.Apply();
    EXPECT_GT(tex.version(), v);

    RenderTexture rt(8, 8);
    EXPECT_FALSE(rt.hasPixels());
    v = rt.version();
    const uint8_t px[2 * 1 * 4] = {255, 0, 0, 255, 0, 0, 255, 255};
    rt.WritePixels(px, 2, 1);
    EXPECT_GT(rt.version(), v);
    EXPECT_EQ(rt.width(), 2);
    EXPECT_EQ(rt.GetPixel(1, 0), Color::blue());
    EXPECT_NE(rt.InstanceId(), tex.InstanceId());
}

}  // namespace
}  // namespace engine
