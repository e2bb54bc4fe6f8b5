#pragma once
// Debug drawing, recorded (with the current colour) for the player's picture.
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"

namespace engine {

struct DebugShape {
    enum class Kind { Line, WireSphere };
    Kind kind = Kind::Line;
    Vec3 a{0.0f};      // line start, or sphere centre
    Vec3 b{0.0f};      // line end
    float radius = 0;  // sphere
    Color color;
    long frame = 0;
};

class DebugDraw : public WorldService {
public:
    explicit DebugDraw(World& world) : world_(world) {}

    Color color{1, 1, 1, 1};  // the current colour, used by shapes that take none
    void line(const Vec3& from, const Vec3& to, const Color& c);
    void line(const Vec3& from, const Vec3& to) { line(from, to, color); }
    void wireSphere(const Vec3& center, float radius);

    const std::vector<DebugShape>& shapes() const { return shapes_; }
    void clear() { shapes_.clear(); }
    // Shapes kept at most; older ones are dropped first, so a long run stays bounded.
    static constexpr std::size_t kMaxShapes = 20000;

private:
    void push(DebugShape s);
    World& world_;
    std::vector<DebugShape> shapes_;
};

inline DebugDraw& debugDraw(World& world) { return world.service<DebugDraw>(); }

}  // namespace engine
