#pragma once
// The compare-and-write step shared by the string switch actions.
#include <string>
#include <vector>

#include "fsm/Holders.h"

namespace game::detail {

// Writes the value paired with each entry of `compareTo` that equals `text` (the last one decides);
// a position without a paired value writes nothing. Returns whether any entry matched.
template <class Holder>
bool stringSwitch(const fsm::StringVar& text, const std::vector<fsm::StringVar>& compareTo,
                  const std::vector<Holder>& values, Holder& result) {
    if (text.isNone()) return false;
    bool matched = false;
    for (std::size_t i = 0; i < compareTo.size(); ++i) {
        if (text.value() != compareTo[i].value()) continue;
        if (i < values.size()) result.setValue(values[i].value());
        matched = true;
    }
    return matched;
}

}  // namespace game::detail
