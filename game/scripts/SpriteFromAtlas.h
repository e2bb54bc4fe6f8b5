#pragma once
// Puts a sprite of an atlas on the user-interface image of its object, once before its first
// frame, and then disables itself.
#include <string>

#include "engine/Image.h"
#include "engine/SceneObject.h"
#include "engine/Sprites.h"
#include "fsm/Fields.h"
#include "fsm/Registry.h"

namespace game {

class SpriteFromAtlas : public engine::Component {
public:
    static constexpr const char* kTypeName = "SpriteFromAtlas";
    const char* typeName() const override { return kTypeName; }

    SpriteFromAtlas() { setFramePhases(0); }

    // The scene sets the two private fields through the description.
    void describe(fsm::FieldVisitor& v);

    // Looks the sprite up and assigns it; a missing atlas, image or sprite leaves the image as it
    // is, with a warning. The component is disabled either way: it runs once.
    void start() override;

private:
    engine::Ref<engine::SpriteAtlas> atlas;
    std::string sprite_name;
};

}  // namespace game
