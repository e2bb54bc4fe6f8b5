#include "game/actions/Input/GetAxisVectorAdvancedIfBool.h"

namespace game {

void GetAxisVectorAdvancedIfBool::describe(fsm::FieldVisitor& v) {
    GetAxisVectorAdvanced::describe(v);
    v.field("IfBool", &IfBool);
}

void GetAxisVectorAdvancedIfBool::update() { run(&IfBool); }

}  // namespace game
