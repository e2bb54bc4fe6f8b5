#pragma once
// Moves its object once along a QuadraticCurve from A to B, at `speed` curve parameter per second
// of smoothed game time. The scene starts the routine MovePlatform by name; StopCoroutine stops it.
// Completion shows only in isDone.
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "fsm/Fields.h"
#include "fsm/Registry.h"
#include "game/scripts/QuadraticCurve.h"

namespace game {

class SpringPlatform : public engine::Component {
public:
    static constexpr const char* kTypeName = "SpringPlatform";
    const char* typeName() const override { return kTypeName; }

    engine::Ref<QuadraticCurve> curve;        // the path
    float speed = 0;                          // curve parameter per second
    engine::Ref<engine::SceneObject> target;  // scene data; not read here
    bool isDone = false;                      // set when a motion completes or is stopped

    // Ends the motion: isDone true, parameter back to 0, every routine of this component stopped.
    void StopCoroutine();

    void describe(fsm::FieldVisitor& v);
    static void operations(fsm::Operations<SpringPlatform>& ops);

    // The curve parameter reached so far, for the player's report and tests.
    float reachedSampleTime() const { return sampleTime; }

private:
    // Started by name; a new routine that has not run yet.
    engine::Routine MovePlatform();

    // Kept between starts; reset only at completion or by StopCoroutine.
    float sampleTime = 0;
};

}  // namespace game
