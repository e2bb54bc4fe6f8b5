/*
 * Keeps a list of option texts and the index of the selected one, held within the list. Of the
 * ways to change the index, only setValue() calls the listeners, and only if the clamped index
 * differs.
 */
#include "engine/Dropdown.h"

#include <algorithm>

namespace engine {

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    options_.insert(options_.end(), texts.begin(), texts.end());
}

void Dropdown::clearOptions() {
    options_.clear();
    value_ = 0;
}

std::int32_t Dropdown::clamp(std::int32_t index) const {
    // An empty list would give std::clamp an upper bound of -1, below the lower one, which is
    // undefined.
    if (options_.empty()) return 0;
    return std::clamp<std::int32_t>(index, 0, static_cast<std::int32_t>(options_.size()) - 1);
}

void Dropdown::setValueWithoutNotify(std::int32_t index) { value_ = clamp(index); }

void Dropdown::setValue(std::int32_t index) {
    const std::int32_t next = clamp(index);
    if (next == value_) return;
    value_ = next;
    // A copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) fn(value_);
}

int Dropdown::onValueChanged(Listener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    return nextListener_++;
}

void Dropdown::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace engine
