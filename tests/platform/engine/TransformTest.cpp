// Transforms: world and local pose through parent chains, point and direction conversions, and the
// Euler convention (applied about Z, then X, then Y).
#include <gtest/gtest.h>

#include "engine/World.h"

using engine::Vec3;

namespace {
void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}
}  // namespace

TEST(Transform, EulerAxesFollowTheConvention) {
    struct Case {
        const char* name;
        Vec3 euler;
        Vec3 right, up, forward;
    };
    const std::vector<Case> cases = {
        {"identity", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"yaw 90 turns forward to +X", {0, 90, 0}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {"pitch 90 turns forward down", {90, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"roll 90 turns right up", {0, 0, 90}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        // Z first, then Y: right goes up by the roll and stays up under the yaw.
        {"roll then yaw", {0, 90, 90}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        // X first, then Y: forward tilts down, then turns towards +X.
        {"pitch then yaw", {45, 90, 0}, {0, 0, -1}, {0.70710678f, 0.70710678f, 0}, {0.70710678f, -0.70710678f, 0}},
    };
    engine::World w;
    engine::SceneObject* o = w.createObject("O");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o->transform().setEulerAngles(c.euler);
        expectVec(o->transform().right(), c.right);
        expectVec(o->transform().up(), c.up);
        expectVec(o->transform().forward(), c.forward);
    }
}

TEST(Transform, EulerRoundTrip) {
    const std::vector<Vec3> angles = {{0, 0, 0},   {10, 20, 30},  {80, 190, 350}, {300, 45, 100},
                                      {0, 270, 0}, {359, 1, 181}, {45, 0, 0},     {0, 0, 200},
                                      {90, 30, 0}, {270, 10, 0},  {90, 0, 40}};  // the last three: gimbal lock
    for (const Vec3& e : angles) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const engine::Quat q = engine::quatFromEuler(e);
        const Vec3 back = engine::eulerFromQuat(q);
        // Same rotation, and the same angles where they are unique (pitch inside -90..90).
        const engine::Quat q2 = engine::quatFromEuler(back);
        EXPECT_NEAR(std::fabs(glm::dot(q, q2)), 1.0f, 1e-5f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        if (e.x < 90 || e.x > 270) {
            auto same = [](float a, float b) {
                float d = std::fmod(std::fabs(a - b), 360.0f);
                return std::min(d, 360.0f - d) < 1e-2f;
            };
            EXPECT_TRUE(same(back.x, e.x)) << back.x;
            EXPECT_TRUE(same(back.y, e.y)) << back.y;
            EXPECT_TRUE(same(back.z, e.z)) << back.z;
        }
    }
}

TEST(Transform, ParentChainWorldAndLocal) {
    engine::World w;
    engine::SceneObject* root = w.createObject("Root");
    engine::SceneObject* mid = w.createObject("Mid", root);
    engine::SceneObject* leaf = w.createObject("Leaf", mid);
    root->transform().setLocalPosition({10, 0, 0});
    root->transform().setLocalEulerAngles({0, 90, 0});
    root->transform().setLocalScale({2, 2, 2});
    mid->transform().setLocalPosition({0, 0, 1});  // root's forward is +X, scaled by 2
    leaf->transform().setLocalPosition({0, 1, 0});

    expectVec(mid->transform().position(), {12, 0, 0});
    expectVec(leaf->transform().position(), {12, 2, 0});
    expectVec(leaf->transform().forward(), {1, 0, 0});
    expectVec(leaf->transform().lossyScale(), {2, 2, 2});

    // Setting the world pose under a parent stores the matching local pose.
    leaf->transform().setPosition({12, 0, 4});
    expectVec(leaf->transform().localPosition(), {-2, 0, 0});
    expectVec(leaf->transform().position(), {12, 0, 4});
    leaf->transform().setRotation(engine::identityQuat());
    expectVec(leaf->transform().forward(), {0, 0, 1});
    expectVec(leaf->transform().localEulerAngles(), {0, 270, 0}, 1e-3f);

    // Re-parenting keeps the world pose, or the local one when asked.
    const Vec3 before = leaf->transform().position();
    leaf->setParent(nullptr);
    expectVec(leaf->transform().position(), before);
    leaf->setParent(root, false);
    expectVec(leaf->transform().localPosition(), before);
}

TEST(Transform, PointAndDirectionConversions) {
    engine::World w;
    engine::SceneObject* parent = w.createObject("P");
    engine::SceneObject* o = w.createObject("O", parent);
    parent->transform().setPosition({1, 2, 3});
    parent->transform().setEulerAngles({0, 90, 0});
    o->transform().setLocalScale({2, 1, 1});
    engine::Transform& t = o->transform();

    struct Case {
        Vec3 local;
        Vec3 worldPoint;
        Vec3 worldDirection;
    };
    const std::vector<Case> cases = {
        {{1, 0, 0}, {1, 2, 1}, {0, 0, -1}},  // scale 2 along local X, which points to -Z
        {{0, 0, 1}, {2, 2, 3}, {1, 0, 0}},
        {{0, 3, 0}, {1, 5, 3}, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        expectVec(t.transformPoint(c.local), c.worldPoint);
        expectVec(t.inverseTransformPoint(c.worldPoint), c.local);
        expectVec(t.transformDirection(c.local), c.worldDirection);  // rotation only, no scale
        expectVec(t.inverseTransformDirection(c.worldDirection), c.local);
    }
}

TEST(Transform, TranslateAndRotateInBothSpaces) {
    engine::World w;
    engine::SceneObject* o = w.createObject("O");
    o->transform().setEulerAngles({0, 90, 0});
    o->transform().translate({0, 0, 1}, engine::Space::Self);
    expectVec(o->transform().position(), {1, 0, 0});
    o->transform().translate({0, 0, 1}, engine::Space::World);
    expectVec(o->transform().position(), {1, 0, 1});
    o->transform().rotate({90, 0, 0}, engine::Space::Self);  // pitch about its own right (-Z)
    expectVec(o->transform().forward(), {0, -1, 0});
    o->transform().setEulerAngles({0, 90, 0});
    o->transform().rotate({90, 0, 0}, engine::Space::World);  // about world X
    expectVec(o->transform().forward(), {1, 0, 0});
    expectVec(o->transform().up(), {0, 0, 1});
}
