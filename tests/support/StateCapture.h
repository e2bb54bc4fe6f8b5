/*
 * Flattens nested reporter output into one map by keeping a stack of open objects and lists. Each
 * value or nested level gets its path from the innermost open level, and every begin call needs a
 * matching end() before its parent continues. Two helpers run over a world's reporters, one
 * listing the section names and the other capturing a single section.
 */
#pragma once
// Captures what a reporter writes (engine/Observe.h) as a flat map from paths to texts:
// "requests/0/what" -> "vibrate 85 ms", "resolution" -> "540 x 1200". Lists number their items.
#include <map>
#include <string>
#include <vector>

#include "engine/Observe.h"
#include "engine/World.h"

namespace testing_support {

class StateCapture : public engine::StateWriter {
public:
    std::map<std::string, std::string> values;
    // Items written into the list at `path`.
    int count(const std::string& path) const {
        auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }
    const std::string& at(const std::string& path) const {
        // Static because a reference is returned; a test comparing against an absent path sees
        // this text in the failure message.
        static const std::string missing = "<missing>";
        auto it = values.find(path);
        return it == values.end() ? missing : it->second;
    }

    using engine::StateWriter::value;
    void value(std::string_view n, bool v) override { put(n, v ? "true" : "false"); }
    void value(std::string_view n, std::int64_t v) override { put(n, std::to_string(v)); }
    // std::to_string prints six decimals, so 0.5 is stored as "0.500000".
    void value(std::string_view n, double v) override { put(n, std::to_string(v)); }
    void value(std::string_view n, std::string_view v) override { put(n, std::string(v)); }
    // Vectors and colours are stored as a fixed word, so tests can check their presence but not
    // their components.
    void value(std::string_view n, const engine::Vec2&) override { put(n, "vec2"); }
    void value(std::string_view n, const engine::Vec3&) override { put(n, "vec3"); }
    void value(std::string_view n, const engine::Color&) override { put(n, "color"); }
    void beginObject(std::string_view n) override { stack_.push_back({key(n), false}); }
    void beginList(std::string_view n) override {
        stack_.push_back({key(n), true});
        counts_[stack_.back().path] = 0;
    }
    void end() override { stack_.pop_back(); }

private:
    struct Level {
        std::string path;
        bool list;
    };
    // Inside a list the given name is ignored and the next number used, which also advances the
    // count. The first object in "requests" becomes "requests/0", and its "what" becomes
    // "requests/0/what".
    std::string key(std::string_view name) {
        if (stack_.empty()) return std::string(name);
        Level& top = stack_.back();
        if (top.list) return top.path + "/" + std::to_string(counts_[top.path]++);
        return top.path + "/" + std::string(name);
    }
    void put(std::string_view n, std::string v) { values[key(n)] = std::move(v); }
    std::vector<Level> stack_;
    std::map<std::string, int> counts_;
};

// The world's service sections in order, and one section captured.
inline std::vector<std::string> serviceSections(engine::World& w) {
    std::vector<std::string> out;
    w.stateReporters().writeAll(
        [&](const std::string& s, const engine::StateReporters::Reporter&) { out.push_back(s); });
    return out;
}
inline StateCapture captureService(engine::World& w, const std::string& section) {
    StateCapture c;
    // Only the matching section's reporter is run; an unknown name yields an empty capture.
    w.stateReporters().writeAll([&](const std::string& s, const engine::StateReporters::Reporter& r) {
        if (s == section) r(c);
    });
    return c;
}

}  // namespace testing_support
