// Where a spawned object lands: spawn point plus an offset along the world axes, a rotation that
// replaces the spawn point's, the origin without either; placed before it is activated.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/actions/Pooler/PoolHarness.h"

namespace {

using pool_tests::PoolWorld;
using pool_tests::Spawner;

// Records where its object was when it became active.
class PlacementProbe : public engine::Component {
public:
    static constexpr const char* kTypeName = "PlacementProbe";
    const char* typeName() const override { return kTypeName; }
    // Activation runs this hook, so the recorded position tells whether placement was already done
    // by then.
    void onEnable() override { seen.push_back(transform().position()); }
    // The list is static because the spawned copy carries its own probe instance, which the test
    // holds no pointer to. Instances in all worlds share it, so it has to be cleared before each
    // case.
    inline static std::vector<engine::Vec3> seen;
};

// Builds the registry once, on the first call, as the game's types plus the probe. Being static,
// it outlives each PoolWorld that is handed its address.
const fsm::TypeRegistry& probeRegistry() {
    static const fsm::TypeRegistry r = [] {
        fsm::TypeRegistry reg;
        game::registerGameTypes(reg);
        reg.component<PlacementProbe>();
        return reg;
    }();
    return r;
}

void expectNear(const engine::Vec3& a, const engine::Vec3& b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(PoolerSpawn, Placement) {
    struct Case {
        const char* what;
        bool withPoint;
        engine::Vec3 pointPos, pointEuler;
        std::optional<engine::Vec3> position, rotation;  // nullopt: none
        engine::Vec3 expectPos, expectEuler;
    };
    // The second case tells world axes from local ones: the point at (5, 1, 0) is turned 90
    // degrees about y, and offset (1, 0, 0) must give (6, 1, 0). Along the point's own axes the
    // offset would change z and leave x at 5.
    const std::vector<Case> cases = {
        {"spawn point alone", true, {5, 1, 0}, {0, 90, 0}, {}, {}, {5, 1, 0}, {0, 90, 0}},
        {"offset along world x, whatever the point's rotation",
         true,
         {5, 1, 0},
         {0, 90, 0},
         engine::Vec3(1, 0, 0),
         {},
         {6, 1, 0},
         {0, 90, 0}},
        {"rotation replaces the point's",
         true,
         {5, 1, 0},
         {0, 90, 0},
         {},
         engine::Vec3(10, 20, 30),
         {5, 1, 0},
         {10, 20, 30}},
        {"origin without point, position or rotation", false, {5, 1, 0}, {0, 90, 0}, {}, {}, {0, 0, 0}, {0, 0, 0}},
        {"position and rotation without a point",
         false,
         {},
         {},
         engine::Vec3(2, 3, 4),
         engine::Vec3(0, 45, 0),
         {2, 3, 4},
         {0, 45, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PoolWorld w;
        fsm::useRegistry(w.f.world, &probeRegistry());
        // Entries left by the previous case would otherwise let the non-empty check below pass
        // without a new activation.
        PlacementProbe::seen.clear();
        w.shell->addComponent<PlacementProbe>();
        // The template gets a position and a rotation that no case expects, so a spawn that kept
        // the template's own placement fails.
        w.shell->transform().setPosition({-7, -7, -7});
        w.shell->transform().setEulerAngles({0, 0, 33});
        w.muzzle->transform().setPosition(c.pointPos);
        w.muzzle->transform().setEulerAngles(c.pointEuler);
        // The muzzle is moved even when it is not passed as the point. The fourth case puts it at
        // (5, 1, 0) and still expects the origin.
        Spawner s(w.f, w.shell, c.withPoint ? w.muzzle : nullptr, {});
        s.spawn->position = c.position ? fsm::Vector3Var(*c.position) : fsm::Vector3Var::none();
        s.spawn->rotation = c.rotation ? fsm::Vector3Var(*c.rotation) : fsm::Vector3Var::none();
        w.f.begin();
        s.make();
        engine::SceneObject* o = s.spawnOne();
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->activeInHierarchy());
        EXPECT_EQ(o->parent(), nullptr);
        expectNear(o->transform().position(), c.expectPos, 1e-4f);
        const engine::Quat expected = engine::quatFromEuler(c.expectEuler);
        // A quaternion and its negation are the same rotation, so the absolute dot product is
        // compared with 1 instead of the components.
        EXPECT_NEAR(std::abs(glm::dot(o->transform().rotation(), expected)), 1.0f, 1e-5f);
        // Activation came after placement: the component saw the new position on enable.
        ASSERT_FALSE(PlacementProbe::seen.empty());
        // Only the newest entry counts, since earlier activations may have added others.
        expectNear(PlacementProbe::seen.back(), c.expectPos, 1e-4f);
        EXPECT_TRUE(s.spawn->finished());
        EXPECT_EQ(s.spawn->CurrentPool, "Shells");
    }
}

}  // namespace
