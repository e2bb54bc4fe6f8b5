/*
 * Builds a translation from the vector and axis fields and applies it to the resolved object's
 * transform. Entering the state resolves the object, moves it once and finishes unless everyFrame
 * is set. While the action goes on, the base class calls OnActionUpdate in the chosen phase, which
 * repeats the same step.
 */
#include "game/actions/Transform/TranslateAdvanced.h"

#include "engine/World.h"
#include "game/actions/Transform/SpaceInfo.h"

namespace game {

void TranslateAdvanced::describe(fsm::FieldVisitor& v) {
    FsmStateActionAdvanced::describe(v);
    v.field("gameObject", &gameObject, fsm::required());
    v.field("vector", &vector, fsm::variableOnly());
    v.field("vector2", &vector2, fsm::variableOnly());
    v.field("x", &x);
    v.field("y", &y);
    v.field("z", &z);
    v.field("space", fsm::enumField(space, kSpaceInfo));
    v.field("perSecond", &perSecond);
    v.field("realtime", &realtime);
}

// realtime is left as it is.
void TranslateAdvanced::reset() {
    FsmStateActionAdvanced::reset();
    gameObject = {};
    vector = {};
    vector2 = fsm::Vector2Var::none();
    x = fsm::FloatVar::none();
    y = fsm::FloatVar::none();
    z = fsm::FloatVar::none();
    space = engine::Space::Self;
    perSecond = true;
}

void TranslateAdvanced::enter() {
    // An object that resolves to nothing keeps the transform of an earlier visit.
    if (engine::SceneObject* o = resolveOwnerTarget(gameObject)) _transform = o;
    DoTranslate();
    if (!everyFrame) finish();
}

void TranslateAdvanced::OnActionUpdate() { DoTranslate(); }

void TranslateAdvanced::DoTranslate() {
    engine::SceneObject* o = _transform.get();
    if (!o) return;
    // Later fields override earlier ones axis by axis: vector (1, 2, 3) with vector2 (5, 6) and z
    // 9 gives (5, 6, 9) when x and y are none.
    engine::Vec3 t = vector.isNone() ? engine::Vec3(x.value(), y.value(), z.value()) : vector.value();
    if (!vector2.isNone()) {
        t.x = vector2.value().x;
        t.y = vector2.value().y;
    }
    if (!x.isNone()) t.x = x.value();
    if (!y.isNone()) t.y = y.value();
    if (!z.isNone()) t.z = z.value();
    // The move made on entry is scaled too: 2 units at a frame time of 0.5 move the object 1 unit.
    // Without perSecond, realtime has no effect.
    if (perSecond) t *= realtime ? world().time().unscaledDeltaTime() : world().time().deltaTime();
    o->transform().translate(t, space);
}

}  // namespace game
