// The atlas sprite loader: once before the first frame, then disabled; warnings for what is missing.
#include "game/scripts/SpriteFromAtlas.h"

#include <gtest/gtest.h>

#include "engine/World.h"

namespace {

// Sets the two private fields the way a scene does: through the description.
class SetFields : public fsm::FieldVisitor {
public:
    SetFields(engine::SpriteAtlas* atlas, std::string name) : atlas_(atlas), name_(std::move(name)) {}
    using fsm::FieldVisitor::field;
    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta&) override {
        if (auto* r = std::get_if<fsm::ObjectRefField>(&ref); r && name == "atlas") r->assign(r->target, atlas_);
        if (auto* s = std::get_if<std::string*>(&ref); s && name == "sprite_name") **s = name_;
    }

private:
    engine::SpriteAtlas* atlas_;
    std::string name_;
};

TEST(SpriteFromAtlas, AssignsTheNamedSpriteOnceAndDisablesItself) {
    struct Case {
        const char* what;
        bool atlas, image;
        const char* spriteName;
        const char* want;     // sprite on the image afterwards ("" for none)
        const char* warning;  // "" for none
    };
    const Case cases[] = {
        {"found", true, true, "Coin", "Coin", ""},
        {"no atlas", false, true, "Coin", "", "SpriteFromAtlas on \"Icon\": no atlas; image unchanged"},
        {"no image", true, false, "Coin", "", "SpriteFromAtlas on \"Icon\": no Image on the object; image unchanged"},
        {"no such sprite", true, true, "Star", "",
         "SpriteFromAtlas on \"Icon\": atlas \"Ui\" has no sprite \"Star\"; image unchanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        engine::SpriteAtlas atlas("Ui", {"Heart", "Coin"});
        auto* icon = world.createObject("Icon");
        engine::Image* image = c.image ? icon->addComponent<engine::Image>() : nullptr;
        auto* loader = icon->addComponent<game::SpriteFromAtlas>();
        SetFields set(c.atlas ? &atlas : nullptr, c.spriteName);
        loader->describe(set);
        world.step(0.1f);
        if (image) {
            EXPECT_EQ(image->sprite ? image->sprite->name() : std::string(), c.want);
        }
        EXPECT_FALSE(loader->enabled());
        if (*c.warning) {
            EXPECT_TRUE(world.log().contains(c.warning));
        } else {
            EXPECT_EQ(world.log().count(engine::LogLevel::Warning), 0);
        }
        // Runs once: a later name and a new frame change nothing.
        SetFields later(&atlas, "Heart");
        loader->describe(later);
        world.step(0.1f);
        if (image) {
            EXPECT_EQ(image->sprite ? image->sprite->name() : std::string(), c.want);
        }
    }
}

}  // namespace
