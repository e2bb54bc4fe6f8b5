#pragma once
// Every type of the game, registered once for the tests that only read the registry.
#include "fsm/Registry.h"
#include "game/GameTypes.h"

namespace testing_support {

inline const fsm::TypeRegistry& gameRegistry() {
    static const fsm::TypeRegistry registry = [] {
        fsm::TypeRegistry r;
        game::registerGameTypes(r);
        return r;
    }();
    return registry;
}

}  // namespace testing_support
