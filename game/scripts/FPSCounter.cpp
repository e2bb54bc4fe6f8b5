/*
 * Smooths the unscaled frame time on each update, then formats its inverse into a member buffer
 * that onGUI draws and reportState reads back.
 */
#include "game/scripts/FPSCounter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/Gui.h"
#include "engine/World.h"

namespace game {

// The average climbs from 0, so early rates read high: steady 0.02 s frames give 0.002 first,
// shown as 500, before settling towards 50.
void FPSCounter::update() { deltaTime += (world().time().unscaledDeltaTime() - deltaTime) * 0.1f; }

int FPSCounter::framesPerSecond() const {
    // Written as a negation so that NaN also returns 0.
    if (!(deltaTime > 0)) return 0;
    const float fps = std::nearbyint(1.0f / deltaTime);  // the default rounding: halves to even
    // A time so small that the rate leaves the int range shows the largest int.
    if (!(fps < 2147483648.0f)) return std::numeric_limits<int>::max();
    return static_cast<int>(fps);
}

void FPSCounter::onGUI() {
    if (!(deltaTime > 0)) return;
    char* out = text_.data();
    constexpr std::string_view kPrefix = "FPS: ";
    char* digits = std::copy(kPrefix.begin(), kPrefix.end(), out);
    // Leaves one byte for the terminator; the prefix and at most ten digits need 15 of the 24.
    const auto end = std::to_chars(digits, out + text_.size() - 1, framesPerSecond()).ptr;
    *end = '\0';

    engine::GUIStyle style;
    style.alignment = engine::TextAnchor::LowerLeft;
    style.fontSize = 24;
    style.normal.textColor = engine::Color{1, 1, 1, 1};
    const float height = static_cast<float>(world().screen().height());
    engine::gui(world()).label(engine::Rect{10, height - 30, 100, 20}, std::string_view(out, end - out), style);
}

void FPSCounter::reportState(engine::StateWriter& out) const {
    out.value("deltaTime", deltaTime);
    if (text_[0]) out.value("label", std::string_view(text_.data()));
}

}  // namespace game
