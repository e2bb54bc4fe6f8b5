#pragma once
// A user-interface image: a sprite tinted by a colour. Setting either through its operation notes
// the change as an effect ("colour rgba(...)", "sprite Heart").
#include "engine/Asset.h"
#include "engine/SceneObject.h"

namespace engine {

class Image : public Component {
public:
    static constexpr const char* kTypeName = "Image";
    const char* typeName() const override { return kTypeName; }

    Image() { setFramePhases(0); }

    Color color{1, 1, 1, 1};
    Ref<Sprite> sprite;

    // Changes are noted; setting the value it already has is no effect.
    void setColor(const Color& c);
    void setSprite(Sprite* s);
};

}  // namespace engine
