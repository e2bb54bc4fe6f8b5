#pragma once
// What the platform did that a designer wants to see, and the state it is left in.
//
// Effects: stand-ins and components note each outward effect in words ("vibrate 85 ms", "label
// drawn: Score 10") as it happens; the player prints each as a trace line. Nothing is kept here,
// so a long run costs nothing but the sinks' own work.
//
// State: a component describes its run-time state (colours set, the animator's state, sources
// playing...) through `Component::reportState`, and a service that belongs to no object (the
// phone's vibrator, the save cache) registers a reporter with the world. The player writes both
// into its report, so `--expect` covers them. The writer is format-free so the engine needs no
// JSON library.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

struct Effect {
    std::string_view source;  // who did it: an object's path, a service's name, or empty
    std::string_view text;    // what happened, in a designer's words
};

class Effects {
public:
    using Sink = std::function<void(const Effect&)>;
    // Notes an effect; does nothing (and builds nothing) when no sink listens.
    void note(std::string_view source, std::string_view text) const;
    bool listened() const { return !sinks_.empty(); }
    int addSink(Sink sink);
    void removeSink(int id);

private:
    std::vector<std::pair<int, Sink>> sinks_;
    int nextSink_ = 1;
};

// Writes a tree of named values. Inside a list, names are ignored.
class StateWriter {
public:
    virtual ~StateWriter() = default;
    virtual void value(std::string_view name, bool v) = 0;
    virtual void value(std::string_view name, std::int64_t v) = 0;
    virtual void value(std::string_view name, double v) = 0;
    virtual void value(std::string_view name, std::string_view v) = 0;
    virtual void value(std::string_view name, const Vec2& v) = 0;
    virtual void value(std::string_view name, const Vec3& v) = 0;
    virtual void value(std::string_view name, const Color& v) = 0;
    virtual void beginObject(std::string_view name) = 0;
    virtual void beginList(std::string_view name) = 0;
    virtual void end() = 0;

    // Convenience forms, so callers need no casts.
    void value(std::string_view name, int v) { value(name, static_cast<std::int64_t>(v)); }
    void value(std::string_view name, float v) { value(name, static_cast<double>(v)); }
    void value(std::string_view name, const char* v) { value(name, std::string_view(v)); }
    void value(std::string_view name, const std::string& v) { value(name, std::string_view(v)); }
};

// Reporters of world-level services, written under their section name in registration order.
class StateReporters {
public:
    using Reporter = std::function<void(StateWriter&)>;
    int add(std::string section, Reporter reporter);
    void remove(int id);
    void writeAll(const std::function<void(const std::string& section, const Reporter&)>& fn) const;

private:
    struct Entry {
        int id;
        std::string section;
        Reporter reporter;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

}  // namespace engine
