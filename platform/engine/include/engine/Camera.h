#pragma once
// Cameras: a perspective view from the object's pose.
#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {

class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    const char* typeName() const override { return kTypeName; }

    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    int pixelWidth = 1920;
    int pixelHeight = 1080;

    // x, y in pixels from the bottom-left corner; z the distance in front of the camera along its
    // forward axis, in world units (negative behind it).
    Vec3 worldToScreenPoint(const Vec3& world) const;
    // Whether a world-space box (centre, half extents) meets the camera's view.
    bool seesBounds(const Vec3& center, const Vec3& extents) const;

    // The first enabled, active camera whose object is tagged "MainCamera", or nullptr.
    static Camera* main(const World& world);
    // Every enabled, active camera in component order.
    static std::vector<Camera*> all(const World& world);
    // Every camera that exists (of any world, enabled or not) in creation order, without a scan of
    // the scene's components; callers filter by world and state.
    static const std::vector<Camera*>& instances();
};

}  // namespace engine
