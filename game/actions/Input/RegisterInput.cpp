/*
 * Adds the four input actions to the type registry under "Input"; a new action of this group needs
 * its own line here to be registered with them.
 */
#include "game/GameTypes.h"
#include "game/actions/Input/GetAxisAdvanced.h"
#include "game/actions/Input/GetAxisVectorAdvanced.h"
#include "game/actions/Input/GetAxisVectorAdvancedIfBool.h"
#include "game/actions/Input/GetAxisVectorExtended.h"

namespace game {

void registerInputTypes(fsm::TypeRegistry& r) {
    r.action<GetAxisVectorAdvanced>("Input");
    r.action<GetAxisVectorAdvancedIfBool>("Input");
    r.action<GetAxisVectorExtended>("Input");
    r.action<GetAxisAdvanced>("Input");
}

}  // namespace game
