#include "engine/Log.h"

#include <algorithm>

namespace engine {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    entries_.push_back({frame_, level, std::string(text)});
    const LogEntry& e = entries_.back();
    for (auto& [id, sink] : sinks_) sink(e);
}

int Log::addSink(Sink sink) {
    sinks_.emplace_back(nextSink_, std::move(sink));
    return nextSink_++;
}

void Log::removeSink(int id) {
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

bool Log::contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

int Log::count(LogLevel level) const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace engine
