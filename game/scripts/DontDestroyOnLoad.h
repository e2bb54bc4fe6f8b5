#pragma once
// Marks its object to survive scene loads as soon as the component is created. The engine keeps
// whole root objects, so on a child it keeps the child's root with everything under it.
#include "engine/SceneObject.h"

namespace game {

class DontDestroyOnLoad : public engine::Component {
public:
    static constexpr const char* kTypeName = "DontDestroyOnLoad";
    const char* typeName() const override { return kTypeName; }

    DontDestroyOnLoad() { setFramePhases(0); }
    void awake() override;
};

}  // namespace game
