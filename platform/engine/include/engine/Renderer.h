#pragma once
// Renderers: what makes an object visible. A renderer is visible when its world bounds meet the view
// of some enabled camera of its world.
#include "engine/Bounds.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

class Renderer : public Component {
public:
    // World-space bounds of what it draws.
    virtual Bounds bounds() const = 0;
    // Enabled, on an active object, and inside the view of an enabled camera.
    bool isVisible() const;
};

// A mesh drawn with the object's transform; its mesh has the local bounds `center` and `size`.
class MeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    const char* typeName() const override { return kTypeName; }

    Vec3 center{0.0f};  // local centre of the mesh's bounds
    Vec3 size{1.0f};    // local size of the mesh's bounds

    Bounds bounds() const override;
};

}  // namespace engine
