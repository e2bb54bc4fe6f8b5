#pragma once
// Sets a bool variable of a machine on some object after a delay of scaled game time. Leaving the
// state before then stops the wait and leaves the variable as it was.
#include <string>

#include "engine/Routine.h"
#include "fsm/StateAction.h"

namespace fsm {
class StatecraftFSM;
}

namespace game {

class SetFsmBoolWithDelay : public fsm::StateAction {
public:
    FSM_TYPE(SetFsmBoolWithDelay)

    fsm::OwnerTarget gameObject;
    fsm::StringVar fsmName;
    fsm::StringVar variableName;
    fsm::BoolVar setValue;
    fsm::FloatVar delay;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void exit() override;

    // Waits `delay` seconds of scaled game time, then sets the variable once.
    engine::Routine SetParameter(float delay);
    void DoSetFsmBool();

private:
    engine::RoutineId routine_;
    engine::Ref<engine::SceneObject> goLastFrame;
    std::string fsmNameLastFrame;
    engine::Ref<fsm::StatecraftFSM> fsm;
};

}  // namespace game
