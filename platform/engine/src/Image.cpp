/*
 * Changes the colour and sprite of images and sprite renderers, and keeps sprites by name in an
 * atlas. Setters return early when the value is already set, so an effect is noted only for a real
 * change.
 */
#include "engine/Image.h"

#include "engine/EffectText.h"
#include "engine/Sprites.h"
#include "engine/World.h"

namespace engine {

namespace {

void noteColor(const Component& c, const char* what, const Color& color) {
    // The path and text are built only when somebody listens, which keeps unobserved changes
    // cheap.
    const Effects& fx = c.world().effects();
    if (fx.listened()) fx.note(c.gameObject().path(), std::string(what) + " colour " + colorText(color));
}

void noteSprite(const Component& c, const char* what, const Sprite* s) {
    const Effects& fx = c.world().effects();
    if (fx.listened()) fx.note(c.gameObject().path(), std::string(what) + " sprite " + (s ? s->name() : "none"));
}

}  // namespace

void Image::setColor(const Color& c) {
    if (c == color) return;
    color = c;
    noteColor(*this, "image", c);
}

void Image::setSprite(Sprite* s) {
    // Compared by pointer: two sprites with the same name still count as a change. Null is allowed
    // and is noted as "none".
    if (sprite.get() == s) return;
    sprite = s;
    noteSprite(*this, "image", s);
}

void SpriteRenderer::setColor(const Color& c) {
    if (c == color) return;
    color = c;
    noteColor(*this, "sprite renderer", c);
}

void SpriteRenderer::setSprite(Sprite* s) {
    if (sprite.get() == s) return;
    sprite = s;
    noteSprite(*this, "sprite renderer", s);
}

// The box passed on is fixed and does not depend on the sprite.
Bounds SpriteRenderer::bounds() const { return worldBoundsOf(transform(), Vec3(0.0f), Vec3(1.0f, 1.0f, 0.0f)); }

SpriteAtlas::SpriteAtlas(std::string name, const std::vector<std::string>& spriteNames) : Asset(std::move(name)) {
    for (const std::string& s : spriteNames) add(s);
}

Sprite* SpriteAtlas::getSprite(std::string_view spriteName) const {
    for (const auto& s : sprites_)
        if (s->name() == spriteName) return s.get();
    return nullptr;
}

Sprite* SpriteAtlas::add(std::string spriteName) {
    // Adding a known name returns the existing sprite, so names stay unique within the atlas.
    if (Sprite* s = getSprite(spriteName)) return s;
    sprites_.push_back(std::make_unique<Sprite>(std::move(spriteName)));
    return sprites_.back().get();
}

}  // namespace engine
