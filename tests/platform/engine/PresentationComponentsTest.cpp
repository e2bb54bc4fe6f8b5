// Images, sprite renderers, atlases and particle renderers: the colour and sprite they carry, the
// effects their changes note, and the search order that finds a component among descendants.
#include <gtest/gtest.h>

#include "engine/Image.h"
#include "engine/Particles.h"
#include "engine/Sprites.h"
#include "support/EffectRecorder.h"

namespace {

// The recorder is set up before the objects, and the exact comparison shows that creating them and
// adding components notes nothing. Four setter calls give three notes, in call order, each
// starting with the object's name.
TEST(Image, NotesColourAndSpriteChangesOnly) {
    engine::World world;
    testing_support::EffectRecorder fx(world);
    auto* bar = world.createObject("Bar");
    auto* image = bar->addComponent<engine::Image>();
    auto* sprite = world.createObject("Tree")->addComponent<engine::SpriteRenderer>();
    // Has to outlive the checks below: the image only refers to the sprite, which goes when the
    // atlas does.
    engine::SpriteAtlas atlas("Ui", {"Heart", "Coin"});
    image->setColor({1, 0.5f, 0, 1});
    image->setColor({1, 0.5f, 0, 1});  // the same colour: no effect
    image->setSprite(atlas.getSprite("Heart"));
    sprite->setColor({0, 0, 1, 0.5f});
    const std::vector<std::string> want = {"Bar: image colour rgba(1, 0.5, 0, 1)", "Bar: image sprite Heart",
                                           "Tree: sprite renderer colour rgba(0, 0, 1, 0.5)"};
    EXPECT_EQ(fx.notes, want);
    EXPECT_EQ(image->sprite->name(), "Heart");
}

// A repeated name gives one sprite, so three names make a count of 2. An unknown name gives null,
// not an error.
TEST(SpriteAtlas, FindsItsSpritesByName) {
    engine::SpriteAtlas atlas("Ui", {"Heart", "Coin", "Heart"});
    EXPECT_EQ(atlas.spriteCount(), 2);
    ASSERT_NE(atlas.getSprite("Coin"), nullptr);
    EXPECT_EQ(atlas.getSprite("Coin")->name(), "Coin");
    EXPECT_EQ(atlas.getSprite("Star"), nullptr);
    engine::Ref<engine::Sprite> kept = atlas.getSprite("Heart");
    {
        engine::SpriteAtlas gone("Gone", {"Heart"});
        // The reference is moved to the inner atlas's sprite, so that the end of this block is
        // what makes it go missing; the outer atlas and its own Heart are still there.
        kept = gone.getSprite("Heart");
    }
    EXPECT_TRUE(kept.isNull());  // the atlas's sprites go with it
}

// Grandchild hangs below First, and Second is First's sibling. Finding Grandchild before Second,
// which is nearer to the root, shows that the search goes down one branch before it turns to the
// next.
TEST(SceneObject, GetComponentInChildrenSearchesDepthFirstAmongActiveObjects) {
    struct Case {
        const char* what;
        bool ownRenderer;
        bool firstChildActive;
        const char* found;  // object whose renderer is found, or "" for none
    };
    const Case cases[] = {
        {"own renderer first", true, true, "Root"},
        {"first child's subtree before the second child", false, true, "Grandchild"},
        {"inactive subtree skipped", false, false, "Second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        auto* root = world.createObject("Root");
        auto* first = world.createObject("First", root);
        auto* grandchild = world.createObject("Grandchild", first);
        auto* second = world.createObject("Second", root);
        if (c.ownRenderer) root->addComponent<engine::ParticleSystemRenderer>();
        // These two have a renderer in each case, so only the root's own renderer and First's
        // active flag decide which one is found.
        grandchild->addComponent<engine::ParticleSystemRenderer>();
        second->addComponent<engine::ParticleSystemRenderer>();
        // Grandchild's own flag stays on; it is skipped because the object above it is inactive.
        first->setActive(c.firstChildActive);
        auto* r = root->getComponentInChildren<engine::ParticleSystemRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->gameObject().name(), c.found);
    }
    engine::World world;
    auto* root = world.createObject("Root");
    world.createObject("Child", root)->addComponent<engine::ParticleSystemRenderer>();
    // With the starting object inactive nothing is found, even though the child has a renderer and
    // is not switched off itself.
    root->setActive(false);
    EXPECT_EQ(root->getComponentInChildren<engine::ParticleSystemRenderer>(), nullptr);
}

// Billboard is the mode a new renderer starts with, so of the two calls only the second changes
// the field, and one note is recorded.
TEST(ParticleSystemRenderer, NotesRenderModeChanges) {
    engine::World world;
    testing_support::EffectRecorder fx(world);
    auto* r = world.createObject("Smoke")->addComponent<engine::ParticleSystemRenderer>();
    r->setRenderMode(engine::ParticleSystemRenderMode::Billboard);  // already: no effect
    r->setRenderMode(engine::ParticleSystemRenderMode::HorizontalBillboard);
    EXPECT_EQ(r->renderMode, engine::ParticleSystemRenderMode::HorizontalBillboard);
    EXPECT_EQ(fx.notes, std::vector<std::string>{"Smoke: render mode HorizontalBillboard"});
}

}  // namespace
