/*
 * Pairs the events that machines handle with those the scene sends, and looks up assets by name.
 * Handled events are merely collected while machines are read, so report gives a true answer once
 * the senders have been read too.
 */
#include "scene/load/LoadContext.h"

namespace scene {

void EventUse::handled(const Cursor& at, const std::string& event, const std::string& machineLabel) {
    Handled h{event, machineLabel, at.path()};
    at.position(h.line, h.column, true);
    handled_.push_back(std::move(h));
}

void EventUse::report(Diagnostics& diag, const fsm::TypeRegistry& registry) const {
    for (const Handled& h : handled_) {
        if (sent_.count(h.event) || registry.sentByCode(h.event)) continue;
        diag.warningAt(
            h.line, h.column, h.path,
            "machine " + quote(h.machine) + " handles the event " + quote(h.event) +
                ", but nothing in the scene sends it (no action field, script step or other machine names it)");
    }
}

std::vector<std::string> AssetTable::names() const {
    std::vector<std::string> out;
    for (const auto& a : owned) out.push_back(a->name());
    return out;
}

// The pointer leads into `machines`, so a caller can work out the definition's place from it; it
// goes stale when that vector grows.
const std::size_t* AssetTable::machine(const std::string& name) const {
    for (std::size_t i = 0; i < machineNames.size(); ++i)
        if (machineNames[i] == name) return &machines[i];
    return nullptr;
}

}  // namespace scene
