// The camera's world-to-screen mapping (aspect, rotation) and how the main camera is found.
#include "engine/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/World.h"

using engine::Vec3;

TEST(Camera, WorldToScreenOnANonSquareScreenWithARotatedCamera) {
    // 800 x 400 pixels (aspect 2), vertical field of view 60 degrees, at (1, 2, 3) turned 90 degrees
    // about +Y: it looks along +X, its right is -Z and its up +Y. At depth d the view spans
    // d * tan(30) up and down and twice that left and right.
    engine::World w;
    engine::SceneObject* o = w.createObject("Cam");
    auto* cam = o->addComponent<engine::Camera>();
    cam->pixelWidth = 800;
    cam->pixelHeight = 400;
    cam->fieldOfView = 60;
    o->transform().setPosition(Vec3(1, 2, 3));
    o->transform().setEulerAngles(Vec3(0, 90, 0));
    const Vec3 eye(1, 2, 3), forward(1, 0, 0), right(0, 0, -1), up(0, 1, 0);
    ASSERT_NEAR(glm::length(o->transform().forward() - forward), 0.0f, 1e-5f);
    ASSERT_NEAR(glm::length(o->transform().right() - right), 0.0f, 1e-5f);

    const float d = 10;
    const float halfUp = d * std::tan(30.0f * engine::kDeg2Rad);
    const float halfRight = 2 * halfUp;
    struct Case {
        const char* name;
        Vec3 world;
        Vec3 screen;  // pixels from the bottom-left, depth
    };
    const std::vector<Case> cases = {
        {"straight ahead: the centre", eye + forward * d, Vec3(400, 200, d)},
        {"top edge", eye + forward * d + up * halfUp, Vec3(400, 400, d)},
        {"bottom edge", eye + forward * d - up * halfUp, Vec3(400, 0, d)},
        {"right edge is twice as far out as the top", eye + forward * d + right * halfRight, Vec3(800, 200, d)},
        {"left edge", eye + forward * d - right * halfRight, Vec3(0, 200, d)},
        {"half way to the top-right corner", eye + forward * d + right * (halfRight / 2) + up * (halfUp / 2),
         Vec3(600, 300, d)},
        {"twice as deep, the same offsets: half way to the edge", eye + forward * (2 * d) + right * halfRight,
         Vec3(600, 200, 2 * d)},
        {"behind the camera: negative depth", eye - forward * d, Vec3(400, 200, -d)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec3 s = cam->worldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4f);
    }
}

TEST(Camera, MainIsTheFirstEnabledActiveCameraTaggedMainCamera) {
    struct Case {
        const char* name;
        bool firstTagged, firstEnabled, firstActive, secondTagged;
        int expected;  // 0 none, 1 first, 2 second
    };
    const std::vector<Case> cases = {
        {"both tagged: the first", true, true, true, true, 1},
        {"first untagged", false, true, true, true, 2},
        {"first disabled", true, false, true, true, 2},
        {"first on an inactive object", true, true, false, true, 2},
        {"no camera tagged", false, true, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World w;
        engine::World elsewhere;  // a camera of another world never counts
        elsewhere.createObject("Far")->addComponent<engine::Camera>()->gameObject().setTag("MainCamera");
        engine::Camera unattached;  // a camera on no object yet is skipped
        EXPECT_EQ(engine::Camera::main(w), nullptr);
        engine::SceneObject* a = w.createObject("A");
        engine::SceneObject* b = w.createObject("B");
        auto* first = a->addComponent<engine::Camera>();
        auto* second = b->addComponent<engine::Camera>();
        if (c.firstTagged) a->setTag("MainCamera");
        if (c.secondTagged) b->setTag("MainCamera");
        first->setEnabled(c.firstEnabled);
        a->setActive(c.firstActive);
        engine::Camera* want = c.expected == 1 ? first : c.expected == 2 ? second : nullptr;
        EXPECT_EQ(engine::Camera::main(w), want);
        const std::vector<engine::Camera*> all = engine::Camera::all(w);
        EXPECT_EQ(all.size(), c.firstEnabled && c.firstActive ? 2u : 1u);
        EXPECT_EQ(all.back(), second);
        w.destroy(second);
        w.step(0.1f);
        EXPECT_EQ(engine::Camera::main(w), c.expected == 1 ? first : nullptr);
    }
}
