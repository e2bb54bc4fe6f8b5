#pragma once
// Sprites packed in an atlas, and the renderer that draws one sprite in the world.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Asset.h"
#include "engine/Renderer.h"

namespace engine {

// A packed sheet of named sprites. The atlas owns its sprites: they go with it.
class SpriteAtlas : public Asset {
public:
    explicit SpriteAtlas(std::string name, const std::vector<std::string>& spriteNames = {});
    const char* assetType() const override { return "SpriteAtlas"; }

    // The sprite of that name, or nullptr.
    Sprite* getSprite(std::string_view spriteName) const;
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    const std::vector<std::unique_ptr<Sprite>>& sprites() const { return sprites_; }
    // Adds a sprite (a name already packed gives the existing one).
    Sprite* add(std::string spriteName);

private:
    std::vector<std::unique_ptr<Sprite>> sprites_;
};

// Draws a sprite tinted by a colour, on a flat quad of the object's scale at its position.
class SpriteRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "SpriteRenderer";
    const char* typeName() const override { return kTypeName; }

    SpriteRenderer() { setFramePhases(0); }

    Color color{1, 1, 1, 1};
    Ref<Sprite> sprite;

    // Changes are noted; setting the value it already has is no effect.
    void setColor(const Color& c);
    void setSprite(Sprite* s);

    Bounds bounds() const override;
};

}  // namespace engine
