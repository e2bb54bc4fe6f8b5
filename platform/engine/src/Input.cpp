/*
 * Stores a smoothed and a raw reading for named axes. Setters create an axis on first use, while
 * getters never do.
 */
#include "engine/Input.h"

namespace engine {

Input::Axis* Input::find(std::string_view name) {
    for (Axis& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}
const Input::Axis* Input::find(std::string_view name) const {
    for (const Axis& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}
Input::Axis& Input::findOrAdd(std::string_view name) {
    // Looking up first keeps one entry per name, which find relies on since it stops at the first
    // match.
    if (Axis* a = find(name)) return *a;
    axes_.push_back({std::string(name), {}});
    return axes_.back();
}

float Input::getAxis(std::string_view name) const {
    const Axis* a = find(name);
    // An unknown axis reads as 0, just like one at rest.
    return a ? a->readings.smoothed : 0.0f;
}
float Input::getAxisRaw(std::string_view name) const {
    const Axis* a = find(name);
    return a ? a->readings.raw : 0.0f;
}
void Input::setAxis(std::string_view name, float smoothed, float raw) {
    Axis& a = findOrAdd(name);
    a.readings.smoothed = smoothed;
    a.readings.raw = raw;
}
// Leaves the raw reading untouched.
void Input::setAxisSmoothed(std::string_view name, float value) { findOrAdd(name).readings.smoothed = value; }
void Input::setAxisRaw(std::string_view name, float value) { findOrAdd(name).readings.raw = value; }

}  // namespace engine
