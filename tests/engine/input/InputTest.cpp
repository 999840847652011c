#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"

namespace engine {
namespace {

using testing::EngineTest;

// Records what Update saw of one key in each frame.
class KeyProbe : public Component {
public:
    KeyCode key = KeyCode::Space;
    struct Seen {
        bool held, down, up;
    };
    std::vector<Seen> frames;
    void Update() override {
        frames.push_back({Input::GetKey(key), Input::GetKeyDown(key), Input::GetKeyUp(key)});
    }
};

class InputTest : public EngineTest {
protected:
    KeyProbe* probe = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        probe = GameObject::Create("probe")->AddComponent<KeyProbe>();
    }
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
    Input::PressKey(KeyCode::Space);  // between frames: belongs to the next frame
    RunFrames(2);
    Input::PressKey(KeyCode::Space);  // a repeat of the held state makes no new edge
    Input::ReleaseKey(KeyCode::Space);
    RunFrames(2);
    ASSERT_EQ(probe->frames.size(), 4u);
    EXPECT_TRUE(probe->frames[0].held && probe->frames[0].down && !probe->frames[0].up);
    EXPECT_TRUE(probe->frames[1].held && !probe->frames[1].down);
    EXPECT_TRUE(!probe->frames[2].held && !probe->frames[2].down && probe->frames[2].up);
    EXPECT_TRUE(!probe->frames[3].held && !probe->frames[3].up);
}

// A key fed in the middle of a frame (a script's Update) is an edge of that frame.
class MidFramePresser : public Component {
public:
    std::vector<bool> downSeen;
    void Update() override {
        if (downSeen.empty()) Input::PressKey(KeyCode::Escape);
        downSeen.push_back(Input::GetKeyDown(KeyCode::Escape));
    }
};

TEST_F(InputTest, KeyFedDuringAFrameIsAnEdgeOfThatFrame) {
    auto* p = GameObject::Create("presser")->AddComponent<MidFramePresser>();
    RunFrames(2);
    EXPECT_EQ(p->downSeen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, KeysFeedTheAxes) {
    struct Case {
        std::vector<KeyCode> keys;
        float x, y;
    };
    const float d = 0.70710678f;
    const Case cases[] = {
        {{}, 0, 0},
        {{KeyCode::RightArrow}, 1, 0},
        {{KeyCode::A}, -1, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::DownArrow}, 0, -1},
        {{KeyCode::LeftArrow, KeyCode::RightArrow}, 0, 0},
        {{KeyCode::D, KeyCode::RightArrow}, 1, 0},
        {{KeyCode::UpArrow, KeyCode::D}, d, d},  // a diagonal stays inside the unit circle
        {{KeyCode::S, KeyCode::A}, -d, -d},
    };
    for (const Case& c : cases) {
        Input::Reset();
        for (KeyCode k : c.keys) Input::PressKey(k);
        EXPECT_NEAR(Input::GetAxis("X"), c.x, 1e-5f) << c.keys.size();
        EXPECT_NEAR(Input::GetAxis("Y"), c.y, 1e-5f) << c.keys.size();
        EXPECT_EQ(Input::GetAxis("Horizontal"), Input::GetAxis("X"));
    }
}

TEST_F(InputTest, AxisSourcesInOrderOfPrecedence) {
    Input::PressKey(KeyCode::LeftArrow);
    EXPECT_FLOAT_EQ(Input::GetAxis("X"), -1.0f);

    Input::SetGamepadStick({0.1f, 0.05f});  // inside the dead zone: keys still act
    EXPECT_FLOAT_EQ(Input::GetAxis("X"), -1.0f);
    Input::SetGamepadStick({0.6f, 0.8f});
    EXPECT_FLOAT_EQ(Input::GetAxis("X"), 0.6f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Y"), 0.8f);

    Joystick& js = Input::joystick();
    js.Begin({500, 500}, 0);  // a drag wins even before it moves
    EXPECT_FLOAT_EQ(Input::GetAxis("X"), 0.0f);
    js.Move({450, 500}, 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("X"), -0.5f);

    Input::SetAxis("X", 3.0f);  // a script wins over everything, clamped
    EXPECT_FLOAT_EQ(Input::GetAxis("X"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Y"), 0.0f);  // only the axis it set
    Input::ClearAxis("X");
    EXPECT_FLOAT_EQ(Input::GetAxis("X"), -0.5f);

    js.End(0);
    EXPECT_FLOAT_EQ(Input::GetAxis("X"), 0.6f);

    EXPECT_EQ(Input::GetAxis("Fire1"), 0.0f);
    Input::SetAxis("Fire1", -0.25f);
    EXPECT_EQ(Input::GetAxis("Fire1"), -0.25f);
}

TEST_F(InputTest, JoystickValueIsOffsetOverRadiusInsideTheUnitCircle) {
    Joystick& js = Input::joystick();
    js.SetRadius(100);
    js.Begin({300, 400}, 3);
    EXPECT_TRUE(js.active());
    EXPECT_EQ(js.origin(), Vector2(300, 400));

    js.Move({330, 360}, 3);
    EXPECT_NEAR(Input::GetAxis("X"), 0.3f, 1e-6f);
    EXPECT_NEAR(Input::GetAxis("Y"), -0.4f, 1e-6f);

    js.Move({300 + 300, 400 + 400}, 3);  // 5 radii away along (3, 4): clamped, direction kept
    EXPECT_NEAR(Input::GetAxis("X"), 0.6f, 1e-6f);
    EXPECT_NEAR(Input::GetAxis("Y"), 0.8f, 1e-6f);
    EXPECT_NEAR(js.knobPosition().x, 360.0f, 1e-3f);
    EXPECT_NEAR(js.knobPosition().y, 480.0f, 1e-3f);

    js.Begin({0, 0}, 4);  // a second finger neither moves nor steals the stick
    js.Move({0, 0}, 4);
    js.End(4);
    EXPECT_TRUE(js.active());
    EXPECT_NEAR(Input::GetAxis("X"), 0.6f, 1e-6f);

    js.End(3);
    EXPECT_FALSE(js.active());
    EXPECT_EQ(Input::GetAxis("X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Y"), 0.0f);
}

TEST_F(InputTest, AFreshEngineStartsWithNothingHeld) {
    Input::PressKey(KeyCode::W);
    Input::SetAxis("X", 1);
    Input::joystick().Begin({0, 0}, 0);
    RunFrames(1);
    Engine::Shutdown();
    Engine::Init();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_EQ(Input::GetAxis("X"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Y"), 0.0f);
    EXPECT_FALSE(Input::joystick().active());
    // The frame work is installed again for the new engine: edges still work.
    Input::PressKey(KeyCode::W);
    auto* p = GameObject::Create("probe")->AddComponent<KeyProbe>();
    p->key = KeyCode::W;
    Engine::RunFrames(2);
    ASSERT_EQ(p->frames.size(), 2u);
    EXPECT_TRUE(p->frames[0].down);
    EXPECT_FALSE(p->frames[1].down);
}

}  // namespace
}  // namespace engine
