#include "engine/FloatFunctions.h"

#include <sleef.h>

#ifdef __FAST_MATH__
#error "fast-math changes results from one compiler and target to the next: build without it"
#endif

namespace engine::portable {

// The "cinz" forms are SLEEF's deterministic ones ("purec": the scalar C code, the same on every
// target; "u10": within 1.0 ulp).
float sin(float radians) { return Sleef_cinz_sinf1_u10purec(radians); }
float cos(float radians) { return Sleef_cinz_cosf1_u10purec(radians); }
float tan(float radians) { return Sleef_cinz_tanf1_u10purec(radians); }
float asin(float x) { return Sleef_cinz_asinf1_u10purec(x); }
float acos(float x) { return Sleef_cinz_acosf1_u10purec(x); }
float atan2(float y, float x) { return Sleef_cinz_atan2f1_u10purec(y, x); }

float multiplyAdd(float a, float b, float c) { return a * b + c; }
bool isNan(float x) { return x != x; }

}  // namespace engine::portable
