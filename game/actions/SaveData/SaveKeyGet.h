#pragma once
// Reads a key of the save cache into a machine variable. A key that is missing, or whose type does
// not fit the variable (an int fits a float), leaves the variable as it was and sends notFoundEvent;
// otherwise foundEvent. Always once.
#include "fsm/StateAction.h"

namespace game {

class SaveKeyGet : public fsm::StateAction {
public:
    FSM_TYPE(SaveKeyGet)

    fsm::StringVar key;
    fsm::AnyVar storeValue;
    fsm::EventRef foundEvent;
    fsm::EventRef notFoundEvent;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    std::string errorCheck() override;
};

}  // namespace game
