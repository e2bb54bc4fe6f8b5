/*
 * Supplies the plane names for the axis actions and the two directions that their horizontal and
 * vertical readings scale. Without a live reference object the directions are fixed world axes;
 * with one, they follow its transform.
 */
#include "game/actions/Input/AxisVector.h"

#include "engine/SceneObject.h"

namespace game::axis {

fsm::EnumInfo axisPlaneInfo() { return {"AxisPlane", {{"XZ", kPlaneXZ}, {"XY", kPlaneXY}, {"YZ", kPlaneYZ}}}; }

Basis basisFor(std::int32_t plane, const fsm::ObjectRef& relativeTo) {
    using engine::Vec3;
    const engine::SceneObject* rel = relativeTo.get();  // a destroyed object counts as nothing
    if (!rel) {
        switch (plane) {
            case kPlaneXZ:
                return {Vec3(1, 0, 0), Vec3(0, 0, 1)};
            case kPlaneXY:
                return {Vec3(1, 0, 0), Vec3(0, 1, 0)};
            case kPlaneYZ:
                return {Vec3(0, 0, 1), Vec3(0, 1, 0)};
            default:
                return {};
        }
    }
    switch (plane) {
        case kPlaneXZ: {
            // The object's forward flattened onto the ground; straight up or down leaves nothing.
            Vec3 f = rel->transform().forward();
            f.y = 0.0f;
            f = engine::normalize(f);
            // The right vector is the flattened forward turned a quarter about the y axis: forward
            // (0, 0, 1) gives right (1, 0, 0).
            return {Vec3(f.z, 0.0f, -f.x), f};
        }
        case kPlaneXY:
        case kPlaneYZ:
            // Both upright planes share this basis, so only the object's right matters and forward
            // stays world up.
            return {rel->transform().right(), Vec3(0, 1, 0)};
        default:
            return {};
    }
}

}  // namespace game::axis
