/*
 * Keeps log entries in order, passes each to the registered sinks, and tallies messages by level
 * and by text; write does all of this in turn, while setCapacity and clear act on what it has
 * gathered.
 */
#include "engine/Log.h"

#include <algorithm>

namespace engine {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    ++levelCounts_[static_cast<int>(level)];
    std::string key;
    key.reserve(text.size() + 1);
    // The level digit leads the key, so the same text logged as a warning and as an error is
    // counted as two texts.
    key.push_back(static_cast<char>('0' + static_cast<int>(level)));
    key.append(text);
    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        LogTextCount& t = texts_[it->second];
        ++t.count;
        t.lastFrame = frame_;
    } else if (texts_.size() < kMaxDistinctTexts) {
        textIndex_.emplace(std::move(key), texts_.size());
        texts_.push_back({level, std::string(text), 1, frame_, frame_});
    } else {
        // The table is full: new texts are only tallied here, while texts already in it go on
        // being counted.
        ++uncounted_;
    }
    entries_.push_back({frame_, level, std::string(text)});
    const LogEntry& e = entries_.back();
    for (auto& [id, sink] : sinks_) sink(e);
    trim();
}

void Log::trim() {
    // Capacity 0 means no limit. With a capacity of 3 and 5 entries, the two oldest go and
    // dropped_ grows by 2.
    if (capacity_ == 0) return;
    while (entries_.size() > capacity_) {
        entries_.pop_front();
        ++dropped_;
    }
}

void Log::setCapacity(std::size_t capacity) {
    capacity_ = capacity;
    trim();
}

void Log::clear() {
    entries_.clear();
    dropped_ = 0;
    std::fill(std::begin(levelCounts_), std::end(levelCounts_), 0);
    texts_.clear();
    textIndex_.clear();
    uncounted_ = 0;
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

}  // namespace engine
