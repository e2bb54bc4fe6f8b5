/*
 * Turns each spin request into a routine that rotates the object a little every frame. The curve
 * is checked before a routine starts and again on every frame, since it can vanish while the
 * routine is suspended.
 */
#include "game/scripts/WheelSpinner.h"

#include "engine/World.h"

namespace game {

void WheelSpinner::describe(fsm::FieldVisitor& v) {
    v.field("initialRotationSpeed", &initialRotationSpeed);
    v.field("rotationDuration", &rotationDuration);
    v.field("rotationCurve", fsm::assetRef(rotationCurve, "AnimationCurve"));
}

void WheelSpinner::operations(fsm::Operations<WheelSpinner>& ops) { ops.add("Spin", &WheelSpinner::Spin); }

void WheelSpinner::warnNoCurve() {
    world().log().warning("WheelSpinner on \"" + gameObject().path() + "\" has no rotationCurve; it does not spin");
}

void WheelSpinner::Spin() {
    if (!rotationCurve) {
        warnNoCurve();
        return;
    }
    startRoutine(SpinWheel());
}

engine::Routine WheelSpinner::SpinWheel() {
    float elapsed = 0;
    for (;;) {
        // Tested before the division below, so a zero or negative duration ends the spin without
        // turning or dividing by zero.
        if (elapsed >= rotationDuration) co_return;
        const engine::AnimationCurve* shape = rotationCurve.get();
        if (!shape) {  // removed during the spin
            warnNoCurve();
            co_return;
        }
        const float dt = world().time().deltaTime();
        const float f = shape->evaluate(elapsed / rotationDuration);
        // Degrees for this frame: 720 at a curve factor of 0.5 over 0.02 s gives 7.2.
        const float step = initialRotationSpeed * f * dt;
        transform().rotate(engine::Vec3(0.0f, 0.0f, step), engine::Space::Self);
        elapsed += dt;
        co_await engine::nextFrame();
    }
}

}  // namespace game
