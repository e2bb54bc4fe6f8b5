/*
 * Computes world-space boxes for renderers and tests them against the cameras to tell whether an
 * object can be seen.
 */
#include "engine/Renderer.h"

#include "engine/Camera.h"

namespace engine {

Bounds worldBoundsOf(const Transform& t, const Vec3& localCenter, const Vec3& localSize) {
    const Vec3 half = localSize * 0.5f;
    Vec3 lo(0.0f), hi(0.0f);
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose the signs: i = 5 (binary 101) is +x, -y, +z.
        const Vec3 corner =
            localCenter + Vec3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z);
        const Vec3 w = t.transformPoint(corner);
        // The first corner seeds both limits; otherwise the zero start values would stretch the
        // box to the origin.
        lo = i == 0 ? w : glm::min(lo, w);
        hi = i == 0 ? w : glm::max(hi, w);
    }
    return Bounds::fromMinMax(lo, hi);
}

bool Renderer::isVisible() const {
    if (destroyRequested() || !isActiveAndEnabled()) return false;
    const Bounds b = bounds();
    const World* w = &world();
    for (const Camera* cam : Camera::instances()) {
        if (cam->destroyRequested() || &cam->world() != w || !cam->isActiveAndEnabled()) continue;
        if (cam->seesBounds(b.center, b.extents)) return true;
    }
    return false;
}

Bounds MeshRenderer::bounds() const { return worldBoundsOf(transform(), center, size); }

}  // namespace engine
