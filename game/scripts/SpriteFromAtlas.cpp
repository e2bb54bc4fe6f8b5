/*
 * Resolves the atlas, the image and the sprite first, then walks one chain of checks, so a start
 * gives either a single warning or the assignment.
 */
#include "game/scripts/SpriteFromAtlas.h"

#include "engine/World.h"

namespace game {

void SpriteFromAtlas::describe(fsm::FieldVisitor& v) {
    v.field("atlas", fsm::assetRef(atlas, "SpriteAtlas"));
    v.field("sprite_name", &sprite_name);
}

void SpriteFromAtlas::start() {
    auto warn = [this](const std::string& what) {
        world().log().warning("SpriteFromAtlas on \"" + gameObject().path() + "\": " + what + "; image unchanged");
    };
    const engine::SpriteAtlas* a = atlas.get();
    engine::Image* image = gameObject().getComponent<engine::Image>();
    // Stays null without an atlas; the chain tests the atlas first because the last warning reads
    // its name.
    engine::Sprite* sprite = a ? a->getSprite(sprite_name) : nullptr;
    if (!a) warn("no atlas");
    else if (!image) warn("no Image on the object");
    else if (!sprite) warn("atlas \"" + a->name() + "\" has no sprite \"" + sprite_name + "\"");
    else image->setSprite(sprite);
    setEnabled(false);
}

}  // namespace game
