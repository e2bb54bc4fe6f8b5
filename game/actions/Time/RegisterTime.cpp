/*
 * Registers the countdown and date-span actions with the given type registry under the name
 * "Time".
 */
#include "game/GameTypes.h"
#include "game/actions/Time/CountdownTimer.h"
#include "game/actions/Time/GetTimeSpanBetweenDates.h"

namespace game {

void registerTimeTypes(fsm::TypeRegistry& r) {
    r.action<CountdownTimer>("Time");
    r.action<GetTimeSpanBetweenDates>("Time");
}

}  // namespace game
