// Engine objects: every object gets a block of memory of its own, whatever its size or
// alignment, also when the blocks of destroyed objects are handed out again; a Ref to a
// destroyed object stays none when another object takes its place; an object's lists of
// components and children keep their members as they grow and shrink; GetComponent finds
// components by their class tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

using namespace engine;

namespace {

// A component that fills its payload with its own mark.
template <std::size_t N>
class Payload : public Component {
public:
    explicit Payload(uint8_t mark) : _mark(mark) { std::memset(_bytes, mark, N); }
    bool Intact() const {
        for (std::size_t i = 0; i < N; ++i)
            if (_bytes[i] != _mark) return false;
        return true;
    }

private:
    uint8_t _mark;
    uint8_t _bytes[N];
};

class alignas(64) Aligned : public Component {
public:
    float lanes[16] = {};
};

class ObjectTest : public engine::testing::EngineTest {};

template <std::size_t N>
void AddPayloads(std::vector<GameObject*>& objects, std::vector<std::pair<Component*, bool (*)(Component*)>>& all,
                 uint8_t& mark) {
    for (GameObject* go : objects) {
        auto* c = go->AddComponent<Payload<N>>(++mark);
        all.emplace_back(c, [](Component* x) { return static_cast<Payload<N>*>(x)->Intact(); });
    }
}

TEST_F(ObjectTest, EveryObjectHasMemoryOfItsOwnAcrossRebuilds) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<GameObject*> objects;
        for (int i = 0; i < 300; ++i) objects.push_back(GameObject::Create("Holder"));
        std::vector<std::pair<Component*, bool (*)(Component*)>> all;
        uint8_t mark = 0;
        AddPayloads<1>(objects, all, mark);
        AddPayloads<40>(objects, all, mark);
        AddPayloads<200>(objects, all, mark);
        AddPayloads<1000>(objects, all, mark);
        AddPayloads<3000>(objects, all, mark);  // beyond the free lists' sizes
        for (GameObject* go : objects) {
            auto* a = go->AddComponent<Aligned>();
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 64, 0u);
        }
        for (auto& [c, intact] : all) ASSERT_TRUE(intact(c)) << "a block was handed out twice";
        // Half go now, the rest with their objects; the next round reuses the blocks.
        for (size_t i = 0; i < all.size(); i += 2) DestroyImmediate(all[i].first);
        for (GameObject* go : objects) DestroyImmediate(go);
    }
}

TEST_F(ObjectTest, ARefToADestroyedObjectStaysNoneWhenItsMemoryIsReused) {
    GameObject* first = GameObject::Create("First");
    Ref<GameObject> gone(first);
    Ref<Payload<8>> goneComponent(first->AddComponent<Payload<8>>(1));
    DestroyImmediate(first);
    GameObject* second = GameObject::Create("Second");
    Ref<Payload<8>> live(second->AddComponent<Payload<8>>(2));
    EXPECT_FALSE(gone);
    EXPECT_FALSE(goneComponent);
    EXPECT_EQ(live.Get(), second->GetComponent<Payload<8>>());
    EXPECT_TRUE(live->Intact());
}

// The lists an object holds (its components, its children) share the objects' free
// lists while small and leave them once they grow past the largest block; on both sides,
// and while other objects' lists come and go beside them, they keep their members in order.
TEST_F(ObjectTest, AnObjectsListsKeepTheirMembersInOrderWhileTheyGrowAndShrink) {
    GameObject* parent = GameObject::Create("Parent");
    std::vector<Component*> components;
    std::vector<GameObject*> children;
    for (int i = 0; i < 300; ++i) {  // 300 pointers: well past the largest block
        components.push_back(parent->AddComponent<Payload<8>>(uint8_t(i)));
        children.push_back(GameObject::Create("Child", &parent->transform()));
        // A neighbour whose lists are made and freed in between.
        GameObject* neighbour = GameObject::Create("Neighbour");
        for (int k = 0; k < i % 7; ++k) {
            neighbour->AddComponent<Payload<8>>(0);
            GameObject::Create("Leaf", &neighbour->transform());
        }
        DestroyImmediate(neighbour);
    }
    auto same = [&] {
        ASSERT_EQ(parent->transform().childCount(), int(children.size()));
        for (size_t i = 0; i < children.size(); ++i) ASSERT_EQ(&parent->transform().GetChild(int(i))->gameObject(), children[i]);
        std::vector<Payload<8>*> now;
        parent->GetComponents(now);
        ASSERT_EQ(now.size(), components.size());
        for (size_t i = 0; i < now.size(); ++i) {
            ASSERT_EQ(now[i], components[i]);
            ASSERT_TRUE(now[i]->Intact());
        }
    };
    same();
    // Shrink back below the largest block, from the middle.
    for (int i = 0; i < 280; ++i) {
        size_t at = components.size() / 2;
        DestroyImmediate(components[at]);
        components.erase(components.begin() + long(at));
        DestroyImmediate(children[at]);
        children.erase(children.begin() + long(at));
    }
    same();
}

// GetComponent remembers per dynamic type whether it is a T; the answers must follow the
// class tree, for bases, siblings and interfaces alike, in whatever order they are asked.
class Shape : public Component {};
class Round : public Shape {};
class Square : public Shape {};
class Clickable {
public:
    virtual ~Clickable() = default;
    virtual int Clicks() const = 0;
};
class RoundButton : public Round, public Clickable {
public:
    int Clicks() const override { return 3; }
};

TEST_F(ObjectTest, GetComponentFollowsTheClassTreeWhateverWasAskedBefore) {
    GameObject* go = GameObject::Create("Shapes");
    auto* square = go->AddComponent<Square>();
    EXPECT_EQ(go->GetComponent<Round>(), nullptr);  // a sibling is not a Round
    EXPECT_EQ(go->GetComponent<Shape>(), square);
    auto* round = go->AddComponent<RoundButton>();
    EXPECT_EQ(go->GetComponent<Round>(), round);
    EXPECT_EQ(go->GetComponent<Square>(), square);
    Clickable* clickable = go->GetComponent<Clickable>();
    ASSERT_NE(clickable, nullptr);
    EXPECT_EQ(clickable->Clicks(), 3);
    EXPECT_EQ(dynamic_cast<RoundButton*>(clickable), round);
    std::vector<Shape*> shapes;
    go->GetComponents(shapes);
    EXPECT_EQ(shapes, (std::vector<Shape*>{square, round}));

    // The same questions on another object, with the answers already remembered.
    GameObject* other = GameObject::Create("Other");
    auto* plain = other->AddComponent<Round>();
    EXPECT_EQ(other->GetComponent<Round>(), plain);
    EXPECT_EQ(other->GetComponent<Clickable>(), nullptr);
    EXPECT_EQ(other->GetComponent<Square>(), nullptr);
    DestroyImmediate(plain);
    EXPECT_EQ(other->GetComponent<Shape>(), nullptr);
}

}  // namespace
