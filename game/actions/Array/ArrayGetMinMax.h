#pragma once
// Finds the largest and the smallest element of an array variable, each with its index. Elements of
// any supported kind are compared by one number: vectors by squared length, rects by area, scene
// objects by the volume of their mesh renderer's bounds, strings by the number they spell.
#include <array>
#include <optional>

#include "fsm/StateAction.h"
#include "fsm/ValueHelpers.h"

namespace game {

class ArrayGetMinMax : public fsm::StateAction {
public:
    FSM_TYPE(ArrayGetMinMax)

    static const std::array<fsm::VarKind, 7> supportedTypes;

    fsm::ArrayVar array;
    fsm::AnyVar maximumValue;
    fsm::IntVar maximumValueIndex;
    fsm::AnyVar minimumValue;
    fsm::IntVar minimumValueIndex;
    bool everyFrame = false;
    fsm::EventRef indexOutOfRange;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;
    std::string errorCheck() override;

    void DoGetMinMax();
    void DoFindMinimumValue();

    // The comparison key of a value read as `kind`; nothing when the value has none (it does not
    // fit the kind, a text that spells no number, a key that is not a number).
    static std::optional<float> keyOf(const fsm::Value& v, fsm::VarKind kind);

private:
    void run();
    // Index of the winning element (first of equal keys), or -1 when no element has a key.
    int search(fsm::VarKind kind, bool largest) const;
};

}  // namespace game
