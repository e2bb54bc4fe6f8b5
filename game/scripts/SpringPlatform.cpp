#include "game/scripts/SpringPlatform.h"

#include "engine/World.h"

namespace game {

void SpringPlatform::describe(fsm::FieldVisitor& v) {
    v.field("curve", fsm::componentRef(curve));
    v.field("speed", &speed);
    v.field("target", &target);
    v.field("isDone", &isDone);
}

void SpringPlatform::operations(fsm::Operations<SpringPlatform>& ops) {
    ops.add("MovePlatform", &SpringPlatform::MovePlatform).add("StopCoroutine", &SpringPlatform::StopCoroutine);
}

void SpringPlatform::StopCoroutine() {
    isDone = true;
    sampleTime = 0;
    stopAllRoutines();
}

engine::Routine SpringPlatform::MovePlatform() {
    for (;;) {
        // Checked every step: the curve may also go away during a motion.
        QuadraticCurve* path = curve.get();
        if (!path) {
            world().log().warning("SpringPlatform on \"" + gameObject().path() + "\" has no curve; it does not move");
            co_return;
        }
        // Completion is tested before the advance: the step that reaches 1 puts the platform on B,
        // the next one ends the motion.
        if (sampleTime >= 1.0f) {
            isDone = true;
            sampleTime = 0;
            stopAllRoutines();  // this routine too; it ends here
            co_return;
        }
        sampleTime += world().time().smoothDeltaTime() * speed;
        transform().setPosition(path->evaluate(sampleTime));
        co_await engine::nextFrame();
    }
}

}  // namespace game
