#pragma once
// The engine log: three levels and any number of sinks (console, capture for tests, reports).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel level);

struct LogEntry {
    long frame = 0;
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Returns an id for removeSink.
    int addSink(Sink sink);
    void removeSink(int id);

    // Every entry since start (or clear), for reports and tests.
    const std::vector<LogEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }
    bool contains(std::string_view text) const;
    int count(LogLevel level) const;

    void setFrame(long frame) { frame_ = frame; }

private:
    std::vector<LogEntry> entries_;
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSink_ = 1;
    long frame_ = 0;
};

}  // namespace engine
