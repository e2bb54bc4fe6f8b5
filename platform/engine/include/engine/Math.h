#pragma once
// Vectors, quaternions and the engine's shared numeric conventions.
//
// Axes are left-handed: +X right, +Y up, +Z forward. Euler angles are in degrees and are applied
// about Z, then X, then Y (so the rotation is Ry * Rx * Rz).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/FloatFunctions.h"

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // w, x, y, z internally; construct with Quat(w, x, y, z)

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr float kRad2Deg = 57.29578f;
inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kNormalizeEpsilon = 0.00001f;

// Divides by the length above kNormalizeEpsilon, else the zero vector.
inline Vec3 normalize(const Vec3& v) {
    const float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : Vec3(0.0f);
}
inline Vec2 normalize(const Vec2& v) {
    const float len = glm::length(v);
    return len > kNormalizeEpsilon ? v / len : Vec2(0.0f);
}

inline Quat identityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// A turn of `radians` about the unit vector `axis` (glm::angleAxis with the portable sine and cosine).
inline Quat axisTurn(float radians, const Vec3& axis) {
    const float s = portable::sin(radians * 0.5f);
    return Quat(portable::cos(radians * 0.5f), axis.x * s, axis.y * s, axis.z * s);
}

// Rotation from Euler angles in degrees, applied Z, then X, then Y.
inline Quat quatFromEuler(const Vec3& deg) {
    const Quat qx = axisTurn(deg.x * kDeg2Rad, Vec3(1, 0, 0));
    const Quat qy = axisTurn(deg.y * kDeg2Rad, Vec3(0, 1, 0));
    const Quat qz = axisTurn(deg.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

// Euler angles in degrees (each in [0, 360)) of a rotation, inverse of quatFromEuler.
inline Vec3 eulerFromQuat(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; with R = Ry*Rx*Rz, R[1][2] (row 1, col 2) = -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.9999999f) {
        x = portable::asin(glm::clamp(sx, -1.0f, 1.0f));
        y = portable::atan2(m[2][0], m[2][2]);
        z = portable::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: put everything into y
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = portable::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float rad) {
        float d = rad * kRad2Deg;
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return Vec3(wrap(x), wrap(y), wrap(z));
}

}  // namespace engine
