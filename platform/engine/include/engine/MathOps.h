#pragma once
// Rotation and smoothing operations on top of the conventions of Math.h (left-handed axes,
// +X right, +Y up, +Z forward; angles in degrees).
#include <limits>

#include "engine/Math.h"

namespace engine {

// The rotation whose forward axis (+Z) points along `forward` and whose up axis (+Y) lies in the
// plane of `forward` and `up`.
// - A zero (or near-zero) `forward` gives the identity.
// - A `forward` parallel to `up` (or a zero `up`) has no such plane: the result is then the shortest
//   turn from +Z onto `forward`; for `forward` along -Z that is a half turn about +Y.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0.0f, 1.0f, 0.0f));

// The shortest-path spherical interpolation from `a` (t = 0) to `b` (t = 1); t is limited to 0..1.
// The result is normalised.
Quat slerp(const Quat& a, const Quat& b, float t);

// The unsigned angle in degrees between two vectors; 0 when either is (near) zero.
float angle(const Vec3& from, const Vec3& to);

// One critically damped smoothing step of `current` towards `target`.
// `velocity` is carried in and out; `smoothTime` is roughly the time to reach the target (at least
// 0.0001 s); the rate of change is limited to `maxSpeed` per second (a negative limit counts as 0).
// The result never passes the target: when the step would overshoot, it stops at the target with
// zero velocity. With a `deltaTime` of 0 or less nothing moves and `velocity` is left unchanged.
float smoothDamp(float current, float target, float& velocity, float smoothTime,
                 float maxSpeed = std::numeric_limits<float>::infinity(), float deltaTime = 0.02f);

}  // namespace engine
