// Colliders, the sphere-overlap query, closest point on bounds and the character controller.
#include <gtest/gtest.h>

#include "engine/Physics.h"

namespace {

// Makes a root object at a world position. The default layer 0 is the one selected by mask bit 0,
// which is the value 1 in the query cases.
engine::SceneObject* at(engine::World& w, const char* name, engine::Vec3 p, int layer = 0) {
    auto* o = w.createObject(name);
    o->transform().setPosition(p);
    o->setLayer(layer);
    return o;
}

// Gives one name per collider, not per object, and keeps the order of the hits, so an object with
// two colliders shows up twice.
std::vector<std::string> hitNames(const std::vector<engine::Collider*>& hits) {
    std::vector<std::string> out;
    for (auto* c : hits) out.push_back(c->gameObject().name());
    return out;
}

TEST(Physics, SphereOverlapOneHitPerColliderInCreationOrder) {
    engine::World w;
    auto* far = at(w, "Far", {10, 0, 0});
    far->addComponent<engine::SphereCollider>();
    auto* box = at(w, "Box", {2, 0, 0});
    box->addComponent<engine::BoxCollider>()->size = {2, 2, 2};  // reaches x = 1
    auto* two = at(w, "Two", {0, 1, 0});
    two->addComponent<engine::SphereCollider>();
    // The offset puts this sphere's centre at y 1.5. A query of radius 1.0 just touches it (1.0 +
    // 0.5), while radius 0.6 reaches only 1.1 and misses.
    two->addComponent<engine::SphereCollider>()->center = {0, 0.5f, 0};
    // This object and the next two sit at the query's centre, so distance can never exclude them.
    // Only the layer mask, the inactive object or the disabled collider keeps them out of a
    // result.
    auto* other = at(w, "OtherLayer", {0, 0, 0}, 3);
    other->addComponent<engine::SphereCollider>();
    auto* off = at(w, "Inactive", {0, 0, 0});
    off->addComponent<engine::SphereCollider>();
    off->setActive(false);
    auto* disabled = at(w, "Disabled", {0, 0, 0});
    disabled->addComponent<engine::SphereCollider>()->setEnabled(false);

    // One vector serves all the cases. Each query must replace its contents, or names from the
    // previous case would show up in the next comparison.
    std::vector<engine::Collider*> hits;
    struct Case {
        float radius;
        std::int32_t mask;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {1.0f, 1, {"Box", "Two", "Two"}},
        {0.6f, 1, {"Two"}},  // only the lower sphere of Two reaches (1 <= 0.6 + 0.5)
        {1.0f, 1 << 3, {"OtherLayer"}},
        {1.0f, 1 | (1 << 3), {"Box", "Two", "Two", "OtherLayer"}},
        {1.0f, 0, {}},
        {20.0f, 1, {"Far", "Box", "Two", "Two"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        engine::overlapSphere(w, {0, 0, 0}, c.radius, c.mask, hits);
        EXPECT_EQ(hitNames(hits), c.expected);
    }
}

// Runs the same query twice with only the setting changed. The first result also fixes the
// default: triggers are hit unless this is turned off. The mask -1 has every bit set, so the layer
// plays no part.
TEST(Physics, TriggersFollowTheGlobalSetting) {
    engine::World w;
    auto* t = at(w, "Trigger", {0, 0, 0});
    t->addComponent<engine::SphereCollider>()->isTrigger = true;
    std::vector<engine::Collider*> hits;
    EXPECT_EQ(engine::overlapSphere(w, {0, 0, 0}, 1, -1, hits), 1);
    engine::physicsSettings(w).queriesHitTriggers = false;
    EXPECT_EQ(engine::overlapSphere(w, {0, 0, 0}, 1, -1, hits), 0);
}

// Both spheres occupy the same spot in their own worlds, so a collider list shared between worlds
// would return B as well.
TEST(Physics, QueriesSeeOnlyTheirOwnWorld) {
    engine::World a, b;
    at(a, "A", {0, 0, 0})->addComponent<engine::SphereCollider>();
    at(b, "B", {0, 0, 0})->addComponent<engine::SphereCollider>();
    std::vector<engine::Collider*> hits;
    engine::overlapSphere(a, {0, 0, 0}, 1, -1, hits);
    EXPECT_EQ(hitNames(hits), (std::vector<std::string>{"A"}));
}

TEST(Physics, RotatedAndScaledBoxOverlap) {
    engine::World w;
    auto* o = at(w, "Box", {0, 0, 0});
    o->transform().setEulerAngles({0, 45, 0});
    o->transform().setLocalScale({2, 1, 1});
    o->addComponent<engine::BoxCollider>();  // 2 x 1 x 1 after scale, turned 45 degrees about y
    std::vector<engine::Collider*> hits;
    // Along the long axis (x turned by 45 degrees) the box reaches 1.0 from its centre.
    const engine::Vec3 axis = o->transform().right();
    // The query sphere reaches back to 1.4 - 0.5 = 0.9 along the axis, inside the box's end at
    // 1.0. From 1.6 it reaches only 1.1 and misses.
    EXPECT_EQ(engine::overlapSphere(w, axis * 1.4f, 0.5f, -1, hits), 1);
    EXPECT_EQ(engine::overlapSphere(w, axis * 1.6f, 0.5f, -1, hits), 0);
    const engine::Bounds b = o->getComponent<engine::BoxCollider>()->bounds();
    // The bounds are aligned to the world axes and enclose the turned box. Its half sizes 1.0 and
    // 0.5 each contribute their share times cos 45 degrees to x, giving about 1.06.
    EXPECT_NEAR(b.extents.x, (1.0f + 0.5f) * std::sqrt(0.5f), 1e-4f);
}

TEST(Physics, ClosestPointOnBounds) {
    engine::World w;
    auto* o = at(w, "Box", {1, 0, 0});
    auto* box = o->addComponent<engine::BoxCollider>();
    box->size = {2, 2, 2};
    struct Case {
        engine::Vec3 from, expected;
    };
    // The box spans x 0 to 2 and y and z -1 to 1. Each coordinate is clamped on its own, so {-3,
    // -3, 3} becomes {0, -1, 1}, and a point inside comes back unchanged.
    const std::vector<Case> cases = {
        {{5, 0, 0}, {2, 0, 0}},
        {{1, 5, -5}, {1, 1, -1}},
        {{1.5f, 0.5f, 0}, {1.5f, 0.5f, 0}},
        {{-3, -3, 3}, {0, -1, 1}},
    };
    for (const Case& c : cases) {
        const engine::Vec3 p = box->closestPointOnBounds(c.from);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
    }
}

TEST(Physics, CharacterControllerLandsOnColliderBelow) {
    engine::World w;
    auto* floor = at(w, "Floor", {0, -0.5f, 0});
    floor->addComponent<engine::BoxCollider>()->size = {10, 1, 10};  // top at y 0
    auto* player = at(w, "Player", {0, 1.5f, 0});
    auto* cc = player->addComponent<engine::CharacterController>();  // feet at y 0.5

    struct Step {
        engine::Vec3 motion;
        bool grounded;
        float y;
    };
    // The steps build on each other, so their order matters. From 1.3 a move of -1.0 would end at
    // 0.3, with the feet at -0.7, so it stops at 1.0. Moving to x 1 stays over the floor, which
    // ends at x 5; the later move to x 21 leaves it, and the last fall goes from 1.5 to -3.5.
    const std::vector<Step> steps = {
        {{0, -0.2f, 0}, false, 1.3f},  // still 0.3 above the floor
        {{0, -1.0f, 0}, true, 1.0f},   // would pass the floor: stops on it
        {{1, 0, 0}, true, 1.0f},       // standing on it
        {{0, 0.5f, 0}, false, 1.5f},   // moving up
        {{20, 0, 0}, false, 1.5f},     // beside the floor, nothing under it
        {{0, -5, 0}, false, -3.5f},    // falls past
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        const std::int32_t flags = cc->move(steps[i].motion);
        EXPECT_EQ(cc->isGrounded(), steps[i].grounded);
        EXPECT_EQ(flags, steps[i].grounded ? engine::CollisionBelow : engine::CollisionNone);
        EXPECT_NEAR(player->transform().position().y, steps[i].y, 1e-5f);
    }
}

// The feet start at y 0, level with the top of the trigger slab. The player's own unit box spans y
// -0.7 to 0.3 at the start, so it encloses the feet. Counting either collider as ground would make
// the controller grounded.
TEST(Physics, ControllerIgnoresTriggersAndItsOwnColliders) {
    engine::World w;
    auto* trigger = at(w, "Trigger", {0, -0.5f, 0});
    auto* tc = trigger->addComponent<engine::BoxCollider>();
    tc->size = {10, 1, 10};
    tc->isTrigger = true;
    auto* player = at(w, "Player", {0, 1.0f, 0});
    auto* cc = player->addComponent<engine::CharacterController>();
    player->addComponent<engine::BoxCollider>()->center = {0, -1.2f, 0};
    cc->move({0, -0.5f, 0});
    EXPECT_FALSE(cc->isGrounded());
}

}  // namespace
