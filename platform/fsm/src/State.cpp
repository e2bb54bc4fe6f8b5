#include "fsm/State.h"

namespace fsm {

StateAction& State::addAction(ActionPtr action) {
    actions_.push_back(std::move(action));
    return *actions_.back();
}

}  // namespace fsm
