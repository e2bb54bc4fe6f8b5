/*
 * Keeps two registries keyed by id: sinks that are called at once for each noted effect, and named
 * reporters that a caller walks when it wants them. Removing an unknown id does nothing.
 */
#include "engine/Observe.h"

#include <algorithm>

namespace engine {

// A sink must not add or remove sinks while it is being called, as that would disturb this loop.
void Effects::note(std::string_view source, std::string_view text) const {
    const Effect e{source, text};
    for (const auto& [id, sink] : sinks_) sink(e);
}

int Effects::addSink(Sink sink) {
    sinks_.emplace_back(nextSink_, std::move(sink));
    return nextSink_++;
}

void Effects::removeSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

int StateReporters::add(std::string section, Reporter reporter) {
    entries_.push_back({nextId_, std::move(section), std::move(reporter)});
    return nextId_++;
}

void StateReporters::remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void StateReporters::writeAll(const std::function<void(const std::string&, const Reporter&)>& fn) const {
    for (const Entry& e : entries_) fn(e.section, e.reporter);
}

}  // namespace engine
