#include "engine/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/FloatFunctions.h"
#include "engine/World.h"

namespace engine {

namespace {
// Main-thread only, like every engine object.
std::vector<Camera*>& cameraInstances() {
    static std::vector<Camera*> list;
    return list;
}
}  // namespace

Camera::Camera() { cameraInstances().push_back(this); }

Camera::~Camera() { std::erase(cameraInstances(), this); }

const std::vector<Camera*>& Camera::instances() { return cameraInstances(); }

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float aspect = pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
    const float tanHalf = portable::tan(fieldOfView * 0.5f * kDeg2Rad);
    if (local.z == 0.0f || tanHalf == 0.0f) return Vec3(pixelWidth * 0.5f, pixelHeight * 0.5f, local.z);
    const float ndcX = local.x / (local.z * tanHalf * aspect);
    const float ndcY = local.y / (local.z * tanHalf);
    return Vec3((ndcX + 1.0f) * 0.5f * static_cast<float>(pixelWidth),
                (ndcY + 1.0f) * 0.5f * static_cast<float>(pixelHeight), local.z);
}

bool Camera::seesBounds(const Vec3& center, const Vec3& extents) const {
    // Conservative test against the view frustum: any corner of the box inside, or the box around
    // the camera's view axis. Good enough for a stand-in that decides "is it on screen".
    const float aspect = pixelHeight > 0 ? static_cast<float>(pixelWidth) / static_cast<float>(pixelHeight) : 1.0f;
    const float tanHalfY = portable::tan(fieldOfView * 0.5f * kDeg2Rad);
    const float tanHalfX = tanHalfY * aspect;
    const Quat inv = glm::inverse(transform().rotation());
    const Vec3 origin = transform().position();
    Vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner = center + Vec3((i & 1) ? extents.x : -extents.x, (i & 2) ? extents.y : -extents.y,
                                          (i & 4) ? extents.z : -extents.z);
        const Vec3 l = inv * (corner - origin);
        lo = glm::min(lo, l);
        hi = glm::max(hi, l);
    }
    // The box in camera space against the frustum's slabs at the box's far depth.
    if (hi.z < nearClipPlane || lo.z > farClipPlane) return false;
    const float depth = std::min(hi.z, farClipPlane);
    return lo.x <= depth * tanHalfX && hi.x >= -depth * tanHalfX && lo.y <= depth * tanHalfY &&
           hi.y >= -depth * tanHalfY;
}

namespace {
bool usable(const Camera* cam, const World& world) {
    return cam->attached() && &cam->world() == &world && !cam->destroyRequested() && cam->isActiveAndEnabled();
}
}  // namespace

// Both walk the cameras only (creation order, which is component order), never the world's
// components: with no camera there is nothing to walk.
Camera* Camera::main(const World& world) {
    for (Camera* cam : cameraInstances())
        if (usable(cam, world) && cam->gameObject().tag() == "MainCamera") return cam;
    return nullptr;
}

std::vector<Camera*> Camera::all(const World& world) {
    std::vector<Camera*> out;
    for (Camera* cam : cameraInstances())
        if (usable(cam, world)) out.push_back(cam);
    return out;
}

}  // namespace engine
