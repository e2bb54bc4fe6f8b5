/*
 * Records debug shapes stamped with the frame they were drawn in, for others to read.
 */
#include "engine/Debug.h"

namespace engine {

void DebugDraw::push(DebugShape s) {
    s.frame = world_.time().frameCount();
    // When full, the older half goes at once, so later pushes need not shift the list each time.
    if (shapes_.size() >= kMaxShapes) shapes_.erase(shapes_.begin(), shapes_.begin() + kMaxShapes / 2);
    shapes_.push_back(s);
}

void DebugDraw::line(const Vec3& from, const Vec3& to, const Color& c) {
    push({DebugShape::Kind::Line, from, to, 0.0f, c, 0});
}

void DebugDraw::wireSphere(const Vec3& center, float radius) {
    push({DebugShape::Kind::WireSphere, center, Vec3(0.0f), radius, color, 0});
}

}  // namespace engine
