// The render-mode switch: the first particle renderer in the engine's search order, by name.
#include "game/scripts/ParticleRenderMode.h"

#include <gtest/gtest.h>

#include "game/scripts/ScriptTestSupport.h"

namespace {

// Three renderers hang below the switcher's object: an inactive one, then two active ones. Just
// the first active one may change. Each case starts from a mode other than the wanted one, so a
// call that does nothing fails.
TEST(ParticleRenderMode, SetsTheFirstRendererFoundOnly) {
    struct Case {
        const char* operation;
        engine::ParticleSystemRenderMode start;
        engine::ParticleSystemRenderMode want;
    };
    // Operations are looked up by these strings, so the spelling "Bilboard" has to match the
    // registered name exactly.
    const Case cases[] = {
        {"Bilboard", engine::ParticleSystemRenderMode::Stretch, engine::ParticleSystemRenderMode::Billboard},
        {"HorizontalBillboard", engine::ParticleSystemRenderMode::Billboard,
         engine::ParticleSystemRenderMode::HorizontalBillboard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        engine::World world;
        auto* fx = world.createObject("Fx");
        // Created before the other children, so a search that did not skip inactive objects would
        // reach this renderer first and leave the one on "First" unchanged.
        auto* off = world.createObject("Off", fx);
        auto* first = world.createObject("First", fx);
        auto* second = world.createObject("Second", fx);
        auto* hidden = off->addComponent<engine::ParticleSystemRenderer>();
        off->setActive(false);
        auto* a = first->addComponent<engine::ParticleSystemRenderer>();
        auto* b = second->addComponent<engine::ParticleSystemRenderer>();
        hidden->renderMode = a->renderMode = b->renderMode = c.start;
        auto* switcher = fx->addComponent<game::ParticleRenderMode>();
        const fsm::Operation* op = script_tests::operation("ParticleRenderMode", c.operation);
        ASSERT_NE(op, nullptr);
        op->invoke(*switcher, {});
        EXPECT_EQ(a->renderMode, c.want);
        // The second renderer is active too; keeping its start mode shows that the search stops at
        // the first match.
        EXPECT_EQ(b->renderMode, c.start);
        EXPECT_EQ(hidden->renderMode, c.start);
    }
}

// The one renderer present is on an inactive child, so the search must come back empty.
TEST(ParticleRenderMode, WithoutARendererWarnsAndChangesNothing) {
    engine::World world;
    auto* fx = world.createObject("Fx");
    auto* off = world.createObject("Off", fx);
    auto* r = off->addComponent<engine::ParticleSystemRenderer>();
    off->setActive(false);
    auto* switcher = fx->addComponent<game::ParticleRenderMode>();
    script_tests::operation("ParticleRenderMode", "HorizontalBillboard")->invoke(*switcher, {});
    // The mode was never set here, so this is the renderer's default. The operation asks for
    // HorizontalBillboard, so a change would show.
    EXPECT_EQ(r->renderMode, engine::ParticleSystemRenderMode::Billboard);
    EXPECT_TRUE(
        world.log().contains("ParticleRenderMode on \"Fx\": no ParticleSystemRenderer on the object or its "
                             "active descendants; render mode unchanged"));
}

}  // namespace
