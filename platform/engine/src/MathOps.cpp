#include "engine/MathOps.h"

#include <algorithm>
#include <cmath>

#include "engine/FloatFunctions.h"

namespace engine {

namespace {
// Shortest turn taking the unit vector `from` onto the unit vector `to`.
Quat fromToRotation(const Vec3& from, const Vec3& to) {
    const float d = glm::dot(from, to);
    if (d >= 1.0f - 1e-6f) return identityQuat();
    if (d <= -1.0f + 1e-6f) {
        // Opposite: a half turn about any axis perpendicular to `from`; +Y unless `from` is along it.
        Vec3 axis = std::fabs(from.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        axis = glm::normalize(axis - glm::dot(axis, from) * from);
        return Quat(0.0f, axis.x, axis.y, axis.z);
    }
    const Vec3 c = glm::cross(from, to);
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}
}  // namespace

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float fLen = glm::length(forward);
    if (!(fLen > kNormalizeEpsilon)) return identityQuat();
    const Vec3 f = forward / fLen;
    // Right = up x forward in these axes (+Y x +Z = +X).
    const Vec3 r = glm::cross(up, f);
    const float rLen = glm::length(r);
    if (!(rLen > 1e-6f * std::max(1.0f, glm::length(up)))) return fromToRotation(Vec3(0, 0, 1), f);
    const Vec3 right = r / rLen;
    const Vec3 u = glm::cross(f, right);
    glm::mat3 m;
    m[0] = right;  // columns: the images of +X, +Y, +Z
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat slerp(const Quat& aIn, const Quat& bIn, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const Quat a = glm::normalize(aIn);
    Quat b = glm::normalize(bIn);
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.0f) {  // the other hemisphere is the shorter way round
        b = -b;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 0.9995f) {  // nearly equal: linear blend avoids dividing by a tiny sine
        return glm::normalize(a * (1.0f - t) + b * t);
    }
    const float theta = portable::acos(std::min(cosTheta, 1.0f));
    const float s = portable::sin(theta);
    const float wa = portable::sin((1.0f - t) * theta) / s;
    const float wb = portable::sin(t * theta) / s;
    return glm::normalize(a * wa + b * wb);
}

float angle(const Vec3& from, const Vec3& to) {
    const float p = glm::dot(from, from) * glm::dot(to, to);
    const float denom = std::sqrt(p);
    if (denom < 1e-15f) return 0.0f;
    const float c = std::clamp(glm::dot(from, to) / denom, -1.0f, 1.0f);
    return portable::acos(c) * kRad2Deg;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    // A close fit of exp(-omega * dt) that stays stable for large steps.
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float goal = target;
    const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
    float change = current - target;
    change = std::min(std::max(change, -maxChange), maxChange);
    const float limitedTarget = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = limitedTarget + (change + temp) * decay;
    // Never pass the goal: stop on it with no velocity left.
    if ((goal - current > 0.0f) == (output > goal)) {
        output = goal;
        velocity = 0.0f;
    }
    return output;
}

}  // namespace engine
