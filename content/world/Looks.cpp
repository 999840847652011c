/*
 * Builds the game's world out of coloured primitives: the map with its border, obstacles, fences,
 * props and decor, the item models and the particle effects. BuildMap walks a MapLayout and hands
 * its entries to one builder per group, which makes a node, hangs parts under it and, where
 * something should block the way, adds a static box collider. The location number picks both the
 * shapes and the Theme that colours them. Part takes its materials from a per-run cache, so parts
 * of one colour share a material. World layers are given out last, once the tree of objects is
 * complete.
 */
#include "content/world/Looks.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Texture.h"
#include "engine/physics/Collider.h"

using namespace engine;

namespace content::looks {

namespace {

using P = PrimitiveType;

// What the looks share within one run: materials under their ColorKey, and the splash texture,
// which stays empty until Splat first draws it. The cache holds shared pointers, so an entry
// outlives the objects that use it.
struct LookCache {
    std::unordered_map<uint64_t, std::shared_ptr<Material>> materials;
    std::shared_ptr<Texture2D> splat;
};

// Packs a colour into 32 bits, one byte per channel with red lowest, and puts the lit flag in bit
// 32. Opaque white, lit, gives 0x1FFFFFFFF. Channels are clamped to 0..1 first, so colours that
// round to the same four bytes get the same key and hence the same material.
uint64_t ColorKey(const Color& c, bool lit) {
    // Rounds half away from zero like lround: the sum is exact in double for these values.
    auto q = [](float v) { return uint64_t(double(Mathf::Clamp01(v) * 255.0f) + 0.5); };
    return q(c.r) | q(c.g) << 8 | q(c.b) << 16 | q(c.a) << 24 | uint64_t(lit) << 32;
}

// A round soft-edged blot for splashes, made once.
std::shared_ptr<Texture2D> Splat() {
    auto& cache = PerRun<LookCache>::Get();
    if (cache.splat) return cache.splat;
    const int n = 32;
    auto tex = std::make_shared<Texture2D>(n, n, Color::clear());
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Takes the pixel's centre into the range -1..1: with n = 32, column 0 becomes
            // -0.96875 and column 31 becomes 0.96875, so the blot is centred on the texture.
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float a = std::atan2(dy, dx);
            // Divides the distance by an edge that wavers with the angle. The edge cannot exceed
            // 0.78 + 0.16 + 0.06 = 1, so the blot ends within the texture and is not cut off at
            // its sides.
            float r = std::sqrt(dx * dx + dy * dy) / (0.78f + 0.16f * std::sin(a * 5) + 0.06f * std::cos(a * 9));
            // Solid up to r = 5/6, then fading to nothing at r = 1; at r = 0.9 the alpha is 0.6.
            // The pixels are white so that the sprite's own colour tints them.
            tex->SetPixel(x, y, Color(1, 1, 1, Mathf::Clamp01((1.0f - r) * 6.0f)));
        }
    tex->Apply();
    tex->SetName("Splat");
    cache.splat = tex;
    return tex;
}

// A static solid collider on `go` (obstacles and rows have no body).
BoxCollider* Solid(GameObject& go, const Vector3& center, const Vector3& size) {
    BoxColliderSettings s;
    s.center = center;
    s.size = size;
    return go.AddComponent<BoxCollider>(s);
}

// Places a child at ground height, turned by `rot` degrees about the vertical axis. The scale also
// acts on parts and colliders put on or under the node, so builders give their sizes unscaled.
GameObject* Node(Transform& parent, const char* name, float x, float z, float rot, float scale = 1.0f) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform().SetLocalPositionAndRotation({x, 0.0f, z}, Quat::Euler(0, rot, 0));
    if (scale != 1.0f) go->transform().SetLocalScale(Vector3(scale));
    return go;
}

// The object must carry a MeshRenderer, as those made by Part do: the result of the lookup is used
// unchecked.
void NoShadow(GameObject* go) { go->GetComponent<MeshRenderer>()->SetCastShadows(false); }

// ---------------------------------------------------------------- themes

const Theme kThemes[kLocationCount] = {
    // rancho: green pasture, white fences, red barns
    {"rancho", Hex("#86CBEF"), Hex("#7DBE55"), Hex("#5E9E3E"), Hex("#6EAF47"), Hex("#F4F1E8"), Hex("#C9B79C"),
     Hex("#7A5230"), Hex("#3E9B3A"), Hex("#5DBB4C"), Hex("#9A9A94"), Hex("#77776F"), Hex("#C0392B"),
     Hex("#5D3A1A"), Hex("#B9834B"), Hex("#E4C08A"), Hex("#F5D33D"), Hex("#E8507A")},
    // beach: sand, palms, turquoise sea beyond rope posts
    {"beach", Hex("#8ED8F8"), Hex("#EBD39A"), Hex("#2EB3C9"), Hex("#F3E2B5"), Hex("#D9B77E"), Hex("#F2F0EA"),
     Hex("#9C6B3F"), Hex("#2FA84F"), Hex("#6FD06A"), Hex("#B8AA93"), Hex("#928670"), Hex("#F2F0EA"),
     Hex("#E5534B"), Hex("#C89B62"), Hex("#E8C48E"), Hex("#F59FB0"), Hex("#FFFFFF")},
    // snow: white fields, pines, ice blocks
    {"snow", Hex("#BFD8EA"), Hex("#F1F6FA"), Hex("#DCE9F2"), Hex("#E0EBF4"), Hex("#A8D4EE"), Hex("#E9F6FD"),
     Hex("#5C4033"), Hex("#1F5E43"), Hex("#F7FBFF"), Hex("#8395A7"), Hex("#62758A"), Hex("#F5FAFF"),
     Hex("#9FC4DC"), Hex("#8A6B52"), Hex("#BFA58C"), Hex("#FFFFFF"), Hex("#CFE6F5")},
    // western: red sand, cacti, mesas
    {"western", Hex("#F6C38A"), Hex("#D58A4E"), Hex("#B8663A"), Hex("#C97A42"), Hex("#A4472A"), Hex("#7E3520"),
     Hex("#3E8E45"), Hex("#4C9F50"), Hex("#F2C94C"), Hex("#B25634"), Hex("#8C3E24"), Hex("#C8643C"),
     Hex("#7E3520"), Hex("#8B6239"), Hex("#B08452"), Hex("#E3C27A"), Hex("#F4EFE3")},
    // jungle: deep green, big trees, ruins, rain
    {"jungle", Hex("#7FA892"), Hex("#3F7A34"), Hex("#275222"), Hex("#336A2B"), Hex("#1E4A1C"), Hex("#2F6B2A"),
     Hex("#5A3B22"), Hex("#1E7A2F"), Hex("#48B04A"), Hex("#6F7E62"), Hex("#4F5E44"), Hex("#8A8F78"),
     Hex("#4E5E3E"), Hex("#6B4A2A"), Hex("#8C6A43"), Hex("#2E9A3C"), Hex("#E94F64")},
    // night: dark meadow under lamps and fireflies
    {"night", Hex("#0B1330"), Hex("#2F5546"), Hex("#1A302C"), Hex("#284A3C"), Hex("#3A3326"), Hex("#564A36"),
     Hex("#3A2A1E"), Hex("#1D3F33"), Hex("#2C5A45"), Hex("#4A5058"), Hex("#343A42"), Hex("#3C4A63"),
     Hex("#22293A"), Hex("#4A3A2A"), Hex("#6B5640"), Hex("#FFE27A"), Hex("#8FB3FF")},
};

// ---------------------------------------------------------------- map parts

void Tree(Transform& t, const Theme& th, int location) {
    // Location numbers are the row indices of kThemes, so a reordered or added theme needs this
    // switch, and those in Big and Border, changed with it. Other numbers get the round tree.
    // Parts are placed by their centre, and a cylinder or capsule is 2 high at scale 1: the palm
    // trunk at y 1.6 with scale 1.6 spans 0 to 3.2, where its crown sits.
    switch (location) {
        case 1:  // palm: a bent trunk and a crown of flat leaves
            Part(t, P::Cylinder, {0, 1.6f, 0}, {0.32f, 1.6f, 0.32f}, th.trunk, {0, 0, 6});
            Part(t, P::Sphere, {0.15f, 3.2f, 0}, {0.5f, 0.4f, 0.5f}, th.trunk);
            // Each leaf is one long box through the crown's centre, pitched by 18 degrees, so one
            // end rises and the other droops. Five of them at 72-degree steps therefore show ten
            // ends, 36 degrees apart.
            for (int i = 0; i < 5; ++i)
                Part(t, P::Box, {0.15f, 3.25f, 0}, {0.5f, 0.08f, 2.6f}, i % 2 ? th.leaves : th.leavesTip,
                     {-18, float(i) * 72.0f, 0});
            break;
        case 2:  // pine: stacked cones with snow on the tips
            Part(t, P::Cylinder, {0, 0.5f, 0}, {0.3f, 0.5f, 0.3f}, th.trunk);
            Part(t, P::Cone, {0, 1.6f, 0}, {2.2f, 1.8f, 2.2f}, th.leaves);
            Part(t, P::Cone, {0, 2.7f, 0}, {1.6f, 1.5f, 1.6f}, th.leaves);
            Part(t, P::Cone, {0, 3.6f, 0}, {0.9f, 0.9f, 0.9f}, th.leavesTip);
            break;
        case 3:  // cactus with two arms
            // This theme's trunk colour is a green, so the cactus body can use it. Each arm is a
            // capsule laid on its side by a 90-degree turn, with an upright one at its outer end.
            Part(t, P::Capsule, {0, 1.3f, 0}, {0.6f, 1.3f, 0.6f}, th.trunk);
            Part(t, P::Capsule, {0.55f, 1.5f, 0}, {0.35f, 0.5f, 0.35f}, th.leaves, {0, 0, 90});
            Part(t, P::Capsule, {0.8f, 2.0f, 0}, {0.35f, 0.55f, 0.35f}, th.leaves);
            Part(t, P::Capsule, {-0.5f, 1.1f, 0}, {0.3f, 0.4f, 0.3f}, th.leaves, {0, 0, 90});
            Part(t, P::Capsule, {-0.7f, 1.5f, 0}, {0.3f, 0.45f, 0.3f}, th.leaves);
            Part(t, P::Sphere, {0, 2.65f, 0}, {0.25f, 0.25f, 0.25f}, th.leavesTip);
            break;
        case 4:  // jungle giant: tall trunk, wide layered crown, hanging vines
            Part(t, P::Cylinder, {0, 2.0f, 0}, {0.5f, 2.0f, 0.5f}, th.trunk);
            Part(t, P::Sphere, {0, 4.2f, 0}, {3.4f, 1.6f, 3.4f}, th.leaves);
            Part(t, P::Sphere, {0.8f, 4.9f, 0.4f}, {2.0f, 1.2f, 2.0f}, th.leavesTip);
            Part(t, P::Sphere, {-0.9f, 4.7f, -0.5f}, {1.8f, 1.1f, 1.8f}, th.leavesTip);
            // The vine spans 2.0 to 3.8, so its top is hidden inside the lower crown, whose lowest
            // point is at 3.4.
            Part(t, P::Cylinder, {1.1f, 2.9f, 0.3f}, {0.06f, 0.9f, 0.06f}, th.leaves);
            break;
        case 5:  // dark round tree
            Part(t, P::Cylinder, {0, 0.9f, 0}, {0.35f, 0.9f, 0.35f}, th.trunk);
            Part(t, P::Sphere, {0, 2.5f, 0}, {2.2f, 2.4f, 2.2f}, th.leaves);
            break;
        default:  // rancho: a round leafy tree
            Part(t, P::Cylinder, {0, 0.9f, 0}, {0.38f, 0.9f, 0.38f}, th.trunk);
            Part(t, P::Sphere, {0, 2.4f, 0}, {2.4f, 2.1f, 2.4f}, th.leaves);
            Part(t, P::Sphere, {0.5f, 2.9f, 0.3f}, {1.3f, 1.1f, 1.3f}, th.leavesTip);
            break;
    }
}

void Rock(Transform& t, const Theme& th) {
    Part(t, P::Sphere, {0, 0.45f, 0}, {1.9f, 1.1f, 1.6f}, th.rock, {0, 0, 8});
    Part(t, P::Sphere, {0.6f, 0.3f, 0.5f}, {0.9f, 0.65f, 0.8f}, th.rockDark);
}

// Each landmark is built around the origin of its node and differs in shape, but Obstacle gives
// them one common collider. A landmark much larger than 3.8 × 3.4 would stick out of it.
void Big(Transform& t, const Theme& th, int location) {
    switch (location) {
        case 1:  // beach hut on stilts, striped roof
            Part(t, P::Box, {0, 1.3f, 0}, {3.0f, 1.8f, 2.6f}, th.big);
            Part(t, P::Cone, {0, 2.9f, 0}, {4.4f, 1.4f, 4.0f}, th.bigRoof);
            Part(t, P::Box, {0, 1.0f, 1.31f}, {0.9f, 1.3f, 0.05f}, th.fence);
            break;
        case 2:  // igloo
            Part(t, P::Sphere, {0, 0.2f, 0}, {4.0f, 3.0f, 4.0f}, th.big);
            // Turned 90 degrees about x, the capsule lies along z and forms the entrance tunnel,
            // half sunk into the dome.
            Part(t, P::Capsule, {0, 0.5f, 1.9f}, {1.2f, 0.8f, 1.2f}, th.border, {90, 0, 0});
            break;
        case 3:  // mesa: layered red rock
            Part(t, P::Box, {0, 0.9f, 0}, {4.2f, 1.8f, 3.6f}, th.rock);
            Part(t, P::Box, {0.2f, 2.1f, -0.1f}, {3.4f, 0.6f, 3.0f}, th.rockDark);
            Part(t, P::Box, {0.1f, 2.6f, 0}, {3.0f, 0.4f, 2.6f}, th.big);
            break;
        case 4:  // ruined temple block
            Part(t, P::Box, {0, 0.8f, 0}, {4.0f, 1.6f, 4.0f}, th.big);
            Part(t, P::Box, {0, 2.0f, 0}, {2.8f, 0.8f, 2.8f}, th.rock);
            Part(t, P::Box, {1.4f, 1.8f, 1.4f}, {0.8f, 0.6f, 0.8f}, th.leaves);
            break;
        case 5:  // dark house with lit windows
            Part(t, P::Box, {0, 1.2f, 0}, {3.6f, 2.4f, 3.0f}, th.big);
            Part(t, P::Cone, {0, 3.2f, 0}, {4.6f, 1.6f, 4.2f}, th.bigRoof);
            for (float x : {-0.9f, 0.9f}) {
                GameObject* w = Part(t, P::Box, {x, 1.4f, -1.52f}, {0.7f, 0.7f, 0.05f}, Hex("#FFD46B"));
                // Part has given the window a material from the cache; this swaps in the unlit
                // one, so the pane keeps its full colour however dark the scene is. The slab is
                // centred at -1.52 while the wall ends at -1.5, which leaves its outer face clear
                // of the wall.
                w->GetComponent<MeshRenderer>()->SetSharedMaterial(SharedMaterial(Hex("#FFD46B"), false));
            }
            break;
        default:  // red barn with a white door frame
            Part(t, P::Box, {0, 1.3f, 0}, {3.6f, 2.6f, 3.0f}, th.big);
            // Slightly deeper than the walls, 3.05 against 3.0, so its end faces do not lie in the
            // same plane as theirs and flicker.
            Part(t, P::Box, {0, 2.9f, 0}, {2.6f, 1.4f, 3.05f}, th.big, {0, 0, 45});
            Part(t, P::Box, {0, 1.0f, -1.52f}, {1.4f, 1.9f, 0.06f}, th.bigRoof);
            break;
    }
}

void Lamp(Transform& t, const Theme& th) {
    Part(t, P::Cylinder, {0, 1.6f, 0}, {0.18f, 1.6f, 0.18f}, th.rockDark);
    GameObject* bulb = Part(t, P::Sphere, {0, 3.35f, 0}, {0.6f, 0.6f, 0.6f}, Hex("#FFE9A0"));
    bulb->GetComponent<MeshRenderer>()->SetSharedMaterial(SharedMaterial(Hex("#FFE9A0"), false));
    NoShadow(bulb);
    // The pool of light on the ground.
    GameObject* pool = Part(t, P::Cylinder, {0, 0.02f, 0}, {5.0f, 0.01f, 5.0f}, Hex("#FFE9A0").WithAlpha(0.22f));
    // The pool is a disc from y 0.01 to 0.03, just above the ground plane at 0. Its alpha is part
    // of the cache key, so it does not share a material with the opaque bulb.
    pool->GetComponent<MeshRenderer>()->SetSharedMaterial(SharedMaterial(Hex("#FFE9A0").WithAlpha(0.22f), false));
    pool->GetComponent<MeshRenderer>()->sharedMaterial()->SetMode(MaterialMode::Transparent);
    NoShadow(pool);
}

// The visible parts and the collider both hang on the scaled node, so they grow together: a tree
// at scale 2 gets a collider 2.4 wide. The boxes only roughly follow the shapes. A tree's covers
// the trunk area and not the crown, so things can pass under its outer leaves. A kind that is not
// tree, rock or big becomes a lamp.
void Obstacle(Transform& parent, const Theme& th, int location, const MapThing& o) {
    GameObject* go = Node(parent, o.kind.c_str(), o.x, o.z, o.rot, o.scale);
    go->SetTag("indestructible");
    Transform& t = go->transform();
    if (o.kind == "tree") {
        Tree(t, th, location);
        Solid(*go, {0, 1.2f, 0}, {1.2f, 2.4f, 1.2f});
    } else if (o.kind == "rock") {
        Rock(t, th);
        Solid(*go, {0, 0.5f, 0}, {1.9f, 1.0f, 1.6f});
    } else if (o.kind == "big") {
        Big(t, th, location);
        Solid(*go, {0, 1.2f, 0}, {3.8f, 2.4f, 3.4f});
    } else {
        Lamp(t, th);
        Solid(*go, {0, 1.2f, 0}, {0.6f, 2.4f, 0.6f});
    }
}

void FenceRow(Transform& parent, const Theme& th, const MapRow& row) {
    GameObject* go = Node(parent, "Fence", row.x, row.z, row.rot);
    // One picket for about 1.5 units of length, but at least two. A row of 10 gives lround(6.67) =
    // 7 pickets and a step of 1.43; each stands in the middle of its own stretch, so the first is
    // at -4.29 and the last at 4.29.
    int pickets = std::max(2, int(std::lround(row.length / 1.5f)));
    float step = row.length / float(pickets);
    for (int i = 0; i < pickets; ++i) {
        float z = -row.length / 2 + step * (float(i) + 0.5f);
        GameObject* picket = Part(go->transform(), P::Box, {0, 0.55f, z}, {0.16f, 1.1f, 0.16f}, th.fence);
        picket->SetName("Picket");
        picket->SetTag("destroyableFence");
        // A layer other than 0 set here survives OnWorldLayer, which BuildMap runs at the end and
        // which changes objects still on layer 0.
        picket->SetLayer(kPicketLayer);
        // Rails between this picket and the next one belong to it, so they break with it.
        NoShadow(Part(picket->transform(), P::Box, {0, 0.1f, 0.0f}, {0.5f, 0.12f, step / 0.16f}, th.fenceRail));
        // The picket is scaled to 0.16 × 1.1 × 0.16, and its children and collider inherit that,
        // so lengths are divided by 0.16: a step of 1.5 becomes 9.375 here and 1.5 again in the
        // world. Neighbouring colliders thus meet without a gap. The width of 4.0 comes out as
        // 0.64, thicker than the picket itself.
        Solid(*picket, {0, 0, 0}, {4.0f, 1.0f, step / 0.16f});
    }
}

void YardFenceRow(Transform& parent, const Theme& th, const MapRow& row) {
    GameObject* go = Node(parent, "YardFence", row.x, row.z, row.rot);
    go->SetTag("YardFence");
    // One collider covers the whole row, unlike FenceRow, where each picket has its own and can go
    // by itself.
    Solid(*go, {0, 0.5f, 0}, {0.3f, 1.0f, row.length});
    // Posts stand on both ends of the row and at equal steps between: a length of 10 gives
    // int(4.17) + 1 = 5 posts, 2.5 apart. The minimum of two also keeps the division by posts - 1
    // below from dividing by zero.
    int posts = std::max(2, int(row.length / 2.4f) + 1);
    for (int i = 0; i < posts; ++i) {
        float z = -row.length / 2 + row.length * float(i) / float(posts - 1);
        Part(go->transform(), P::Cylinder, {0, 0.55f, z}, {0.22f, 0.55f, 0.22f}, th.fenceRail);
    }
    // Long thin rails would cast long dark streaks: only the posts cast shadows.
    NoShadow(Part(go->transform(), P::Box, {0, 0.75f, 0}, {0.1f, 0.12f, row.length}, th.fence));
    NoShadow(Part(go->transform(), P::Box, {0, 0.4f, 0}, {0.1f, 0.12f, row.length}, th.fence));
}

void Prop(Transform& parent, const Theme& th, const MapThing& p) {
    static const char* const kTags[] = {"Trough", "Scarecrow", "Vila"};
    // A kind other than trough and scarecrow falls through to the villa. The index picks the tag
    // as well as the shape, so kTags has to keep this order. The thing's scale is not passed on to
    // Node, so props come in one size.
    int k = p.kind == "trough" ? 0 : p.kind == "scarecrow" ? 1 : 2;
    GameObject* go = Node(parent, p.kind.c_str(), p.x, p.z, p.rot);
    go->SetTag(kTags[k]);
    Transform& t = go->transform();
    if (k == 0) {  // a wooden trough with water
        Part(t, P::Box, {0, 0.35f, 0}, {0.9f, 0.5f, 2.0f}, th.fenceRail);
        // The water's top is at 0.61 and the trough's at 0.60. The trough is a solid box, so the
        // water shows only because it rises that little bit above it.
        Part(t, P::Box, {0, 0.58f, 0}, {0.7f, 0.06f, 1.8f}, Hex("#4FA3D9"));
        Solid(*go, {0, 0.35f, 0}, {0.9f, 0.7f, 2.0f});
    } else if (k == 1) {  // scarecrow: a pole, a cross bar, a shirt and a straw hat
        Part(t, P::Cylinder, {0, 0.9f, 0}, {0.1f, 0.9f, 0.1f}, th.fenceRail);
        Part(t, P::Box, {0, 1.3f, 0}, {1.6f, 0.1f, 0.1f}, th.fenceRail);
        Part(t, P::Box, {0, 1.15f, 0}, {0.7f, 0.6f, 0.3f}, Hex("#3A6FB0"));
        Part(t, P::Sphere, {0, 1.75f, 0}, {0.4f, 0.4f, 0.4f}, Hex("#E9D7A5"));
        Part(t, P::Cone, {0, 2.05f, 0}, {0.8f, 0.3f, 0.8f}, Hex("#D9B44A"));
        // The collider is narrower than the 1.6 cross bar, so the ends of the arms do not block
        // anything.
        Solid(*go, {0, 1.0f, 0}, {1.0f, 2.0f, 0.6f});
    } else {  // a small villa: white walls, red roof
        Part(t, P::Box, {0, 0.6f, 0}, {1.6f, 1.2f, 1.4f}, Hex("#F3EEE4"));
        Part(t, P::Cone, {0, 1.55f, 0}, {2.2f, 0.7f, 2.0f}, Hex("#C8553D"));
        Part(t, P::Box, {0, 0.45f, -0.71f}, {0.4f, 0.8f, 0.04f}, th.fenceRail);
        Solid(*go, {0, 0.7f, 0}, {1.6f, 1.4f, 1.4f});
    }
    // No body until the herd knocks it over (the herd gives it a falling one then): a
    // standing prop is a static collider, which costs the physics step nothing.
}

// Decor gets neither collider nor shadow, so it has no effect on movement. Every branch must set
// `part`, because the last line uses it unchecked; second pieces are not kept and have their
// shadow turned off where they are made.
void Decor(Transform& parent, const Theme& th, const MapThing& d) {
    GameObject* go = Node(parent, d.kind.c_str(), d.x, d.z, d.rot, d.scale);
    Transform& t = go->transform();
    GameObject* part = nullptr;
    if (d.kind == "patch") {
        // A disc from y 0.005 to 0.015: high enough above the ground plane not to flicker against
        // it, low enough to look flat.
        part = Part(t, P::Cylinder, {0, 0.01f, 0}, {1.0f, 0.005f, 0.7f}, th.patch);
    } else if (d.kind == "grass" || d.kind == "fern") {
        Color c = d.kind == "fern" ? th.leavesTip : th.patch;
        part = Part(t, P::Cone, {0, 0.2f, 0}, {0.25f, 0.4f, 0.25f}, c, {8, 0, 0});
        NoShadow(Part(t, P::Cone, {0.18f, 0.15f, 0.05f}, {0.2f, 0.3f, 0.2f}, c, {0, 0, -12}));
    } else if (d.kind == "flower") {
        part = Part(t, P::Sphere, {0, 0.12f, 0}, {0.22f, 0.22f, 0.22f}, th.decorA);
        NoShadow(Part(t, P::Sphere, {0.25f, 0.1f, 0.1f}, {0.18f, 0.18f, 0.18f}, th.decorB));
    } else if (d.kind == "shell") {
        part = Part(t, P::Sphere, {0, 0.05f, 0}, {0.3f, 0.12f, 0.22f}, th.decorA);
    } else if (d.kind == "drift") {
        // Centred at ground height, so the lower half is buried and a mound 0.25 high shows.
        part = Part(t, P::Sphere, {0, 0.0f, 0}, {1.6f, 0.5f, 1.1f}, th.decorA);
    } else if (d.kind == "bones") {
        part = Part(t, P::Capsule, {0, 0.06f, 0}, {0.12f, 0.35f, 0.12f}, th.decorB, {0, 0, 90});
        NoShadow(Part(t, P::Sphere, {0.35f, 0.1f, 0}, {0.22f, 0.2f, 0.2f}, th.decorB));
    } else {  // glow: a firefly above the grass, in its flat bright colour
        part = Part(t, P::Sphere, {0, 0.7f, 0}, {0.12f, 0.12f, 0.12f}, th.decorA);
        part->GetComponent<MeshRenderer>()->SetSharedMaterial(SharedMaterial(th.decorA, false));
    }
    NoShadow(part);
}

void Border(Transform& parent, const Theme& th, int location, float half) {
    GameObject* border = GameObject::Create("Border", &parent);
    const float segment = 9.0f;
    // Rounds up so that segments are at most 9 long and then shrinks them to fit the side exactly:
    // a half extent of 40 gives ceil(8.89) = 9 segments of 8.89 each.
    int perSide = int(std::ceil(half * 2 / segment));
    float len = half * 2 / float(perSide);
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < perSide; ++i) {
            float along = -half + len * (float(i) + 0.5f);
            // Goes round the square: side 0 runs along the +z edge towards +x, side 1 down the +x
            // edge, side 2 back along the -z edge and side 3 up the -x edge. `along` is the
            // segment's centre on its side.
            float x = side == 0 ? along : side == 1 ? half : side == 2 ? -along : -half;
            float z = side == 0 ? half : side == 1 ? -along : side == 2 ? -half : along;
            // Segments are built lengthwise along their local z, so the two sides that run along x
            // need a quarter turn.
            float rot = side % 2 == 0 ? 90.0f : 0.0f;
            GameObject* seg = Node(border->transform(), "BorderWall", x, z, rot);
            seg->SetTag("indestructible");
            // The blocking wall is the same for each location whatever it looks like. At the full
            // segment length it leaves no gaps, even where the visible parts do, as between the
            // ice blocks.
            Solid(*seg, {0, 1.0f, 0}, {1.0f, 2.0f, len});
            Transform& t = seg->transform();
            switch (location) {
                case 1:  // rope posts
                    // One post per segment, near one end; the next segment along the side brings
                    // the post for the other end.
                    Part(t, P::Cylinder, {0, 0.6f, -len / 2 + 0.2f}, {0.3f, 0.6f, 0.3f}, th.border);
                    Part(t, P::Box, {0, 0.9f, 0}, {0.06f, 0.06f, len}, th.borderTrim);
                    break;
                case 2:  // ice blocks
                    Part(t, P::Box, {0, 0.55f, 0}, {1.1f, 1.1f, len - 0.15f}, th.border);
                    Part(t, P::Box, {0, 1.15f, 0}, {0.9f, 0.15f, len - 0.4f}, th.borderTrim);
                    break;
                case 3:  // red rock wall
                    Part(t, P::Box, {0, 1.0f, 0}, {1.4f, 2.0f, len}, th.border);
                    Part(t, P::Box, {0.1f, 2.1f, 0}, {1.0f, 0.3f, len * 0.8f}, th.borderTrim);
                    break;
                case 4:  // hedge of bushes
                    // The bushes are 0.3 longer than their half of the segment at both ends. With
                    // len 8 they span -4.3 to 0.3 and -0.3 to 4.3, so they merge with each other
                    // and with the next segment's.
                    Part(t, P::Sphere, {0, 0.9f, -len / 4}, {2.0f, 2.0f, len / 2 + 0.6f}, th.border);
                    Part(t, P::Sphere, {0, 1.0f, len / 4}, {2.0f, 2.2f, len / 2 + 0.6f}, th.borderTrim);
                    break;
                default:  // wooden fence (rancho white, night dark)
                    Part(t, P::Box, {0, 0.6f, -len / 2 + 0.15f}, {0.25f, 1.2f, 0.25f}, th.borderTrim);
                    Part(t, P::Box, {0, 0.85f, 0}, {0.12f, 0.18f, len}, th.border);
                    Part(t, P::Box, {0, 0.45f, 0}, {0.12f, 0.18f, len}, th.border);
                    break;
            }
        }
}

}  // namespace

// Text that FromHex cannot read gives white instead of an error, so a mistyped theme colour shows
// up as a white part.
Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

// Goes down the whole tree, also below objects that keep a layer of their own: a picket stays on
// its layer while its rail, still on 0, moves to the world layer. Objects added after the call are
// not covered.
void OnWorldLayer(GameObject& root) {
    if (root.layer() == 0) root.SetLayer(kWorldLayer);
    for (const auto& child : root.transform().children()) OnWorldLayer(*child);
}

namespace {
// Most parts are not turned: their rotation is the identity the angles would give,
// without the sines and cosines. A negative zero angle still goes through Euler, which
// keeps its sign in the result.
Quaternion PartRotation(const Vector3& euler) {
    // Minus zero compares equal to 0.0f, so the sign bit has to be looked at as well.
    auto plusZero = [](float v) { return v == 0.0f && !std::signbit(v); };
    if (plusZero(euler.x) && plusZero(euler.y) && plusZero(euler.z)) return Quat::identity;
    return Quat::Euler(euler);
}
}  // namespace

// Looks up the material for this colour and makes it on first use; operator[] leaves an empty
// pointer in a new slot, which is what the test below finds. The result is shared with everything
// of the same key, so a change made to it shows on all of those objects. An alpha below 1 makes it
// transparent from the start.
std::shared_ptr<Material> SharedMaterial(const Color& c, bool lit) {
    auto& slot = PerRun<LookCache>::Get().materials[ColorKey(c, lit)];
    if (!slot) {
        slot = std::make_shared<Material>(c, "World");
        slot->SetLit(lit);
        if (c.a < 1.0f) slot->SetMode(MaterialMode::Transparent);
    }
    return slot;
}

// Adds one coloured primitive, named after its type, under `parent`. Position, scale and angles
// are local, so a scaled parent stretches the part too. It brings no collider; callers that need
// one add it with Solid.
GameObject* Part(Transform& parent, PrimitiveType type, const Vector3& pos, const Vector3& scale, const Color& color,
                 const Vector3& euler) {
    GameObject* go = GameObject::Create(PrimitiveTypeName(type), &parent);
    go->AddComponent<MeshRenderer>(SharedMaterial(color))->SetMesh(type);
    go->transform().SetLocalPositionAndRotation(pos, PartRotation(euler));
    go->transform().SetLocalScale(scale);
    return go;
}

// A location outside the table gets the first theme, rancho, which matches the default branches of
// the shape switches. The reference points into the constant table and stays valid.
const Theme& ThemeOf(int location) { return kThemes[location >= 0 && location < kLocationCount ? location : 0]; }

GameObject* BuildMap(GameObject& root, const MapLayout& m, int location) {
    const Theme& th = ThemeOf(location);
    Transform& t = root.transform();
    // Ground: the field, and the land (or sea) beyond the border.
    GameObject* outside = Part(t, P::Plane, {0, -0.02f, 0}, {(m.halfExtent + 60) / 5, 1, (m.halfExtent + 60) / 5},
                               th.outside);
    outside->SetName("Outside");
    // A plane is 10 across at scale 1, hence the division by 5: a half extent of 40 gives scale 8
    // and a field 80 wide. The outside plane reaches 60 further on each side and lies 0.02 lower,
    // so the field covers it without flicker.
    GameObject* ground = Part(t, P::Plane, {0, 0, 0}, {m.halfExtent / 5, 1, m.halfExtent / 5}, th.ground);
    ground->SetName("Ground");
    Border(t, th, location, m.halfExtent);

    // Empty markers at ground height, in the order of the layout's list. Their parent is what
    // BuildMap returns, so the caller can reach the places without searching the map.
    GameObject* points = GameObject::Create("Points", &t);
    for (size_t i = 0; i < m.points.size(); ++i) {
        GameObject* p = GameObject::Create("Point", &points->transform());
        p->transform().SetLocalPosition({m.points[i].x, 0.0f, m.points[i].z});
    }
    GameObject* things = GameObject::Create("Obstacles", &t);
    for (const MapThing& o : m.obstacles) Obstacle(things->transform(), th, location, o);
    for (const MapRow& r : m.fences) FenceRow(things->transform(), th, r);
    for (const MapRow& r : m.yardFences) YardFenceRow(things->transform(), th, r);
    GameObject* props = GameObject::Create("Props", &t);
    for (const MapThing& p : m.props) Prop(props->transform(), th, p);
    GameObject* decor = GameObject::Create("Decor", &t);
    for (const MapThing& d : m.decor) Decor(decor->transform(), th, d);
    // Has to come after all the builders, since it changes only objects that exist by now.
    OnWorldLayer(root);
    return points;
}

// ---------------------------------------------------------------- items

TractorLook BuildTractor(Transform& parent, int size) {
    // One row per tractor size. Wheel values are radii before `scale` is applied, and the three
    // flags switch extra parts on; `tracks` adds a red cone on the bonnet.
    struct Build {
        float scale;
        const char* body;
        const char* cabin;
        const char* wheel;
        float rearWheel, frontWheel;
        bool exhaust, blade, tracks;
    };
    // Small red runabout, medium green farm tractor, big blue one with a front blade,
    // huge yellow monster on giant wheels.
    static const Build kBuilds[4] = {
        {0.8f, "#E0412F", "#F2F2F2", "#2B2B2B", 0.55f, 0.4f, false, false, false},
        {1.0f, "#3FA34D", "#F5D04C", "#2B2B2B", 0.75f, 0.45f, true, false, false},
        {1.25f, "#2F6FD6", "#E8EEF5", "#222222", 0.9f, 0.55f, true, true, false},
        {1.9f, "#F5B800", "#2B2B2B", "#3A3A3A", 0.85f, 0.7f, true, true, true},
    };
    // A size outside 0..3 uses the nearest row instead of reading past the table.
    const Build& b = kBuilds[Mathf::Clamp(size, 0, 3)];
    TractorLook look;
    GameObject* model = GameObject::Create("TractorMesh", &parent);
    model->transform().SetLocalScale(Vector3(b.scale));
    Transform& m = model->transform();
    Color body = Hex(b.body), cabin = Hex(b.cabin), wheel = Hex(b.wheel);
    // The tractor drives along -x: its bonnet points that way.
    Part(m, P::Box, {0, 0.75f, 0}, {2.4f, 0.7f, 1.2f}, body);
    Part(m, P::Box, {-0.75f, 1.2f, 0}, {0.9f, 0.3f, 1.0f}, body);
    Part(m, P::Box, {0.45f, 1.55f, 0}, {0.95f, 1.0f, 1.1f}, cabin);
    Part(m, P::Box, {0.45f, 2.1f, 0}, {1.15f, 0.1f, 1.3f}, body);
    for (float z : {-0.7f, 0.7f}) {
        // Placing the centre at the height of the radius makes the wheel touch the ground: radius
        // 0.9 gives a disc 1.8 across at y 0.9. The 90-degree turn about x points the axle along
        // z, across the driving direction.
        Part(m, P::Cylinder, {0.55f, b.rearWheel, z}, {b.rearWheel * 2, 0.18f, b.rearWheel * 2}, wheel, {90, 0, 0});
        Part(m, P::Cylinder, {-0.85f, b.frontWheel, z}, {b.frontWheel * 2, 0.14f, b.frontWheel * 2}, wheel,
             {90, 0, 0});
        // Hubs in the body colour.
        float out = z < 0 ? -0.2f : 0.2f;
        // The wheel reaches 0.18 from its centre and the hub 0.2 + 0.03 = 0.23, so the hub stands
        // out 0.05 on the outer side. `out` has the sign of z, which keeps it outside on both
        // sides.
        Part(m, P::Cylinder, {0.55f, b.rearWheel, z + out}, {b.rearWheel, 0.03f, b.rearWheel}, body, {90, 0, 0});
    }
    if (b.exhaust) Part(m, P::Cylinder, {-0.5f, 1.65f, 0.35f}, {0.12f, 0.35f, 0.12f}, Hex("#555555"));
    if (b.blade) Part(m, P::Box, {-1.55f, 0.45f, 0}, {0.15f, 0.7f, 1.9f}, Hex("#9AA3AD"), {0, 0, -12});
    if (b.tracks) Part(m, P::Cone, {-0.75f, 1.55f, 0}, {0.4f, 0.4f, 0.4f}, Hex("#E0412F"));
    look.model = model;

    // The wreck is a sibling of the model, not a child, so either can be shown while the other is
    // hidden. It therefore needs the scale set again.
    GameObject* wreck = GameObject::Create("TractorDestroy", &parent);
    wreck->transform().SetLocalScale(Vector3(b.scale));
    Part(wreck->transform(), P::Box, {0, 0.4f, 0}, {2.2f, 0.55f, 1.2f}, Hex("#3A3330"), {0, 0, 6});
    Part(wreck->transform(), P::Box, {0.5f, 0.9f, 0.1f}, {0.9f, 0.6f, 1.0f}, Hex("#26211F"), {10, 15, 0});
    Part(wreck->transform(), P::Cylinder, {-0.9f, 0.3f, 0.8f}, {0.8f, 0.15f, 0.8f}, wheel, {70, 20, 0});
    Smoke(wreck->transform(), "Smoke", Hex("#4A4A4A"), 14.0f, 0.9f);
    // Fire is the smoke emitter with a shorter life. At a start speed of up to 1.6 the flames
    // climb about 1.1 units in 0.7 seconds, where smoke can climb 2.6 in its 1.6 seconds, so they
    // stay low.
    Smoke(wreck->transform(), "Fire", Hex("#FF7A1A"), 18.0f, 0.5f)->main().startLifetime = MinMaxCurve(0.4f, 0.7f);
    look.wreck = wreck;

    // The splash lies under the wreck: it shows with it and fades out later.
    GameObject* splash = GameObject::Create("TractorSplash", &wreck->transform());
    // A quarter turn about x lays the sprite flat, and the small lift keeps it off the ground
    // plane.
    splash->transform().SetLocalPositionAndRotation({0, 0.03f, 0}, Quat::Euler(90, 0, 0));
    auto* sprite = splash->AddComponent<SpriteRenderer>();
    sprite->SetSprite(Splat());
    sprite->SetSize(Vector2(3.4f));
    sprite->SetColor(Hex("#2A2018").WithAlpha(0.85f));
    // The alpha of 0.99 is there to get a transparent material, so the texture's soft edge can
    // blend. It rounds to 252 rather than 255, so the key differs from opaque white. The splash's
    // real colour and alpha are set on the sprite.
    sprite->SetSharedMaterial(SharedMaterial(Color::white().WithAlpha(0.99f)));
    sprite->SetCastShadows(false);
    look.splash = sprite;
    // Hidden only after everything under it is built; activating the wreck brings smoke, fire and
    // splash with it.
    wreck->SetActive(false);

    // The collider values are for the unscaled parent, so the build's scale is worked in here. The
    // largest size gives 4.94 × 3.8 × 2.85 with its centre at 1.9, so the box stands on the
    // ground.
    look.colliderSize = Vector3(2.6f, 2.0f, 1.5f) * b.scale;
    look.colliderCenter = Vector3(0, 1.0f, 0) * b.scale;
    return look;
}

GameObject* BuildHayModel(Transform& parent) {
    GameObject* m = GameObject::Create("HayMesh", &parent);
    Color hay = Hex("#E8C24A"), dark = Hex("#C9A032"), band = Hex("#A8752C");
    Part(m->transform(), P::Cylinder, {0, 0.55f, 0}, {1.6f, 0.55f, 1.6f}, hay, {0, 0, 90});
    // The band has the bale's axis but is 0.02 wider, so a thin ring of it shows around the
    // middle.
    Part(m->transform(), P::Cylinder, {0, 0.55f, 0}, {1.62f, 0.06f, 1.62f}, band, {0, 0, 90});
    Part(m->transform(), P::Cylinder, {0.7f, 1.45f, 0}, {1.2f, 0.45f, 1.2f}, dark, {0, 30, 90});
    Part(m->transform(), P::Cone, {0.7f, 1.95f, 0}, {0.6f, 0.3f, 0.6f}, hay);
    return m;
}

GameObject* BuildBoxModel(Transform& parent) {
    GameObject* m = GameObject::Create("BoxMesh", &parent);
    Color wood = Hex("#C98B4A"), plank = Hex("#8E5A2B");
    Part(m->transform(), P::Box, {0, 0.5f, 0}, {1.0f, 1.0f, 1.0f}, wood);
    // One diagonal plank through the box shows on two opposite faces.
    Part(m->transform(), P::Box, {0, 0.5f, 0}, {0.15f, 1.25f, 1.04f}, plank, {0, 0, 45});
    GameObject* mark = Part(m->transform(), P::Sphere, {0, 1.02f, 0}, {0.45f, 0.08f, 0.45f}, Hex("#FFD23F"));
    mark->GetComponent<MeshRenderer>()->SetSharedMaterial(SharedMaterial(Hex("#FFD23F"), false));
    return m;
}

GameObject* BuildCoinModel(Transform& parent) {
    GameObject* m = GameObject::Create("CoinMesh", &parent);
    Part(m->transform(), P::Cylinder, {0, 0, 0}, {0.55f, 0.05f, 0.55f}, Hex("#FFC61A"), {90, 0, 0});
    // Half as thick again would not be needed: 0.06 against 0.05 already lets the bright face
    // stand out 0.01 on both sides of the coin.
    GameObject* face = Part(m->transform(), P::Cylinder, {0, 0, 0}, {0.36f, 0.06f, 0.36f}, Hex("#FFE27A"), {90, 0, 0});
    face->GetComponent<MeshRenderer>()->SetSharedMaterial(SharedMaterial(Hex("#FFE27A"), false));
    return m;
}

GameObject* BuildBombModel(Transform& parent) {
    GameObject* m = GameObject::Create("BombMesh", &parent);
    Part(m->transform(), P::Sphere, {0, 0.45f, 0}, {0.9f, 0.9f, 0.9f}, Hex("#23232B"));
    Part(m->transform(), P::Cylinder, {0, 0.95f, 0}, {0.3f, 0.1f, 0.3f}, Hex("#6B6B73"));
    Part(m->transform(), P::Cylinder, {0.08f, 1.12f, 0}, {0.06f, 0.12f, 0.06f}, Hex("#C9A66B"), {0, 0, -20});
    Part(m->transform(), P::Sphere, {-0.2f, 0.65f, -0.32f}, {0.16f, 0.16f, 0.1f}, Hex("#8A8A99"));
    return m;
}

GameObject* BuildClockModel(Transform& parent) {
    GameObject* m = GameObject::Create("ClockMesh", &parent);
    Transform& t = m->transform();
    Part(t, P::Cylinder, {0, 0.6f, 0}, {1.0f, 0.12f, 1.0f}, Hex("#2F80ED"), {90, 0, 0});
    // The body is 0.24 thick: the face sits just in front of it, the hands on the face.
    GameObject* face = Part(t, P::Cylinder, {0, 0.6f, -0.13f}, {0.8f, 0.02f, 0.8f}, Color::white(), {90, 0, 0});
    face->GetComponent<MeshRenderer>()->SetSharedMaterial(SharedMaterial(Color::white(), false));
    // The face's front is at -0.15 and the hands span -0.17 to -0.15, so they rest on it. Both
    // begin close to the centre at y 0.6.
    Part(t, P::Box, {0, 0.72f, -0.16f}, {0.06f, 0.26f, 0.02f}, Hex("#222222"));
    Part(t, P::Box, {0.09f, 0.6f, -0.16f}, {0.2f, 0.05f, 0.02f}, Hex("#222222"));
    Part(t, P::Sphere, {0, 1.18f, 0}, {0.2f, 0.2f, 0.2f}, Hex("#F2C94C"));
    for (float x : {-0.32f, 0.32f}) Part(t, P::Sphere, {x, 1.08f, 0}, {0.26f, 0.2f, 0.2f}, Hex("#F2C94C"));
    return m;
}

GameObject* BuildCageModel(Transform& parent) {
    // The node a caught animal hangs under; the bars are its children.
    GameObject* m = GameObject::Create("CageModel", &parent);
    // The node is the cage's top, 2.2 above the parent. The bars hang from 0 down to -2.2, where
    // the floor plate ends too, so the cage stands at the parent's ground height.
    m->transform().SetLocalPosition({0, 2.2f, 0});
    Part(m->transform(), P::Cylinder, {0, 0, 0}, {2.2f, 0.08f, 2.2f}, Hex("#7D8790"));
    Part(m->transform(), P::Cylinder, {0, -2.15f, 0}, {2.2f, 0.05f, 2.2f}, Hex("#5E6670"));
    for (int i = 0; i < 10; ++i) {
        // Ten bars, 36 degrees apart, on a radius of 1.05, just inside the plates' radius of 1.1.
        float a = float(i) / 10.0f * 2 * Mathf::PI;
        Part(m->transform(), P::Cylinder, {std::cos(a) * 1.05f, -1.1f, std::sin(a) * 1.05f}, {0.08f, 1.1f, 0.08f},
             Hex("#B4BDC6"));
    }
    return m;
}

GameObject* BuildYardPen(Transform& parent, int location) {
    const Theme& th = ThemeOf(location);
    GameObject* pen = GameObject::Create("Pen", &parent);
    NoShadow(Part(pen->transform(), P::Cylinder, {0, 0.015f, 0}, {3.6f, 0.01f, 3.6f}, th.patch));
    // Breakable panels (a post with its rail) on the four sides, with a gap in the front
    // that the herd runs through.
    for (int side = 0; side < 4; ++side) {
        float rot = float(side) * 90.0f;
        Quaternion q = Quat::Euler(0, rot, 0);
        // A whole side is one panel; the front has two short ones around its gap.
        for (int i = 0; i < (side == 0 ? 2 : 1); ++i) {
            // Side 0 has pieces from -1.8 to -0.6 and from 0.6 to 1.8, leaving a gap of 1.2. The
            // other sides have one piece from -1.8 to 1.8.
            float half = side == 0 ? 1.2f : 3.6f;  // the rail's length
            float from = i == 0 ? -1.8f : 1.8f - half;
            // Each side is worked out as if it were the front one, 1.8 from the centre, and then
            // swung round the pen's centre. The panel gets the same turn, so its local x runs
            // along the side.
            Vector3 local = q * Vector3(from, 0, 1.8f);
            GameObject* panel = Part(pen->transform(), P::Box, {local.x, 0.5f, local.z}, {0.14f, 1.0f, 0.14f},
                                     th.fence, {0, rot, 0});
            panel->SetName("Picket");
            panel->SetTag("destroyableFence");
            panel->SetLayer(kPicketLayer);
            // Undoes the post's 0.14 scale for the rail and collider: 1.2 becomes 8.57. Both start
            // at the post and reach to the panel's far end, hence their centre at len / 2.
            float len = half / 0.14f;
            NoShadow(Part(panel->transform(), P::Box, {len / 2, 0.15f, 0}, {len, 0.1f, 0.5f}, th.fenceRail));
            Solid(*panel, {len / 2, 0, 0}, {len, 1.0f, 2.0f});
        }
    }
    return pen;
}

ParticleSystem* Burst(Transform& parent, const char* name, const Color& start, const Color& end, int count,
                      float speed, float size, float gravity, float lifetime) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform().SetLocalRotation(Quat::Euler(-90, 0, 0));  // the cone's +z points up
    auto* ps = go->AddComponent<ParticleSystem>();
    auto& m = ps->main();
    m.duration = 0.2f;
    m.loop = false;
    m.startLifetime = MinMaxCurve(lifetime * 0.6f, lifetime);
    m.startSpeed = MinMaxCurve(speed * 0.5f, speed);
    m.startSize = MinMaxCurve(size * 0.6f, size);
    m.startColor = start;
    m.gravityModifier = gravity;
    m.maxParticles = count;
    m.simulationSpace = ParticleSimulationSpace::World;
    // The burst waits until something plays it, and as it does not loop, each play gives one puff.
    m.playOnAwake = false;
    // With no steady rate, the particles come from the single burst at time 0, whose count equals
    // the particle limit.
    ps->emission().rateOverTime = 0;
    ps->emission().bursts = {ParticleBurst{0.0f, count}};
    ps->shape().shapeType = ParticleShapeType::Hemisphere;
    ps->shape().radius = 0.4f;
    ps->colorOverLifetime().enabled = true;
    ps->colorOverLifetime().end = end;
    ps->sizeOverLifetime().enabled = true;
    ps->sizeOverLifetime().end = 0.3f;
    return ps;
}

// Unlike Burst, this leaves looping and play-on-awake at the particle system's defaults. Particles
// start 0.8 above the parent, and the slightly negative gravity keeps them rising while they grow
// and fade out.
ParticleSystem* Smoke(Transform& parent, const char* name, const Color& color, float rate, float size) {
    GameObject* go = GameObject::Create(name, &parent);
    go->transform().SetLocalPositionAndRotation({0, 0.8f, 0}, Quat::Euler(-90, 0, 0));
    auto* ps = go->AddComponent<ParticleSystem>();
    auto& m = ps->main();
    m.startLifetime = MinMaxCurve(1.0f, 1.6f);
    m.startSpeed = MinMaxCurve(0.8f, 1.6f);
    m.startSize = MinMaxCurve(size * 0.6f, size);
    m.startColor = color;
    m.gravityModifier = -0.05f;
    // Above what the callers here need: 14 a second living up to 1.6 seconds makes about 22 at a
    // time. A much higher rate would hit this limit and thin out.
    m.maxParticles = 40;
    m.simulationSpace = ParticleSimulationSpace::World;
    ps->emission().rateOverTime = rate;
    ps->shape().angle = 15;
    ps->shape().radius = 0.3f;
    ps->colorOverLifetime().enabled = true;
    ps->colorOverLifetime().end = color.WithAlpha(0.0f);
    ps->sizeOverLifetime().enabled = true;
    ps->sizeOverLifetime().start = 0.6f;
    ps->sizeOverLifetime().end = 1.6f;
    return ps;
}

namespace {

// Keeps weather above whatever the main camera looks at.
class FollowMainCamera : public Component {
public:
    Vector3 offset{0.0f, 0.0f, 10.0f};
    // Runs after the frame's ordinary updates, so it sees where they left the camera. Only x and z
    // follow it; offset.y is a fixed world height, so a rising or shaking camera does not lift the
    // weather. Without a main camera the object stays where it is.
    void LateUpdate() override {
        if (Camera* cam = Camera::main()) {
            Vector3 p = cam->transform().position();
            transform().SetPosition({p.x + offset.x, offset.y, p.z + offset.z});
        }
    }
};

// The root follows the camera and the child emits, so the child's downward turn is separate from
// the following. The root has no parent, so the caller is left to place it in the scene tree and
// keep hold of it.
GameObject* Weather(const char* name, const Color& color, float rate, float speed, float size, float gravity,
                    float lifetime, int max) {
    GameObject* root = GameObject::Create(name);
    auto* follow = root->AddComponent<FollowMainCamera>();
    follow->offset = {0.0f, 14.0f, 8.0f};
    GameObject* emitter = GameObject::Create("Emitter", &root->transform());
    emitter->transform().SetLocalRotation(Quat::Euler(90, 0, 0));  // +z points down
    auto* ps = emitter->AddComponent<ParticleSystem>();
    auto& m = ps->main();
    m.startLifetime = MinMaxCurve(lifetime * 0.8f, lifetime);
    m.startSpeed = MinMaxCurve(speed * 0.8f, speed);
    m.startSize = MinMaxCurve(size * 0.6f, size);
    m.startColor = color;
    m.gravityModifier = gravity;
    m.maxParticles = max;
    // Particles already falling stay on their own paths when the emitter moves with the camera.
    m.simulationSpace = ParticleSimulationSpace::World;
    ps->emission().rateOverTime = rate;
    ps->shape().shapeType = ParticleShapeType::Box;
    // A thin sheet, 44 by 36, which the emitter's turn lays flat overhead so that drops start
    // spread over the view.
    ps->shape().boxSize = {44.0f, 36.0f, 0.5f};
    return root;
}

}  // namespace

GameObject* BuildRain() {
    // At most 360 × 0.8 = 288 drops live at once, under the limit of 400. The fastest cover 17.6
    // units in their life even before gravity, more than the 14 they start above the ground.
    return Weather("RainEffect", Hex("#BFD9F2").WithAlpha(0.75f), 360.0f, 22.0f, 0.16f, 1.0f, 0.8f, 400);
}

GameObject* BuildSnow() {
    // Slow flakes need a long life to come down: 2.2 × 6 = 13.2 units before gravity. That long
    // life means up to 120 × 6 = 720 at once, hence the higher limit of 800.
    return Weather("SnowEffect", Color::white().WithAlpha(0.95f), 120.0f, 2.2f, 0.28f, 0.05f, 6.0f, 800);
}

}  // namespace content::looks
