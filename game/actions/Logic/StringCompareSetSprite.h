#pragma once
// Writes the sprite paired with the text that equals a string variable.
#include <vector>

#include "fsm/StateAction.h"

namespace game {

class StringCompareSetSprite : public fsm::StateAction {
public:
    FSM_TYPE(StringCompareSetSprite)

    fsm::StringVar stringVariable;
    std::vector<fsm::StringVar> compareTo;
    std::vector<fsm::AssetVar> setSpriteValue;
    fsm::AssetVar Result;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;

    void DoStringSwitch();
};

}  // namespace game
