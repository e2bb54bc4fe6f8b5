/*
 * Each update damps the two axes separately from current towards target, writes the result back
 * into current and then checks for arrival. Because current is both input and output, the next
 * step starts from whatever the variable holds by then, including changes made elsewhere. The
 * velocities live in the action between updates; currentVelocity only receives a copy.
 */
#include "game/actions/Vector2/Vector2SmoothDamp.h"

#include <cmath>
#include <limits>

#include "engine/MathOps.h"

namespace game {

namespace {
constexpr float kArrivalTolerance = 0.01f;
}

void Vector2SmoothDamp::describe(fsm::FieldVisitor& v) {
    v.field("current", &current, fsm::requiredVariable());
    v.field("target", &target, fsm::required());
    v.field("currentVelocity", &currentVelocity, fsm::variableOnly());
    v.field("smoothTime", &smoothTime);
    v.field("maxSpeed", &maxSpeed);
    v.field("done", &done, {.section = "Result"});
    v.field("isDone", &isDone);
}

void Vector2SmoothDamp::reset() {
    current = {};
    target = fsm::Vector2Var(engine::Vec2(1.0f, 1.0f));
    currentVelocity = {};
    smoothTime = fsm::FloatVar(1.0f);
    maxSpeed = fsm::FloatVar::none();
    done = {};
    isDone = {};
}

// Only the arrival flag is cleared: the carried velocities continue from the previous visit.
void Vector2SmoothDamp::enter() { _isDone = false; }

void Vector2SmoothDamp::update() { DoVector2Damp(); }

bool Vector2SmoothDamp::IsApproximately(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

void Vector2SmoothDamp::DoVector2Damp() {
    const engine::Vec2 from = current.value();
    const engine::Vec2 to = target.value();
    // The limit goes to each axis on its own, so it does not bound the length of the combined
    // velocity. None means no limit.
    const float limit = maxSpeed.isNone() ? std::numeric_limits<float>::infinity() : maxSpeed.value();
    const float time = smoothTime.value();
    const float dt = world().time().deltaTime();
    _cache.x = engine::smoothDamp(from.x, to.x, _velocity_x, time, limit, dt);
    _cache.y = engine::smoothDamp(from.y, to.y, _velocity_y, time, limit, dt);
    current.setValue(_cache);

    if (!currentVelocity.isNone()) {
        _velocity_cache = engine::Vec2(_velocity_x, _velocity_y);
        currentVelocity.setValue(_velocity_cache);
    }

    // With no event and no variable to report to, the arrival test is skipped.
    if (done.empty() && isDone.isNone()) return;
    const engine::Vec2 now = current.value();
    const engine::Vec2 goal = target.value();
    const bool arrived =
        IsApproximately(now.x, goal.x, kArrivalTolerance) && IsApproximately(now.y, goal.y, kArrivalTolerance);
    // Arrival is reported on the change only, and leaving the tolerance arms it again. Both axes
    // must be closer than 0.01: a gap of (0.005, 0.005) counts, (0.005, 0.02) does not. The flags
    // are set before the event goes out, so whatever reacts to it can already read isDone as true.
    if (arrived && !_isDone) {
        _isDone = true;
        isDone.setValue(true);
        sendEvent(done);
    } else if (!arrived && _isDone) {
        _isDone = false;
        isDone.setValue(false);
    }
}

}  // namespace game
