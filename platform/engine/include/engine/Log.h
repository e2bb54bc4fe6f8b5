#pragma once
// The engine log: three levels and any number of sinks (console, capture for tests, reports).
//
// A long run must not grow without bound (an action may log an error on every frame), so the log
// keeps the most recent entries only (capacity(), 10,000 by default) and drops the oldest beyond
// that, while it counts every entry by level and by distinct text. Runs that stay within the
// capacity keep their whole log.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel level);

struct LogEntry {
    long frame = 0;
    LogLevel level = LogLevel::Info;
    std::string text;
};

// How often one text was written at one level, and the frames of its first and last entry.
struct LogTextCount {
    LogLevel level = LogLevel::Info;
    std::string text;
    long count = 0;
    long firstFrame = 0;
    long lastFrame = 0;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;
    static constexpr std::size_t kDefaultCapacity = 10000;
    // Distinct texts counted one by one; beyond this many, further new texts are only summed up.
    static constexpr std::size_t kMaxDistinctTexts = 1000;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);

    // The kept entries, oldest first: every entry since start (or clear) unless some were dropped.
    const std::deque<LogEntry>& entries() const { return entries_; }
    // Entries written and no longer kept.
    long dropped() const { return dropped_; }
    // 0 keeps every entry. Lowering it drops the oldest entries at once.
    void setCapacity(std::size_t capacity);
    std::size_t capacity() const { return capacity_; }

    // Every distinct (level, text) written, in order of first appearance, dropped entries included.
    const std::vector<LogTextCount>& textCounts() const { return texts_; }
    // Entries whose text came after kMaxDistinctTexts distinct ones and so is not in textCounts().
    long uncountedEntries() const { return uncounted_; }

    void clear();
    // Whether a kept entry contains `text`.
    bool contains(std::string_view text) const;
    // Entries written at `level`, dropped ones included.
    int count(LogLevel level) const { return levelCounts_[static_cast<int>(level)]; }

    void setFrame(long frame) { frame_ = frame; }

private:
    void trim();
    std::deque<LogEntry> entries_;
    std::size_t capacity_ = kDefaultCapacity;
    long dropped_ = 0;
    int levelCounts_[3] = {0, 0, 0};
    std::vector<LogTextCount> texts_;
    std::unordered_map<std::string, std::size_t> textIndex_;  // level digit + text -> texts_ index
    long uncounted_ = 0;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSink_ = 1;
    long frame_ = 0;
};

}  // namespace engine
