/*
 * Builds animal models out of coloured primitive meshes placed under one "Model" object. A suffix
 * picks a root scale and a builder from a table; the builder writes its parts into a list through
 * the Model shorthands, and that list is cached, so later animals with the same suffix only replay
 * it into new objects. Materials are cached by colour and shared between models. In the part
 * coordinates y is up from the ground at 0, z points to the animal's front and x runs across it.
 */
#include "content/animals/AnimalModels.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/media/Material.h"

using namespace engine;

namespace content {

namespace {

using P = PrimitiveType;
using V = Vector3;

// Text that cannot be parsed as a colour gives white, so a mistyped value shows up as a white part
// and not as an error.
Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

// One material per colour for the run: every animal part of a colour draws with it.
struct MaterialCache {
    // Keyed by the packed RGBA value that Key computes.
    std::unordered_map<uint32_t, std::shared_ptr<Material>> byColor;
};

// Packs the colour as RGBA with red in the top byte, each channel clamped to 0..1 and rounded to 8
// bits: opaque red gives 0xFF0000FF, and a channel of 0.5 becomes 128. Colours that round to the
// same bytes share one material.
uint32_t Key(const Color& c) {
    auto ch = [](float v) { return uint32_t(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return ch(c.r) << 24 | ch(c.g) << 16 | ch(c.b) << 8 | ch(c.a);
}

std::shared_ptr<Material> SharedMaterial(const Color& c) {
    auto& cache = PerRun<MaterialCache>::Get().byColor;
    // Indexing inserts an empty pointer for a new colour, and the reference lets the assignment
    // below fill that same slot. Every part of the colour gets this one object, so changing it for
    // one part changes it for all.
    auto& m = cache[Key(c)];
    if (!m) {
        m = std::make_shared<Material>(c, "Animal");
        if (c.a < 1.0f) m->SetMode(MaterialMode::Transparent);
    }
    return m;
}

// One part as it is made: its mesh, material and local pose.
struct Part {
    PrimitiveType type;
    std::shared_ptr<Material> material;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

Part MakePart(PrimitiveType type, const Color& color, const Vector3& position, const Vector3& size,
              const Vector3& euler) {
    // Callers give the outer size they want to see. A cylinder or capsule therefore has its y
    // halved: the dog's collar asks for a height of 0.06 and gets a scale of 0.03. The rotation is
    // in degrees.
    Vector3 scale = size;
    if (type == PrimitiveType::Cylinder || type == PrimitiveType::Capsule) scale.y *= 0.5f;  // meshes 2 high
    return {type, SharedMaterial(color), position, Quat::Euler(euler), scale};
}

GameObject* AddPart(Transform& parent, const Part& part) {
    // The parent is set at creation, so the pose and scale below are local to it.
    GameObject* go = GameObject::Create(PrimitiveTypeName(part.type), &parent);
    go->AddComponent<MeshRenderer>(part.material)->SetMesh(part.type);
    go->transform().SetLocalPositionAndRotation(part.position, part.rotation);
    go->transform().SetLocalScale(part.scale);
    return go;
}

// Shorthands for the model builders below: a part relative to the model's root, written
// down in the order the builder names them.
struct Model {
    // A reference to the caller's list, which must outlive this object. It is also what lets the
    // const shorthands below append parts.
    std::vector<Part>& parts;
    void box(Color c, V p, V s, V e = V(0)) const { parts.push_back(MakePart(P::Box, c, p, s, e)); }
    void ball(Color c, V p, V s, V e = V(0)) const { parts.push_back(MakePart(P::Sphere, c, p, s, e)); }
    void cyl(Color c, V p, V s, V e = V(0)) const { parts.push_back(MakePart(P::Cylinder, c, p, s, e)); }
    void cone(Color c, V p, V s, V e = V(0)) const { parts.push_back(MakePart(P::Cone, c, p, s, e)); }
    void caps(Color c, V p, V s, V e = V(0)) const { parts.push_back(MakePart(P::Capsule, c, p, s, e)); }

    // Four legs with hooves (or paws) of `foot` colour.
    void legs(Color c, Color foot, float x, float front, float back, float h, float w) const {
        // The four legs stand at plus and minus x, at the front and back z. A leg spans y from
        // 0.08 up to h and its foot from 0 to 0.1, so the two overlap by 0.02; with h = 0.44 the
        // leg box is 0.36 high and centred at 0.26. The foot is 8% wider, so its sides cover the
        // leg's.
        for (float sx : {-x, x})
            for (float z : {front, back}) {
                box(c, {sx, h * 0.5f + 0.04f, z}, {w, h - 0.08f, w});
                box(foot, {sx, 0.05f, z}, {w * 1.08f, 0.1f, w * 1.08f});
            }
    }
    void eyes(float x, float y, float z, float d = 0.08f) const {
        const Color black = Hex("#1B1B1B"), white = Hex("#FFFFFF");
        // The pupil is smaller than the white but sits further forward, so it shows through. With
        // d = 0.08 the white reaches 0.054 in front of z and the pupil 0.068.
        for (float sx : {-x, x}) {
            ball(white, {sx, y, z}, V(d * 1.35f));
            ball(black, {sx * 1.04f, y + d * 0.1f, z + d * 0.35f}, V(d));
        }
    }
};

const Color kBlack = Hex("#1E1E1E");
const Color kHorn = Hex("#F3EBD8");
const Color kNose = Hex("#2B2B2B");
const Color kPinkNose = Hex("#E57B93");

// ---------------------------------------------------------------- kinds

void Bull(const Model& m, Color body, Color snout) {
    m.legs(body, Hex("#3A2A20"), 0.24f, 0.36f, -0.36f, 0.44f, 0.18f);
    m.box(body, {0, 0.7f, 0}, {0.74f, 0.56f, 1.15f});
    m.box(body, {0, 1.0f, 0.7f}, {0.5f, 0.46f, 0.44f});
    m.box(snout, {0, 0.87f, 0.98f}, {0.44f, 0.24f, 0.16f});
    // The nostrils end at z 1.075 while the snout ends at 1.06. Thin details across these models
    // stand out a little like this, since faces in the same plane would flicker.
    m.box(kNose, {-0.1f, 0.9f, 1.065f}, {0.07f, 0.06f, 0.02f});
    m.box(kNose, {0.1f, 0.9f, 1.065f}, {0.07f, 0.06f, 0.02f});
    m.ball(Hex("#FFD23F"), {0, 0.78f, 1.07f}, {0.14f, 0.14f, 0.05f});  // nose ring
    m.eyes(0.17f, 1.1f, 0.93f);
    // Mirrored parts negate both x and the turn about z. A positive turn tips the top towards
    // negative x, so both horns lean outwards.
    m.cone(kHorn, {-0.34f, 1.24f, 0.7f}, {0.12f, 0.36f, 0.12f}, {0, 0, 55});
    m.cone(kHorn, {0.34f, 1.24f, 0.7f}, {0.12f, 0.36f, 0.12f}, {0, 0, -55});
    m.box(body, {-0.32f, 1.06f, 0.6f}, {0.2f, 0.08f, 0.12f});
    m.box(body, {0.32f, 1.06f, 0.6f}, {0.2f, 0.08f, 0.12f});
    // A positive turn about x tips the top forwards and the lower end back. That end comes to
    // about y 0.46, z -0.70, which is where the black tuft below is placed; move them together.
    m.box(body, {0, 0.68f, -0.62f}, {0.06f, 0.46f, 0.06f}, {20, 0, 0});
    m.box(kBlack, {0, 0.44f, -0.7f}, {0.1f, 0.14f, 0.1f});
}

void Dog(const Model& m, Color body, Color ears, bool spots) {
    m.legs(body, body, 0.16f, 0.24f, -0.24f, 0.32f, 0.13f);
    m.box(body, {0, 0.46f, 0}, {0.42f, 0.36f, 0.74f});
    // The patches are thin plates that stand 0.01 to 0.015 out of the body box. Its side is at x
    // 0.21 and the first patch reaches 0.22; its top is at 0.64 and the upper patches reach 0.655.
    if (spots) {
        m.box(kBlack, {0.2f, 0.5f, 0.1f}, {0.04f, 0.14f, 0.16f});
        m.box(kBlack, {-0.2f, 0.44f, -0.16f}, {0.04f, 0.16f, 0.14f});
        m.box(kBlack, {0.05f, 0.645f, -0.2f}, {0.16f, 0.02f, 0.14f});
        m.box(kBlack, {-0.08f, 0.645f, 0.18f}, {0.12f, 0.02f, 0.12f});
    }
    m.cyl(Hex("#E53935"), {0, 0.63f, 0.3f}, {0.36f, 0.06f, 0.36f});  // collar
    m.box(body, {0, 0.78f, 0.42f}, {0.38f, 0.36f, 0.36f});
    m.box(Hex("#F2D7B6"), {0, 0.71f, 0.66f}, {0.22f, 0.16f, 0.2f});
    m.box(kNose, {0, 0.77f, 0.765f}, {0.09f, 0.07f, 0.04f});
    m.box(Hex("#F06292"), {0, 0.62f, 0.7f}, {0.08f, 0.04f, 0.12f}, {20, 0, 0});  // tongue
    m.eyes(0.11f, 0.86f, 0.6f, 0.07f);
    // The turns tip the tops inwards, so the lower ends of the hanging ears spread away from the
    // head.
    m.box(ears, {-0.23f, 0.78f, 0.4f}, {0.08f, 0.28f, 0.16f}, {0, 0, -10});
    m.box(ears, {0.23f, 0.78f, 0.4f}, {0.08f, 0.28f, 0.16f}, {0, 0, 10});
    // This box is long in z, so the positive turn about x lifts its rear end and the tail points
    // up.
    m.box(body, {0, 0.7f, -0.46f}, {0.07f, 0.07f, 0.34f}, {45, 0, 0});
}

void Elephant(const Model& m) {
    const Color skin = Hex("#9AA5B1"), inner = Hex("#E8B7C0"), dark = Hex("#7C8794");
    m.legs(skin, dark, 0.3f, 0.4f, -0.4f, 0.52f, 0.28f);
    m.box(skin, {0, 0.92f, 0}, {0.95f, 0.8f, 1.35f});
    m.box(skin, {0, 1.2f, 0.86f}, {0.7f, 0.64f, 0.52f});
    // Multiplying both x and the turn about y by s mirrors the ear. The turn swings its front edge
    // outwards, and the inner plate is shifted towards the middle and forwards so that it shows on
    // the face seen from the front.
    for (float s : {-1.0f, 1.0f}) {
        m.box(skin, {s * 0.5f, 1.18f, 0.7f}, {0.08f, 0.66f, 0.58f}, {0, s * 25.0f, 0});
        m.box(inner, {s * 0.46f, 1.18f, 0.73f}, {0.04f, 0.5f, 0.42f}, {0, s * 25.0f, 0});
    }
    // The trunk is three overlapping boxes, each lower and further forward than the last, tilted
    // by 0, 15 and 35 degrees.
    m.box(skin, {0, 0.98f, 1.17f}, {0.22f, 0.36f, 0.22f});
    m.box(skin, {0, 0.72f, 1.24f}, {0.18f, 0.3f, 0.18f}, {15, 0, 0});
    m.box(dark, {0, 0.54f, 1.32f}, {0.2f, 0.1f, 0.2f}, {35, 0, 0});
    // A turn of 90 degrees would point the cone straight ahead; 100 makes the tusk dip 10 degrees
    // below level.
    m.cone(kHorn, {-0.2f, 0.92f, 1.2f}, {0.09f, 0.32f, 0.09f}, {100, 0, 0});
    m.cone(kHorn, {0.2f, 0.92f, 1.2f}, {0.09f, 0.32f, 0.09f}, {100, 0, 0});
    m.eyes(0.24f, 1.32f, 1.1f, 0.09f);
    m.box(skin, {0, 0.85f, -0.72f}, {0.06f, 0.4f, 0.06f}, {15, 0, 0});
}

void Goat(const Model& m, Color body) {
    const Color horn = Hex("#5E4B3C");
    m.legs(body, horn, 0.18f, 0.28f, -0.28f, 0.42f, 0.12f);
    m.box(body, {0, 0.62f, 0}, {0.5f, 0.42f, 0.82f});
    m.box(body, {0, 0.92f, 0.5f}, {0.3f, 0.32f, 0.36f});
    m.box(Hex("#D8CFC0"), {0, 0.84f, 0.71f}, {0.22f, 0.18f, 0.16f});
    m.box(kNose, {0, 0.88f, 0.79f}, {0.08f, 0.05f, 0.02f});
    m.eyes(0.13f, 0.98f, 0.64f, 0.07f);
    // The negative turn about x sweeps the horns backwards, and the opposite turns about z spread
    // them apart.
    m.cone(horn, {-0.09f, 1.17f, 0.42f}, {0.08f, 0.3f, 0.08f}, {-40, 0, 10});
    m.cone(horn, {0.09f, 1.17f, 0.42f}, {0.08f, 0.3f, 0.08f}, {-40, 0, -10});
    m.box(body, {-0.23f, 0.99f, 0.46f}, {0.2f, 0.06f, 0.1f}, {0, 0, -15});
    m.box(body, {0.23f, 0.99f, 0.46f}, {0.2f, 0.06f, 0.1f}, {0, 0, 15});
    m.cone(Hex("#CFC6B5"), {0, 0.68f, 0.66f}, {0.1f, 0.2f, 0.1f}, {180, 0, 0});  // beard
    m.box(body, {0, 0.86f, -0.42f}, {0.08f, 0.18f, 0.06f}, {-20, 0, 0});
}

// A horse's frame; the unicorn and the zebra dress it up.
void HorseFrame(const Model& m, Color body, Color mane, Color hoof, float legH = 0.52f) {
    m.legs(body, hoof, 0.2f, 0.38f, -0.38f, legH, 0.14f);
    // The body's centre, from which every part but the legs is placed, so a change of legH moves
    // the whole figure. The default 0.52 gives 0.85 and the zebra's 0.46 gives 0.79.
    float y = legH + 0.33f;
    m.box(body, {0, y, 0}, {0.5f, 0.5f, 1.1f});
    m.box(body, {0, y + 0.4f, 0.48f}, {0.28f, 0.62f, 0.3f}, {30, 0, 0});
    m.box(body, {0, y + 0.68f, 0.72f}, {0.28f, 0.3f, 0.52f}, {20, 0, 0});
    // Uses the neck's tilt of 30 degrees so that the mane runs along the back of the neck.
    m.box(mane, {0, y + 0.52f, 0.34f}, {0.1f, 0.6f, 0.14f}, {30, 0, 0});
    m.cone(body, {-0.08f, y + 0.9f, 0.56f}, {0.08f, 0.16f, 0.08f});
    m.cone(body, {0.08f, y + 0.9f, 0.56f}, {0.08f, 0.16f, 0.08f});
    m.eyes(0.15f, y + 0.76f, 0.72f, 0.07f);
    m.box(mane, {0, y - 0.12f, -0.64f}, {0.12f, 0.56f, 0.14f}, {25, 0, 0});
}

void Horse(const Model& m, Color body, Color mane) {
    HorseFrame(m, body, mane, Hex("#3A2A20"));
    // A white blaze down the front of the face (the head of the frame, tipped by 20°).
    const V face = V(0, 0.52f + 0.33f + 0.68f, 0.72f) + Quat::Euler(20, 0, 0) * V(0, 0.02f, 0.265f);
    // The head is 0.52 long, so its front is 0.26 from its centre; the offset of 0.265 leaves this
    // 0.02 thick plate 0.015 proud. Turning the offset with the head puts the centre near y 1.458,
    // z 0.976. The sum repeats the frame's default leg height and head offset, so it must change
    // with them.
    m.box(Hex("#F5F0E6"), face, {0.1f, 0.2f, 0.02f}, {20, 0, 0});
}

void Moose(const Model& m) {
    const Color body = Hex("#5A3B22"), antler = Hex("#D9C39A"), dark = Hex("#3B2615");
    m.legs(body, dark, 0.22f, 0.4f, -0.4f, 0.58f, 0.16f);
    m.box(body, {0, 0.95f, 0}, {0.6f, 0.6f, 1.15f});
    m.box(body, {0, 1.28f, 0.3f}, {0.5f, 0.22f, 0.4f});  // shoulder hump
    m.box(body, {0, 1.25f, 0.66f}, {0.34f, 0.36f, 0.4f});
    m.box(body, {0, 1.16f, 0.94f}, {0.28f, 0.26f, 0.36f});  // long muzzle
    m.box(dark, {0, 0.98f, 0.72f}, {0.1f, 0.22f, 0.08f});   // dewlap
    m.eyes(0.17f, 1.34f, 0.82f, 0.07f);
    for (float s : {-1.0f, 1.0f}) {
        // The bar's outer end rises, and the broad plate after it leans its top outwards; s
        // mirrors both for the other side.
        m.box(antler, {s * 0.24f, 1.5f, 0.62f}, {0.22f, 0.07f, 0.07f}, {0, 0, s * 25.0f});
        m.box(antler, {s * 0.46f, 1.68f, 0.62f}, {0.34f, 0.3f, 0.06f}, {0, 0, s * -30.0f});
        // Three points step outwards and up along the plate: x 0.42, 0.52, 0.62 at y 1.84, 1.90,
        // 1.96.
        for (int k = 0; k < 3; ++k)
            m.cone(antler, {s * (0.42f + 0.1f * float(k)), 1.84f + 0.06f * float(k), 0.62f}, {0.06f, 0.16f, 0.06f},
                   {0, 0, s * -30.0f});
    }
    m.box(body, {0, 1.0f, -0.6f}, {0.08f, 0.16f, 0.08f});
}

void Pig(const Model& m) {
    const Color skin = Hex("#F6A5B5"), dark = Hex("#E27D96");
    m.legs(skin, dark, 0.2f, 0.24f, -0.24f, 0.26f, 0.14f);
    m.ball(skin, {0, 0.52f, 0}, {0.76f, 0.62f, 0.96f});
    m.ball(skin, {0, 0.62f, 0.48f}, {0.5f, 0.46f, 0.42f});
    // Turned by 90 degrees so that the flat end faces forwards, which makes the y size of 0.1 the
    // snout's depth. It ends at z 0.77, and the nostrils reach 0.785.
    m.cyl(dark, {0, 0.58f, 0.72f}, {0.26f, 0.1f, 0.26f}, {90, 0, 0});
    m.box(Hex("#9E4A5E"), {-0.05f, 0.6f, 0.775f}, {0.05f, 0.08f, 0.02f});
    m.box(Hex("#9E4A5E"), {0.05f, 0.6f, 0.775f}, {0.05f, 0.08f, 0.02f});
    m.eyes(0.12f, 0.72f, 0.64f, 0.07f);
    m.cone(dark, {-0.16f, 0.9f, 0.46f}, {0.14f, 0.18f, 0.08f}, {25, 0, 20});
    m.cone(dark, {0.16f, 0.9f, 0.46f}, {0.14f, 0.18f, 0.08f}, {25, 0, -20});
    // Two small balls, the second higher and further back, suggest a curled tail.
    m.ball(dark, {0, 0.7f, -0.5f}, V(0.1f));
    m.ball(dark, {0.04f, 0.78f, -0.52f}, V(0.08f));
}

void Unicorn(const Model& m) {
    const Color body = Hex("#FFFFFF");
    // Uses the default leg height. The heights of the coloured blocks, horn and cheeks below are
    // absolute, so they do not follow if the frame's proportions change.
    HorseFrame(m, body, Hex("#F48FB1"), Hex("#FFC93C"));
    // The two loops below run to 6, the length of this list.
    const char* rainbow[] = {"#FF5252", "#FFA726", "#FFEB3B", "#66BB6A", "#42A5F5", "#AB47BC"};
    // Each block is 0.1 lower and 0.06 further back than the one before, from y 1.62 to 1.12, and
    // at 0.13 high it overlaps its neighbour.
    for (int i = 0; i < 6; ++i)  // mane down the neck
        m.box(Hex(rainbow[i]), {0, 1.62f - 0.1f * float(i), 0.44f - 0.06f * float(i)}, {0.16f, 0.13f, 0.18f});
    for (int i = 0; i < 6; ++i)  // tail
        m.box(Hex(rainbow[i]), {0.0f, 0.98f - 0.1f * float(i), -0.6f - 0.05f * float(i)}, {0.16f, 0.12f, 0.16f});
    m.cone(Hex("#FFD54A"), {0, 1.72f, 0.86f}, {0.09f, 0.46f, 0.09f}, {40, 0, 0});
    m.ball(Hex("#FFC1D9"), {-0.15f, 1.38f, 0.86f}, {0.02f, 0.08f, 0.1f});
    m.ball(Hex("#FFC1D9"), {0.15f, 1.38f, 0.86f}, {0.02f, 0.08f, 0.1f});
}

void Zebra(const Model& m) {
    const Color body = Hex("#F7F7F7");
    HorseFrame(m, body, kBlack, kBlack, 0.46f);
    // Must equal the y that HorseFrame works out from the leg height passed above: 0.46 + 0.33.
    const float y = 0.79f;
    // Each stripe is one box around the whole body. It is 0.02 wider than the body and raised by
    // 0.02, so it shows at the sides and top while its lower face stays 0.01 inside, leaving the
    // underside plain.
    for (float z : {-0.44f, -0.24f, -0.04f, 0.16f, 0.36f})
        m.box(kBlack, {0, y + 0.02f, z}, {0.52f, 0.52f, 0.07f}, {0, 0, 0});
    // Bands around the legs: 0.15 wide against the leg's 0.14, at the same x and z that HorseFrame
    // gives the legs.
    for (float sx : {-0.2f, 0.2f})
        for (float z : {0.38f, -0.38f}) m.box(kBlack, {sx, 0.3f, z}, {0.15f, 0.05f, 0.15f});
    m.box(kBlack, {0, y + 0.62f, 0.96f}, {0.2f, 0.18f, 0.12f}, {20, 0, 0});  // muzzle
    m.box(kBlack, {0, y + 0.5f, 0.6f}, {0.3f, 0.06f, 0.3f}, {30, 0, 0});     // neck stripe
}

void BearFrame(const Model& m, Color body, Color muzzle, float scale) {
    (void)scale;
    m.legs(body, body, 0.24f, 0.3f, -0.3f, 0.32f, 0.22f);
    m.box(body, {0, 0.62f, 0}, {0.72f, 0.6f, 1.0f});
    m.box(body, {0, 0.86f, 0.6f}, {0.5f, 0.46f, 0.42f});
    m.box(muzzle, {0, 0.78f, 0.85f}, {0.26f, 0.2f, 0.16f});
    m.box(kNose, {0, 0.85f, 0.935f}, {0.1f, 0.07f, 0.04f});
    m.eyes(0.14f, 0.96f, 0.8f, 0.07f);
    m.box(body, {0, 0.72f, -0.52f}, V(0.14f));
}

void Bear(const Model& m) {
    const Color body = Hex("#7B4F2C");
    BearFrame(m, body, Hex("#C99A6B"), 1.0f);
    m.ball(body, {-0.2f, 1.12f, 0.56f}, {0.18f, 0.18f, 0.1f});
    m.ball(body, {0.2f, 1.12f, 0.56f}, {0.18f, 0.18f, 0.1f});
    // The inner ear is a flatter ball that reaches z 0.62, just past the ear's 0.61, so only a
    // small disc of it shows.
    m.ball(Hex("#C99A6B"), {-0.2f, 1.12f, 0.6f}, {0.1f, 0.1f, 0.04f});
    m.ball(Hex("#C99A6B"), {0.2f, 1.12f, 0.6f}, {0.1f, 0.1f, 0.04f});
}

void WhiteBear(const Model& m) {
    const Color body = Hex("#F4F1E6");
    // Built without BearFrame, because the body is longer and shifted back, from z -0.6 to 0.5,
    // with a neck box joining it to a lower head.
    m.legs(body, body, 0.24f, 0.34f, -0.32f, 0.38f, 0.22f);
    m.box(body, {0, 0.68f, -0.05f}, {0.7f, 0.6f, 1.1f});
    m.box(body, {0, 0.8f, 0.56f}, {0.42f, 0.36f, 0.34f});  // long neck
    m.box(body, {0, 0.78f, 0.82f}, {0.4f, 0.36f, 0.36f});
    m.box(body, {0, 0.72f, 1.04f}, {0.22f, 0.2f, 0.18f});
    m.box(kNose, {0, 0.78f, 1.135f}, {0.1f, 0.08f, 0.03f});
    m.eyes(0.12f, 0.88f, 0.97f, 0.06f);
    m.ball(body, {-0.15f, 0.98f, 0.78f}, {0.12f, 0.12f, 0.08f});
    m.ball(body, {0.15f, 0.98f, 0.78f}, {0.12f, 0.12f, 0.08f});
    m.box(body, {0, 0.76f, -0.64f}, V(0.12f));
}

void Panda(const Model& m) {
    const Color white = Hex("#FAFAFA");
    m.legs(kBlack, kBlack, 0.24f, 0.3f, -0.3f, 0.32f, 0.22f);
    m.box(white, {0, 0.62f, 0}, {0.72f, 0.6f, 1.0f});
    // The band is 0.02 wider than the body and its top is 0.02 higher, so it shows as a black ring
    // over the shoulders.
    m.box(kBlack, {0, 0.63f, 0.22f}, {0.74f, 0.62f, 0.26f});  // shoulder band
    m.box(white, {0, 0.9f, 0.6f}, {0.52f, 0.48f, 0.42f});
    m.box(white, {0, 0.8f, 0.85f}, {0.24f, 0.18f, 0.12f});
    m.box(kNose, {0, 0.85f, 0.915f}, {0.1f, 0.07f, 0.03f});
    // The eyes are built in layers here and not with the eyes shorthand: the head ends at z 0.81,
    // the black patch at 0.825 and the white ball at 0.84. The patches' lower ends turn outwards.
    for (float s : {-1.0f, 1.0f}) {
        m.box(kBlack, {s * 0.13f, 0.98f, 0.815f}, {0.14f, 0.16f, 0.02f}, {0, 0, s * 20.0f});
        m.ball(Hex("#FFFFFF"), {s * 0.13f, 0.99f, 0.83f}, {0.06f, 0.06f, 0.02f});
        m.ball(kBlack, {s * 0.21f, 1.17f, 0.56f}, {0.18f, 0.18f, 0.1f});
    }
    m.box(white, {0, 0.72f, -0.52f}, V(0.14f));
}

void Gorilla(const Model& m) {
    const Color fur = Hex("#333338"), face = Hex("#7D6A5A"), silver = Hex("#A8A8AE");
    // The legs shorthand does not fit this pose: there are two short legs set back under the body,
    // and the arms are made at the end.
    m.box(fur, {-0.18f, 0.17f, -0.12f}, {0.2f, 0.34f, 0.22f});
    m.box(fur, {0.18f, 0.17f, -0.12f}, {0.2f, 0.34f, 0.22f});
    // The torso leans forward by 15 degrees. The back and chest plates below take the same turn to
    // stay parallel to its faces.
    m.box(fur, {0, 0.74f, 0}, {0.72f, 0.74f, 0.5f}, {15, 0, 0});
    m.box(silver, {0, 0.92f, -0.24f}, {0.5f, 0.36f, 0.06f}, {15, 0, 0});
    m.box(face, {0, 0.74f, 0.24f}, {0.42f, 0.4f, 0.06f}, {15, 0, 0});  // chest
    m.box(fur, {0, 1.24f, 0.2f}, {0.4f, 0.38f, 0.36f});
    m.box(face, {0, 1.2f, 0.39f}, {0.3f, 0.26f, 0.04f});
    m.box(fur, {0, 1.33f, 0.39f}, {0.36f, 0.08f, 0.08f});  // brow
    m.eyes(0.08f, 1.26f, 0.4f, 0.06f);
    m.box(kNose, {0, 1.15f, 0.415f}, {0.12f, 0.05f, 0.02f});
    for (float s : {-1.0f, 1.0f}) {
        m.box(fur, {s * 0.46f, 0.6f, 0.22f}, {0.2f, 0.8f, 0.22f}, {0, 0, s * -8.0f});
        m.box(face, {s * 0.49f, 0.14f, 0.24f}, {0.2f, 0.1f, 0.24f});
    }
}

void Ostrich(const Model& m) {
    const Color skin = Hex("#F2B8A2"), feathers = Hex("#262626"), plume = Hex("#FFFFFF");
    // Two legs, each made of a thin shin, a thicker thigh and a foot that reaches forwards, all
    // centred on the same x.
    for (float s : {-0.12f, 0.12f}) {
        m.box(skin, {s, 0.38f, 0.02f}, {0.06f, 0.72f, 0.06f});
        m.box(skin, {s, 0.8f, 0.0f}, {0.14f, 0.22f, 0.16f});
        m.box(skin, {s, 0.03f, 0.08f}, {0.1f, 0.06f, 0.2f});
    }
    m.ball(feathers, {0, 0.98f, 0}, {0.62f, 0.48f, 0.78f});
    m.ball(plume, {-0.3f, 1.0f, -0.05f}, {0.06f, 0.26f, 0.42f});
    m.ball(plume, {0.3f, 1.0f, -0.05f}, {0.06f, 0.26f, 0.42f});
    m.ball(plume, {0, 1.1f, -0.42f}, {0.3f, 0.3f, 0.24f});
    // With a height of 0.74 and a tilt of 15 degrees the neck's top comes to about y 1.76, z 0.40,
    // inside the head ball at y 1.78, z 0.4. Changing the length or tilt means moving the head,
    // beak and eyes too.
    m.cyl(skin, {0, 1.4f, 0.3f}, {0.1f, 0.74f, 0.1f}, {15, 0, 0});
    m.ball(skin, {0, 1.78f, 0.4f}, {0.2f, 0.2f, 0.24f});
    m.cone(Hex("#FF9800"), {0, 1.76f, 0.54f}, {0.09f, 0.16f, 0.07f}, {90, 0, 0});
    m.eyes(0.08f, 1.81f, 0.45f, 0.06f);
}

void Giraffe(const Model& m) {
    const Color coat = Hex("#F2C14E"), spot = Hex("#A0612B"), dark = Hex("#5C3A1E");
    m.legs(coat, dark, 0.18f, 0.3f, -0.3f, 0.78f, 0.13f);
    m.box(coat, {0, 1.0f, 0}, {0.5f, 0.46f, 0.86f});
    // The tilted neck ends near y 2.06, z 0.49, inside the head box below. The mane and the two
    // neck spots further down share its 15 degrees.
    m.box(coat, {0, 1.58f, 0.36f}, {0.2f, 1.0f, 0.22f}, {15, 0, 0});
    m.box(spot, {0, 1.6f, 0.24f}, {0.06f, 0.9f, 0.06f}, {15, 0, 0});  // mane
    m.box(coat, {0, 2.1f, 0.54f}, {0.22f, 0.22f, 0.38f});
    m.box(Hex("#E3B06A"), {0, 2.06f, 0.74f}, {0.18f, 0.16f, 0.1f});
    m.eyes(0.11f, 2.15f, 0.62f, 0.06f);
    for (float s : {-0.06f, 0.06f}) {
        m.cyl(coat, {s, 2.27f, 0.46f}, {0.04f, 0.14f, 0.04f});
        m.ball(dark, {s, 2.35f, 0.46f}, V(0.06f));
    }
    // The centres lie 0.005 outside the body's faces: its sides are at x 0.25 and its top at y
    // 1.23.
    const V spots[] = {{0.255f, 1.05f, 0.2f}, {-0.255f, 1.0f, -0.15f}, {0.255f, 0.95f, -0.25f},
                       {-0.255f, 1.1f, 0.25f}, {0.0f, 1.235f, 0.0f}, {0.0f, 1.235f, -0.3f}};
    for (const V& p : spots) {
        // The height tells which face a spot belongs to. At 1.235 it is on the back and gets a
        // plate thin in y; the rest are on the sides and get one thin in x.
        V s = p.y > 1.2f ? V(0.16f, 0.02f, 0.14f) : V(0.02f, 0.14f, 0.16f);
        m.box(spot, p, s);
    }
    m.box(spot, {0.105f, 1.5f, 0.34f}, {0.02f, 0.12f, 0.1f}, {15, 0, 0});
    m.box(spot, {-0.105f, 1.75f, 0.41f}, {0.02f, 0.12f, 0.1f}, {15, 0, 0});
    m.box(coat, {0, 0.9f, -0.48f}, {0.05f, 0.4f, 0.05f}, {15, 0, 0});
    // Sits at the tilted tail's lower end, near y 0.71, z -0.53.
    m.box(dark, {0, 0.7f, -0.53f}, {0.09f, 0.12f, 0.09f});
}

void Rhino(const Model& m) {
    const Color skin = Hex("#8E8E8E"), dark = Hex("#6E6E6E");
    m.legs(skin, dark, 0.26f, 0.38f, -0.38f, 0.34f, 0.24f);
    m.box(skin, {0, 0.7f, 0}, {0.82f, 0.66f, 1.22f});
    m.box(skin, {0, 0.74f, 0.8f}, {0.5f, 0.42f, 0.56f});
    // The long front horn leans forwards, with the short upright one behind it.
    m.cone(kHorn, {0, 1.08f, 1.02f}, {0.2f, 0.5f, 0.2f}, {25, 0, 0});
    m.cone(kHorn, {0, 1.0f, 0.8f}, {0.1f, 0.18f, 0.1f});
    m.cone(skin, {-0.17f, 1.02f, 0.6f}, {0.1f, 0.16f, 0.08f});
    m.cone(skin, {0.17f, 1.02f, 0.6f}, {0.1f, 0.16f, 0.08f});
    m.eyes(0.23f, 0.86f, 0.9f, 0.06f);
    m.box(dark, {0, 0.74f, -0.64f}, {0.05f, 0.24f, 0.05f}, {15, 0, 0});
}

void CatFrame(const Model& m, Color body, Color muzzle, Color tailTip) {
    // The paws take the muzzle colour.
    m.legs(body, muzzle, 0.18f, 0.32f, -0.32f, 0.32f, 0.14f);
    m.box(body, {0, 0.55f, 0}, {0.5f, 0.42f, 1.0f});
    m.box(muzzle, {0, 0.47f, 0.1f}, {0.4f, 0.2f, 0.6f});  // belly
    m.box(body, {0, 0.8f, 0.62f}, {0.42f, 0.38f, 0.36f});
    m.box(muzzle, {0, 0.72f, 0.82f}, {0.28f, 0.16f, 0.12f});
    m.box(kPinkNose, {0, 0.8f, 0.885f}, {0.08f, 0.06f, 0.02f});
    m.eyes(0.11f, 0.88f, 0.79f, 0.07f);
    m.box(body, {-0.15f, 1.03f, 0.6f}, {0.1f, 0.1f, 0.06f});
    m.box(body, {0.15f, 1.03f, 0.6f}, {0.1f, 0.1f, 0.06f});
    // The tail rises backwards; its tip sits on its end.
    const V tail(0, 0.78f, -0.74f), raise(35, 0, 0);
    m.box(body, tail, {0.08f, 0.08f, 0.6f}, raise);
    // The tail box is 0.6 long, so its end is 0.3 behind its centre; the tip's centre goes 0.32
    // back and is turned with the tail. That gives about y 0.96, z -1.00, and the tip follows if
    // the tail's centre or angle changes.
    m.box(tailTip, tail + Quat::Euler(raise) * V(0, 0, -0.32f), V(0.13f), raise);
}

void Tiger(const Model& m) {
    const Color body = Hex("#F2892B");
    CatFrame(m, body, Hex("#FFF4E6"), kBlack);
    // The stripes stand 0.01 out of the body's sides and top. They stop at y 0.43, above the
    // body's lower edge at 0.34.
    for (float z : {-0.36f, -0.16f, 0.04f, 0.24f}) m.box(kBlack, {0, 0.6f, z}, {0.52f, 0.34f, 0.05f});
    m.box(kBlack, {0, 0.995f, 0.62f}, {0.05f, 0.02f, 0.2f});
    m.box(kBlack, {-0.215f, 0.84f, 0.6f}, {0.02f, 0.05f, 0.18f});
    m.box(kBlack, {0.215f, 0.84f, 0.6f}, {0.02f, 0.05f, 0.18f});
}

void Lion(const Model& m) {
    const Color body = Hex("#E3A548"), mane = Hex("#9A4E1C");
    CatFrame(m, body, Hex("#F7DDB0"), mane);
    // The mane surrounds the head but ends at z 0.65, and the head reaches 0.80, so the face stays
    // in front of it.
    m.box(mane, {0, 0.84f, 0.5f}, {0.66f, 0.64f, 0.3f});
    m.box(mane, {0, 1.08f, 0.6f}, {0.5f, 0.14f, 0.34f});
    m.box(mane, {0, 0.56f, 0.58f}, {0.44f, 0.16f, 0.3f});
}

using Builder = std::function<void(const Model&)>;

// Maps a suffix to the root scale and the builder. A bare number is the plain kind and a number
// with a word is a variant, most often the same builder with other colours. The table is made on
// the first call and lives until the program ends, so the reference stays valid.
const std::unordered_map<std::string, std::pair<float, Builder>>& Builders() {
    static const std::unordered_map<std::string, std::pair<float, Builder>> table = {
        {"0", {1.0f, [](const Model& m) { Bull(m, Hex("#7A4A2A"), Hex("#F2B6A0")); }}},
        {"0_pink", {1.0f, [](const Model& m) { Bull(m, Hex("#F48FB1"), Hex("#FFE0EC")); }}},
        {"1", {1.0f, [](const Model& m) { Dog(m, Hex("#D9A066"), Hex("#8B5A2B"), false); }}},
        {"1_white", {1.0f, [](const Model& m) { Dog(m, Hex("#F7F7F7"), kBlack, true); }}},
        {"2", {1.15f, Elephant}},
        {"3", {1.0f, [](const Model& m) { Goat(m, Hex("#EFE8D8")); }}},
        {"3_gray", {1.0f, [](const Model& m) { Goat(m, Hex("#8A8A8A")); }}},
        {"4", {1.0f, [](const Model& m) { Horse(m, Hex("#8B5A2B"), Hex("#3B2A1A")); }}},
        {"4_gray", {1.0f, [](const Model& m) { Horse(m, Hex("#A7A9AC"), Hex("#4F5155")); }}},
        {"4_pink", {1.0f, [](const Model& m) { Horse(m, Hex("#F7A8C8"), Hex("#C2185B")); }}},
        {"4_white", {1.0f, [](const Model& m) { Horse(m, Hex("#FBFBF8"), Hex("#E0CFA8")); }}},
        {"5", {1.1f, Moose}},
        {"6", {1.0f, Pig}},
        {"7", {1.0f, Unicorn}},
        {"8", {1.0f, Zebra}},
        {"9", {1.0f, Bear}},
        {"10", {1.1f, WhiteBear}},
        {"11", {1.0f, Panda}},
        {"12", {1.0f, Gorilla}},
        {"13", {1.0f, Ostrich}},
        {"14", {1.0f, Giraffe}},
        {"15", {1.05f, Rhino}},
        {"16", {1.0f, Tiger}},
        {"17", {1.0f, Lion}},
    };
    return table;
}

}  // namespace

GameObject* ModelPart(Transform& parent, PrimitiveType type, Color color, const Vector3& position,
                      const Vector3& size, const Vector3& euler) {
    // Makes a single part outside the cached models, with the same size rule and the same shared
    // materials as theirs.
    return AddPart(parent, MakePart(type, color, position, size, euler));
}

// Lists the plain kinds as "0", "1" and so on, followed by the variants. A suffix works in
// BuildAnimalModel only if Builders has an entry for it, so a new kind or variant needs one there
// too.
std::vector<std::string> AnimalModelSuffixes() {
    std::vector<std::string> out;
    for (int kind = 0; kind < kAnimalKinds; ++kind) out.push_back(std::to_string(kind));
    for (const char* variant : kAnimalVariants) out.push_back(variant);
    return out;
}

namespace {
// Each model's parts, written down by its builder the first time the run asks for it:
// every animal of a kind is made of the same parts, and a map holds dozens of them.
struct ModelCache {
    // Parts are kept without the root scale, in the order the builder wrote them.
    std::unordered_map<std::string, std::vector<Part>> parts;
};
}  // namespace

GameObject* BuildAnimalModel(const std::string& suffix, Transform& parent) {
    auto it = Builders().find(suffix);
    // An unknown suffix returns null before anything is created or cached.
    if (it == Builders().end()) return nullptr;
    auto& cache = PerRun<ModelCache>::Get().parts;
    auto known = cache.find(suffix);
    if (known == cache.end()) {
        // The empty list goes into the map first and the builder fills it in place through Model's
        // reference. The builder therefore runs once per suffix, and later calls skip straight to
        // making the objects.
        known = cache.emplace(suffix, std::vector<Part>()).first;
        it->second.second(Model{known->second});
    }
    GameObject* model = GameObject::Create("Model", &parent);
    // The scale is set on the root alone and the parts inherit it: the elephant's back, at 1.32 in
    // its parts, stands at about 1.52 with the scale of 1.15.
    model->transform().SetLocalScale(Vector3(it->second.first));
    for (const Part& part : known->second) AddPart(model->transform(), part);
    return model;
}

}  // namespace content
