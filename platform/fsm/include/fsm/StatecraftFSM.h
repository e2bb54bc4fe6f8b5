#pragma once
// The host component: carries one state machine on a scene object and steps it with the frame.
#include <memory>

#include "engine/SceneObject.h"
#include "fsm/StateMachine.h"

namespace fsm {

class StatecraftFSM final : public engine::Component {
public:
    static constexpr const char* kTypeName = "StatecraftFSM";
    const char* typeName() const override { return kTypeName; }

    explicit StatecraftFSM(engine::World& world, std::string machineName = "FSM");
    // With the machine's name interned already (a copy's).
    StatecraftFSM(engine::World& world, NameId machineName);
    ~StatecraftFSM() override;

    StateMachine& machine() { return machine_; }
    const StateMachine& machine() const { return machine_; }

    // Initialises the machine now (otherwise done when the component wakes).
    void initialize();

    void awake() override;
    void start() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;
    void onDestroy() override;

    // Takes part in fixed and late update only while the machine handles them.
    void refreshFramePhases();

private:
    StateMachine machine_;  // in the component: the frame reaches it without another hop
};

}  // namespace fsm
