/*
 * Registers the actions that send events to state machines or change their variables, all under
 * the category "StateMachine".
 */
#include "game/GameTypes.h"
#include "game/actions/StateMachine/AddToFsmIntIfBool.h"
#include "game/actions/StateMachine/SendEventByNameIfBool.h"
#include "game/actions/StateMachine/SendEvents.h"
#include "game/actions/StateMachine/SetFsmBoolWithDelay.h"

namespace game {

void registerStateMachineTypes(fsm::TypeRegistry& r) {
    r.action<SendEvents>("StateMachine");
    r.action<SendEventByNameIfBool>("StateMachine");
    r.action<SetFsmBoolWithDelay>("StateMachine");
    r.action<AddToFsmIntIfBool>("StateMachine");
}

}  // namespace game
