// Mesh renderer bounds and visibility to cameras.
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/Renderer.h"

namespace {

// The box is computed in world space from the transform. The local centre offset is scaled before
// the position is added, so x is 1 + 0.5 * 2 = 2, and y stays at the position's 2 because its
// offset is 0.
TEST(Renderer, MeshBoundsFollowTheTransform) {
    engine::World w;
    auto* o = w.createObject("Mesh");
    o->transform().setPosition({1, 2, 3});
    o->transform().setLocalScale({2, 3, 4});
    auto* mr = o->addComponent<engine::MeshRenderer>();
    mr->center = {0.5f, 0, 0};
    const engine::Bounds b = mr->bounds();
    EXPECT_NEAR(b.center.x, 2.0f, 1e-5f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-5f);
    // The size is left at its default, so the volume is just the product of the scales: 2 * 3 * 4
    // = 24.
    EXPECT_NEAR(b.volume(), 24.0f, 1e-4f);
}

TEST(Renderer, VisibleWhenSomeEnabledCameraSeesIt) {
    engine::World w;
    auto* camObj = w.createObject("Camera");  // at the origin looking along +z
    auto* cam = camObj->addComponent<engine::Camera>();
    auto* front = w.createObject("Front");
    front->transform().setPosition({0, 0, 10});
    auto* frontR = front->addComponent<engine::MeshRenderer>();
    auto* behind = w.createObject("Behind");
    behind->transform().setPosition({0, 0, -10});
    auto* behindR = behind->addComponent<engine::MeshRenderer>();

    EXPECT_TRUE(frontR->isVisible());
    EXPECT_FALSE(behindR->isVisible());
    // Switching off the renderer hides it although the camera still faces it. It is switched on
    // again before the camera goes off, so the next false depends on the camera alone.
    frontR->setEnabled(false);
    EXPECT_FALSE(frontR->isVisible());
    frontR->setEnabled(true);
    cam->setEnabled(false);
    EXPECT_FALSE(frontR->isVisible());

    auto* back = w.createObject("BackCamera");
    // A yaw of 180 degrees makes this camera look along -z, which brings the object at z = -10
    // into view. The first camera is still disabled, so nothing sees the one in front.
    back->transform().setEulerAngles({0, 180, 0});
    back->addComponent<engine::Camera>();
    EXPECT_TRUE(behindR->isVisible());
    EXPECT_FALSE(frontR->isVisible());
}

TEST(Renderer, CamerasOfAnotherWorldDoNotCount) {
    engine::World a, b;
    a.createObject("Camera")->addComponent<engine::Camera>();
    auto* o = b.createObject("Mesh");
    o->transform().setPosition({0, 0, 10});
    EXPECT_FALSE(o->addComponent<engine::MeshRenderer>()->isVisible());
}

}  // namespace
