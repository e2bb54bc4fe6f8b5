#pragma once
// The transcendental functions the game's results depend on, with the same bits on every platform
// (docs/portability.md). The C library's own differ: glibc's tanf, asinf, acosf and atan2f give
// other last bits on x86-64 and arm64, and Android's bionic is a third implementation. These come
// from SLEEF's deterministic scalar forms (pure C, no fused multiply-add, at most 1 ulp from the
// true value), which that library documents as bitwise the same across platforms.
//
// Engine and game code calls these, never std::sin and the like, nor glm's functions built on them.
namespace engine::portable {

float sin(float radians);
float cos(float radians);
float tan(float radians);
float asin(float x);
float acos(float x);
float atan2(float y, float x);

// a * b + c exactly as the project's compile flags leave it: two roundings unless the compiler
// contracts it into one fused multiply-add. The build forbids contraction; a test holds it to that.
float multiplyAdd(float a, float b, float c);
// true for NaN even where fast-math would let the compiler assume there is none.
bool isNan(float x);

}  // namespace engine::portable
