#include "game/scripts/ResolutionOptimizer.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "engine/Observe.h"
#include "engine/World.h"

namespace game {

namespace {
// Nearest integer, halves to the even neighbour (540.5 gives 540). Values that no resolution can
// have come back as nothing.
bool toPixels(float v, std::int32_t& out) {
    if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) return false;
    const float r = std::nearbyint(v);  // the default rounding mode rounds half to even
    out = static_cast<std::int32_t>(r);
    return true;
}

std::string number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

void ResolutionOptimizer::describe(fsm::FieldVisitor& v) { v.field("value", &value); }

void ResolutionOptimizer::operations(fsm::Operations<ResolutionOptimizer>& ops) {
    ops.add("OptimizeResolution", &ResolutionOptimizer::OptimizeResolution);
}

void ResolutionOptimizer::awake() {
    originalWidth = world().screen().displayWidth;
    originalHeight = world().screen().displayHeight;
}

void ResolutionOptimizer::OptimizeResolution() {
    engine::Screen& screen = world().screen();
    if (!screen.isMobilePlatform()) return;
    const float w = value * static_cast<float>(originalWidth);
    const float h = value * static_cast<float>(originalHeight);
    std::int32_t width = 0, height = 0;
    const bool fits = toPixels(w, width) && toPixels(h, height);
    if (!fits || width < 1 || height < 1) {
        // A screen needs at least one pixel each way; the resolution stays as it is.
        world().log().warning("ResolutionOptimizer on \"" + gameObject().path() + "\": factor " + number(value) +
                              " gives " + number(w) + " x " + number(h) + " from " + std::to_string(originalWidth) +
                              " x " + std::to_string(originalHeight) + "; resolution left at " +
                              std::to_string(screen.width()) + " x " + std::to_string(screen.height()));
        return;
    }
    screen.setResolution(width, height, screen.fullScreen());
}

void ResolutionOptimizer::reportState(engine::StateWriter& out) const {
    out.value("originalWidth", originalWidth);
    out.value("originalHeight", originalHeight);
}

}  // namespace game
