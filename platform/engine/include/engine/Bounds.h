#pragma once
// Axis-aligned boxes in world space: what renderers and colliders report as their bounds.
#include <algorithm>

#include "engine/Math.h"

namespace engine {

class Transform;

struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half the size

    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    float volume() const {
        const Vec3 s = size();
        return s.x * s.y * s.z;
    }
    bool contains(const Vec3& p) const {
        const Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // The point of the box nearest to p; a point inside is its own nearest point.
    Vec3 closestPoint(const Vec3& p) const { return glm::clamp(p, min(), max()); }
    float sqrDistance(const Vec3& p) const {
        const Vec3 d = p - closestPoint(p);
        return glm::dot(d, d);
    }
    bool intersects(const Bounds& o) const {
        const Vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }

    static Bounds fromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

// The world-space box around a local box (centre, size) carried by a transform: position,
// rotation and scale applied to its eight corners.
Bounds worldBoundsOf(const Transform& t, const Vec3& localCenter, const Vec3& localSize);

}  // namespace engine
