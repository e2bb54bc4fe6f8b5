#pragma once
// Simple physics: sphere and box colliders, a character controller, the sphere-overlap query and
// world-space bounds. Colliders are listed in creation order, so every query reports its hits in
// a stable order, one hit per collider.
#include <cstdint>
#include <vector>

#include "engine/Bounds.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace engine {

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger = false;

    // World-space axis-aligned bounds.
    virtual Bounds bounds() const = 0;
    // Whether the collider's shape meets a world-space sphere.
    virtual bool overlapsSphere(const Vec3& center, float radius) const = 0;
    // The point of the world bounds nearest to `position` (a point inside is its own nearest point).
    Vec3 closestPointOnBounds(const Vec3& position) const { return bounds().closestPoint(position); }

    // Every collider that exists (of any world), in creation order; queries filter by world.
    static const std::vector<Collider*>& instances();

private:
    static void compact();
    std::size_t place_ = 0;  // index in the list of every collider
};

class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    const char* typeName() const override { return kTypeName; }

    Vec3 center{0.0f};    // local
    float radius = 0.5f;  // local; scaled by the largest axis of the object's scale

    Vec3 worldCenter() const;
    float worldRadius() const;
    Bounds bounds() const override;
    bool overlapsSphere(const Vec3& c, float r) const override;
};

class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    const char* typeName() const override { return kTypeName; }

    Vec3 center{0.0f};  // local
    Vec3 size{1.0f};    // local

    Bounds bounds() const override;
    bool overlapsSphere(const Vec3& c, float r) const override;
};

enum CollisionFlags : std::int32_t { CollisionNone = 0, CollisionSides = 1, CollisionAbove = 2, CollisionBelow = 4 };

// An upright capsule moved by move(); a move that meets a collider below it lands on its top and
// sets the grounded flag.
class CharacterController : public Collider {
public:
    static constexpr const char* kTypeName = "CharacterController";
    const char* typeName() const override { return kTypeName; }

    Vec3 center{0.0f};  // local centre of the capsule
    float radius = 0.5f;
    float height = 2.0f;
    float skinWidth = 0.08f;  // contact tolerance

    // Moves by `motion` (world units). Moving down (or not vertically) onto the top of a solid
    // collider under the capsule stops on it; the grounded flag tells whether that happened.
    std::int32_t move(const Vec3& motion);
    // Whether the last move touched the ground.
    bool isGrounded() const { return grounded_; }

    Bounds bounds() const override;
    bool overlapsSphere(const Vec3& c, float r) const override;

    // Callable by name from scenes (the registry picks this up).
    template <class Ops>
    static void operations(Ops& ops) {
        ops.add("Move", &CharacterController::moveBy);
    }
    void moveBy(Vec3 motion) { move(motion); }

private:
    float worldRadius() const;
    float worldHalfHeight() const;  // at least the radius
    bool grounded_ = false;
};

// Per-world physics settings.
class PhysicsSettings : public WorldService {
public:
    explicit PhysicsSettings(World& /*world*/) {}
    // Whether queries report trigger colliders.
    bool queriesHitTriggers = true;
};

PhysicsSettings& physicsSettings(World& world);

// Colliders of `world` that meet the sphere, on a layer of `layerMask`, enabled and on active objects,
// one entry per collider in creation order, into `out` (cleared first; its capacity is reused).
// Trigger colliders are reported when the world's queriesHitTriggers is set. Returns the count.
int overlapSphere(World& world, const Vec3& center, float radius, std::int32_t layerMask, std::vector<Collider*>& out);

}  // namespace engine
