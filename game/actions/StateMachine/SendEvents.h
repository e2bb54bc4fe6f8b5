#pragma once
// Sends one event to a destination of one kind: the own machine, machines on listed objects, listed
// host components, every machine, the host machine or a named sub-machine; at once or delayed.
#include <string>
#include <vector>

#include "fsm/EventTarget.h"
#include "game/actions/internal/FsmStateActionAdvanced.h"

namespace fsm {
class StatecraftFSM;
}

namespace game {

// The send actions deliver at once when their delay is below this many seconds.
inline constexpr float kSendAtOnceBelow = 0.001f;

class SendEvents : public FsmStateActionAdvanced {
public:
    FSM_TYPE(SendEvents)

    fsm::EventTargetKind eventTarget{};
    std::vector<fsm::ObjectVar> gameObjects;
    std::vector<fsm::AssetVar> fsmComponents;
    fsm::BoolVar sendToChildren;
    fsm::StringVar FSMName;
    fsm::BoolVar excludeSelf;
    fsm::StringVar subFSMName;
    fsm::EventRef sendEvent;
    fsm::FloatVar delay;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void OnActionUpdate() override;
    std::string errorCheck() override { return {}; }

    // One pass of sending; every problem is logged and ends the pass.
    void DoSendEvents();
    // Delivers the event to the component's machine, at once or after `delay`.
    void Send(fsm::StatecraftFSM* component, const fsm::EventRef& event);
    // Object("Machine")>"State">"SendEvents": where the messages come from.
    std::string LogPath() const;

private:
    // What Send does, for a machine reached without a component of its own (host or sub-machine).
    void sendTo(fsm::StateMachine& target, const fsm::EventRef& event);
    void fail(const std::string& text);
};

}  // namespace game
