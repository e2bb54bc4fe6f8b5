#include "fsm/State.h"

namespace fsm {

StateAction& State::addAction(std::unique_ptr<StateAction> action) {
    actions_.push_back(std::move(action));
    return *actions_.back();
}

}  // namespace fsm
