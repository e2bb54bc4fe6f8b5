/*
 * Keeps one list of colliders for the whole process and answers sphere queries and character moves
 * by going through it. Each shape derives its world-space box and its sphere test from the
 * transform at the moment of the call, so a moved object needs no update here. The list spans all
 * worlds, which is why its readers filter by world.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/World.h"

namespace engine {

namespace {
// Main-thread only, like every engine object. A collider knows its place in the list, so removing
// one is constant time; destroyed colliders leave a hole that is closed (and the places renumbered)
// before the list is next read or grown, so mass destruction stays linear.
struct ColliderList {
    std::vector<Collider*> list;
    std::size_t holes = 0;
};
ColliderList& colliders() {
    static ColliderList c;
    return c;
}
float maxAbs(const Vec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
// The null test matters when a collider is destroyed while a loop over the list is still running,
// which leaves a hole ahead of the loop.
bool usable(const Collider* c, const World* w) {
    return c && !c->destroyRequested() && &c->world() == w && c->isActiveAndEnabled();
}
}  // namespace

// With [A, null, C], C moves to index 1 and its place_ goes from 2 to 1. Without the renumbering
// its destructor would not find it, and the list would keep a dangling pointer.
void Collider::compact() {
    ColliderList& c = colliders();
    if (c.holes == 0) return;
    std::erase(c.list, nullptr);
    for (std::size_t i = 0; i < c.list.size(); ++i) c.list[i]->place_ = i;
    c.holes = 0;
}

Collider::Collider() {
    // Holes go first, so the place taken below is an index into the closed list.
    compact();
    place_ = colliders().list.size();
    colliders().list.push_back(this);
}

Collider::~Collider() {
    ColliderList& c = colliders();
    if (place_ < c.list.size() && c.list[place_] == this) {
        // Nulled, not erased: the other colliders' places and any loop in progress stay valid.
        c.list[place_] = nullptr;
        ++c.holes;
    }
}

// Returns the shared list itself, so creating a collider while looping over it may reallocate or
// shift the entries.
const std::vector<Collider*>& Collider::instances() {
    compact();
    return colliders().list;
}

// ---- SphereCollider ----

Vec3 SphereCollider::worldCenter() const {
    const Transform& t = transform();
    return center == Vec3(0.0f) ? t.position() : t.transformPoint(center);
}
// The largest axis decides, so the shape stays a sphere: radius 0.5 under scale (1, 3, 2) gives
// 1.5.
float SphereCollider::worldRadius() const { return radius * maxAbs(transform().lossyScale()); }

Bounds SphereCollider::bounds() const { return {worldCenter(), Vec3(std::fabs(worldRadius()))}; }

bool SphereCollider::overlapsSphere(const Vec3& c, float r) const {
    const float reach = std::fabs(worldRadius()) + r;
    const Vec3 d = worldCenter() - c;
    // The sign test is needed because squaring hides a negative reach: world radius 1 with r = -5
    // gives -4, squared 16.
    return r >= 0 && glm::dot(d, d) <= reach * reach;
}

// ---- BoxCollider ----

Bounds BoxCollider::bounds() const { return worldBoundsOf(transform(), center, size); }

bool BoxCollider::overlapsSphere(const Vec3& c, float r) const {
    if (r < 0) return false;
    // In the box's frame (rotation only), with the scaled half size: the nearest point of the box.
    const Transform& t = transform();
    const Vec3 scale = t.lossyScale();
    // A mirrored scale gives negative products; the absolute value keeps -half <= half, which
    // clamp requires.
    const Vec3 half = glm::abs(size * scale) * 0.5f;
    const Vec3 boxCenter = t.transformPoint(center);
    const Vec3 local = glm::inverse(t.rotation()) * (c - boxCenter);
    // With half (1, 1, 1) and local (3, 0, 0) the nearest point is (1, 0, 0), so r must be at
    // least 2. A centre inside the box is its own nearest point, at distance 0.
    const Vec3 nearest = glm::clamp(local, -half, half);
    const Vec3 d = local - nearest;
    return glm::dot(d, d) <= r * r;
}

// ---- CharacterController ----

float CharacterController::worldRadius() const {
    const Vec3 s = transform().lossyScale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.z));
}

float CharacterController::worldHalfHeight() const {
    // Never less than the radius, so halfAxis in overlapsSphere cannot be negative and a squat
    // capsule becomes a sphere.
    return std::max(height * 0.5f * std::fabs(transform().lossyScale().y), worldRadius());
}

Bounds CharacterController::bounds() const {
    const float r = worldRadius();
    return {transform().transformPoint(center), Vec3(r, worldHalfHeight(), r)};
}

bool CharacterController::overlapsSphere(const Vec3& c, float r) const {
    if (r < 0) return false;
    // Distance from the sphere's centre to the capsule's axis segment.
    const float rad = worldRadius();
    const float halfAxis = worldHalfHeight() - rad;
    const Vec3 mid = transform().transformPoint(center);
    // The capsule stands along world Y whatever the rotation, so only the height is clamped.
    const Vec3 onAxis(mid.x, std::clamp(c.y, mid.y - halfAxis, mid.y + halfAxis), mid.z);
    const Vec3 d = c - onAxis;
    const float reach = rad + r;
    return glm::dot(d, d) <= reach * reach;
}

std::int32_t CharacterController::move(const Vec3& motion) {
    grounded_ = false;
    Transform& t = transform();
    const Vec3 start = t.position();
    Vec3 target = start + motion;
    // Level motion is included, so walking on flat ground keeps the character grounded.
    if (motion.y <= 0.0f) {
        const Vec3 midStart = t.transformPoint(center);
        const float feetStart = midStart.y - worldHalfHeight();
        const float feetEnd = feetStart + motion.y;
        const float rad = worldRadius();
        const Vec3 midEnd = midStart + motion;
        const World* w = &world();
        float bestTop = -std::numeric_limits<float>::infinity();
        for (const Collider* c : Collider::instances()) {
            if (c == this || !usable(c, w) || c->isTrigger || &c->gameObject() == &gameObject()) continue;
            const Bounds b = c->bounds();
            // The footprint (a circle at the end of the move) must lie over the collider's box.
            const Vec3 lo = b.min(), hi = b.max();
            const float dx = midEnd.x - std::clamp(midEnd.x, lo.x, hi.x);
            const float dz = midEnd.z - std::clamp(midEnd.z, lo.z, hi.z);
            if (dx * dx + dz * dz > rad * rad) continue;
            const float top = hi.y;
            // The top must lie between the feet's start and end heights, widened by skinWidth so
            // that resting contact still counts; the highest one wins. Feet at 1 moving by -0.5
            // over a top at 0.8 end at 0.5, and are then lifted by 0.3 to stand on it.
            if (top <= feetStart + skinWidth && top >= feetEnd - skinWidth && top > bestTop) bestTop = top;
        }
        if (bestTop > -std::numeric_limits<float>::infinity()) {
            target.y += bestTop - feetEnd;
            grounded_ = true;
        }
    }
    t.setPosition(target);
    return grounded_ ? CollisionBelow : CollisionNone;
}

// ---- queries ----

PhysicsSettings& physicsSettings(World& world) { return world.service<PhysicsSettings>(); }

int overlapSphere(World& world, const Vec3& center, float radius, std::int32_t layerMask, std::vector<Collider*>& out) {
    out.clear();
    if (layerMask == 0 || radius < 0) return 0;
    const bool triggers = physicsSettings(world).queriesHitTriggers;
    const auto mask = static_cast<std::uint32_t>(layerMask);
    for (Collider* c : Collider::instances()) {
        // Cheap tests first: layer and trigger, then world and state, then the shape.
        if (!c || (c->isTrigger && !triggers)) continue;
        const int layer = c->gameObject().layer();
        // Layers outside 0 to 31 have no bit in the mask, and shifting by them would be undefined.
        if (layer < 0 || layer >= 32 || (mask & (std::uint32_t{1} << layer)) == 0) continue;
        if (!usable(c, &world)) continue;
        if (c->overlapsSphere(center, radius)) out.push_back(c);
    }
    return static_cast<int>(out.size());
}

}  // namespace engine
