// The plain test map: a fenced meadow whose size follows the level's MapSize, a few
// rocks, trees outside the fence, the herd's start point and a grid of fill points.
// Loose animals of random kinds are placed on the level's number of fill points when
// the round loads.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/scenes/GameSceneParts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/media/Renderer.h"
#include "engine/physics/Collider.h"
#include "game/core/LevelController.h"

using namespace engine;

namespace content {

namespace {

// Text that FromHex cannot read gives white, so a mistyped colour never stops the build.
Color Hex(const char* hex) { return Color::FromHex(hex).value_or(Color::white()); }

// Exclusive upper end of the random kind in Start: kinds 0 to 17 each need a template named
// Actors/Animal_ plus the number.
constexpr int kAnimalKinds = 18;
// Obstacles have a layer of their own: from the first passed level on, the herd's head
// ignores layer 0 for the rest of the run.
constexpr int kObstacleLayer = 8;

// Places the level's loose animals on the fill points at the round's first frame.
// seam: MapFillController (the world's fill of animals, yards, hay and boxes with the
// shortage rule and FilledSpawnPoints) replaces this on the real maps.
class TestMapFill : public Component {
public:
    // World positions. BuildTestMap adds them after creating the component, so it depends on Start
    // running only once that function is done.
    std::vector<Vector3> points;

    // Points are drawn without being put back, so no two animals share one. If the level asks for
    // more animals than there are points, the loop ends with the last free point.
    void Start() override {
        int count = LevelController::Instance()->GetCurrentLevelData().AnimalsCount();
        std::vector<Vector3> free = points;
        for (int i = 0; i < count && !free.empty(); ++i) {
            size_t pick = size_t(Random::Range(0, int(free.size())));
            Vector3 at = free[pick];
            free.erase(free.begin() + long(pick));
            int kind = Random::Range(0, kAnimalKinds);
            Quaternion facing = Quat::Euler(0, Random::Range(0.0f, 360.0f), 0);
            Instantiate(Resources::LoadTemplate("Actors/Animal_" + std::to_string(kind)), at, facing);
        }
    }
};

// Position and scale are local to the parent; with a null parent, as for the ground and the tufts,
// they count in the world.
GameObject* Part(PrimitiveType type, const char* name, Transform* parent, Vector3 pos, Vector3 scale, Color c,
                 bool shadows = true) {
    GameObject* go = CreatePrimitive(type, name, parent);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale(scale);
    auto* renderer = go->GetComponent<MeshRenderer>();
    renderer->material().SetColor(c);
    renderer->SetCastShadows(shadows);
    return go;
}

// A solid, tagged obstacle: the collider on the object, the looks as children.
GameObject* Obstacle(const char* name, Vector3 pos, Vector3 size) {
    GameObject* go = GameObject::Create(name);
    go->SetTag("indestructible");
    go->SetLayer(kObstacleLayer);
    go->transform().SetPosition(pos);
    // The box is centred half its height up, so it stands on pos instead of sinking into the
    // ground: a fence 1.2 high has its centre at 0.6.
    go->AddComponent<BoxCollider>(BoxColliderSettings{{0, size.y * 0.5f, 0}, size, false});
    return go;
}

// Expects both ends on a line along x or z, since the box is not rotated. From (-18, 0, -18) to
// (18, 0, -18) gives a side 36 long along x, centred at (0, 0, -18).
void FenceSide(Vector3 from, Vector3 to) {
    Vector3 mid = (from + to) * 0.5f;
    Vector3 span = to - from;
    float length = Vec3::Magnitude(span);
    bool alongX = std::abs(span.x) > std::abs(span.z);
    GameObject* side = Obstacle("Fence", mid, alongX ? Vector3(length, 1.2f, 0.5f) : Vector3(0.5f, 1.2f, length));
    Transform* t = &side->transform();
    Color wood = Hex("#B5773F");
    Color dark = Hex("#8A5428");
    for (float y : {0.45f, 0.95f})
        Part(PrimitiveType::Box, "Rail", t, {0, y, 0},
             alongX ? Vector3(length, 0.16f, 0.14f) : Vector3(0.14f, 0.16f, length), wood);
    // Rounding down keeps gaps of 3 units or more: 36 gives 12 gaps and 13 posts, 44 gives 14 gaps
    // of about 3.14. The max avoids dividing by zero on a side shorter than 3.
    int posts = int(length / 3.0f);
    for (int i = 0; i <= posts; ++i) {
        float s = -length * 0.5f + length * float(i) / float(std::max(posts, 1));
        Part(PrimitiveType::Box, "Post", t, alongX ? Vector3(s, 0.6f, 0) : Vector3(0, 0.6f, s), {0.28f, 1.2f, 0.28f},
             dark);
    }
}

void Tree(Vector3 at, float size) {
    GameObject* tree = GameObject::Create("Tree");
    tree->transform().SetPosition(at);
    Transform* t = &tree->transform();
    Part(PrimitiveType::Cylinder, "Trunk", t, {0, 0.9f * size, 0}, {0.45f * size, 0.9f * size, 0.45f * size},
         Hex("#7B4A2A"));
    Part(PrimitiveType::Sphere, "Crown", t, {0, 2.5f * size, 0}, {2.4f * size, 2.2f * size, 2.4f * size},
         Hex("#3E9B3A"));
    Part(PrimitiveType::Sphere, "Crown", t, {0.5f * size, 3.3f * size, 0.2f * size},
         {1.5f * size, 1.4f * size, 1.5f * size}, Hex("#52B347"));
}

void Rock(Vector3 at, float size) {
    GameObject* rock = Obstacle("Rock", at, {1.8f * size, 1.2f * size, 1.6f * size});
    Transform* t = &rock->transform();
    Part(PrimitiveType::Sphere, "Stone", t, {0, 0.45f * size, 0}, {1.9f * size, 1.2f * size, 1.7f * size},
         Hex("#9AA1A6"));
    Part(PrimitiveType::Sphere, "Stone", t, {0.6f * size, 0.3f * size, 0.5f * size},
         {1.0f * size, 0.7f * size, 0.9f * size}, Hex("#B7BEC2"));
}

void Barn(Vector3 at, float yaw) {
    GameObject* barn = GameObject::Create("Barn");
    barn->transform().SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
    Transform* t = &barn->transform();
    Color red = Hex("#C0392B"), roof = Hex("#7B241C"), white = Hex("#FDFEFE");
    Part(PrimitiveType::Box, "Walls", t, {0, 2.0f, 0}, {7, 4, 5}, red);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* slope = Part(PrimitiveType::Box, "Roof", t, {side * 1.9f, 4.9f, 0}, {4.6f, 0.35f, 5.6f}, roof);
        slope->transform().SetLocalRotation(Quat::Euler(0, 0, -side * 35.0f));
    }
    Part(PrimitiveType::Box, "Gable", t, {0, 4.6f, 0}, {4.2f, 1.6f, 4.9f}, red);
    // The front layers step outwards from the wall face at z -2.5: door -2.52, trim -2.56, cross
    // bar -2.58. Equal depths would make them flicker through each other.
    Part(PrimitiveType::Box, "Door", t, {0, 1.4f, -2.52f}, {2.4f, 2.8f, 0.06f}, Hex("#922B21"));
    for (float x : {-1.25f, 1.25f})
        Part(PrimitiveType::Box, "Trim", t, {x, 1.45f, -2.56f}, {0.18f, 2.9f, 0.06f}, white);
    Part(PrimitiveType::Box, "Trim", t, {0, 2.9f, -2.56f}, {2.7f, 0.18f, 0.06f}, white);
    GameObject* cross = Part(PrimitiveType::Box, "Trim", t, {0, 1.4f, -2.58f}, {0.16f, 3.4f, 0.05f}, white);
    cross->transform().SetLocalRotation(Quat::Euler(0, 0, 40));
    Part(PrimitiveType::Box, "Loft", t, {0, 4.1f, -2.52f}, {1.0f, 1.0f, 0.06f}, white);
}

void HayBale(Vector3 at, float yaw) {
    GameObject* bale = Part(PrimitiveType::Cylinder, "Bale", nullptr, at + Vector3(0, 0.6f, 0), {1.2f, 0.55f, 1.2f},
                            Hex("#E9C46A"));
    // The quarter turn about z lays the cylinder on its side. Its 1.2 width then stands upright,
    // which is why the centre was lifted by 0.6.
    bale->transform().SetRotation(Quat::Euler(0, yaw, 90));
}

// A repeatable jitter in [-1, 1] for grid cell (i, j): the map is content, the same on
// every run, whatever the seed.
float Jitter(int i, int j, int salt) {
    // Unsigned products wrap around, which is well defined. The salt gives one cell several
    // different values, such as the x and z shifts of a fill point.
    uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u ^ uint32_t(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The remainder is 0 to 2000, so the result moves in steps of 0.001: 0 gives -1, 1500 gives
    // 0.5 and 2000 gives 1.
    return float(h % 2001u) / 1000.0f - 1.0f;
}

}  // namespace

void BuildTestMap() {
    // Sizes outside 1 to 3 are pulled to the nearest end, so half, the distance from the centre to
    // a fence, is 18, 22 or 26.
    int mapSize = std::clamp(LevelController::Instance()->GetCurrentLevelData().MapSize, 1, 3);
    const float half = 14.0f + 4.0f * float(mapSize);

    // Lies 0.01 under the pasture so that the two planes do not flicker. The division by 10 suits
    // a plane 10 units wide at scale 1.
    GameObject* meadow = Part(PrimitiveType::Plane, "Ground", nullptr, {0, -0.01f, 0},
                              {(2 * half + 40) / 10, 1, (2 * half + 40) / 10}, Hex("#6DB554"), false);
    (void)meadow;
    Part(PrimitiveType::Plane, "Pasture", nullptr, {0, 0, 0}, {2 * half / 10, 1, 2 * half / 10}, Hex("#86CB62"),
         false);

    FenceSide({-half, 0, -half}, {half, 0, -half});
    FenceSide({-half, 0, half}, {half, 0, half});
    FenceSide({-half, 0, -half}, {-half, 0, half});
    FenceSide({half, 0, -half}, {half, 0, half});

    const Vector3 rocks[] = {{-0.45f, 0, 0.35f}, {0.5f, 0, 0.1f}, {-0.1f, 0, -0.15f}, {0.2f, 0, 0.6f}};
    std::vector<Vector3> rockAt;
    // Size 1 gets three rocks, sizes 2 and 3 get four; the second test stops size 3, which would
    // ask for five, at the end of the array.
    for (int i = 0; i < 2 + mapSize && i < 4; ++i) {
        rockAt.push_back(rocks[i] * half);
        Rock(rocks[i] * half, 1.0f + 0.2f * float(i % 2));
    }
    const Vector3 barnAt{-half * 0.45f, 0, half + 8.0f};
    for (int i = 0; i < 28; ++i) {
        float angle = float(i) * 2.0f * Mathf::PI / 28.0f;
        // Jitter plus 1 is 0 to 2, so the radius runs from half + 5 to half + 11.
        float r = half + 5.0f + 3.0f * (Jitter(i, 0, 7) + 1.0f);
        Vector3 at{std::sin(angle) * r, 0, std::cos(angle) * r};
        // Trees within 8 units of the barn are dropped, so fewer than 28 may stand.
        if (Vec3::Distance(at, barnAt) > 8.0f) Tree(at, 0.9f + 0.25f * Jitter(i, 1, 9));
    }

    Barn(barnAt, 0.0f);
    HayBale(barnAt + Vector3(5.5f, 0, -3.0f), 20.0f);
    HayBale(barnAt + Vector3(6.8f, 0, -1.5f), -10.0f);
    // Tufts of longer grass on the pasture, scattered the same way every time.
    for (int i = 0; i < 40; ++i) {
        Vector3 p{Jitter(i, 3, 11) * (half - 1.5f), 0, Jitter(i, 4, 13) * (half - 1.5f)};
        Part(PrimitiveType::Sphere, "Tuft", nullptr, p + Vector3(0, 0.03f, 0), {0.8f, 0.12f, 0.55f}, Hex("#74B955"),
             false);
    }

    GameObject* playerPoint = GameObject::Create("PlayerPoint");
    const Vector3 start{0, 0, -half * 0.6f};
    playerPoint->transform().SetPosition(start);

    GameObject* fillRoot = GameObject::Create("FillPoints");
    auto* fill = fillRoot->AddComponent<TestMapFill>();
    const float step = 3.5f;
    // With half 18 this is 30 / 3.5, cut to 8, so the grid has 9 by 9 places, starting 3 units
    // inside the fence before the jitter.
    int cells = int((2 * half - 6) / step);
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            Vector3 p{-half + 3 + i * step + 0.8f * Jitter(i, j, 1), 0, -half + 3 + j * step + 0.8f * Jitter(i, j, 2)};
            if (Vec3::Distance(p, start) < 6.0f) continue;
            bool nearRock = std::any_of(rockAt.begin(), rockAt.end(),
                                        [&](const Vector3& r) { return Vec3::Distance(p, r) < 3.0f; });
            if (nearRock) continue;
            // The object marks the place in the scene; TestMapFill reads only the points vector,
            // so both must get the same position.
            GameObject* point = GameObject::Create("FillPoint", &fillRoot->transform());
            point->transform().SetPosition(p);
            fill->points.push_back(p);
        }
}

}  // namespace content
