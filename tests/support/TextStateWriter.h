#pragma once
// A StateWriter that writes "name=value" lines, nesting shown by "path/": enough to assert what a
// component's reportState or a service's reporter wrote.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Observe.h"

namespace testing_support {

class TextStateWriter : public engine::StateWriter {
public:
    std::vector<std::string> lines;

    void value(std::string_view name, bool v) override { put(name, v ? "true" : "false"); }
    void value(std::string_view name, std::int64_t v) override { put(name, std::to_string(v)); }
    void value(std::string_view name, double v) override {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", v);
        put(name, buf);
    }
    void value(std::string_view name, std::string_view v) override { put(name, std::string(v)); }
    void value(std::string_view name, const engine::Vec2& v) override {
        put(name, std::to_string(v.x) + "," + std::to_string(v.y));
    }
    void value(std::string_view name, const engine::Vec3& v) override {
        put(name, std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z));
    }
    void value(std::string_view name, const engine::Color& v) override {
        put(name,
            std::to_string(v.r) + "," + std::to_string(v.g) + "," + std::to_string(v.b) + "," + std::to_string(v.a));
    }
    void beginObject(std::string_view name) override { open(name, -1); }
    void beginList(std::string_view name) override { open(name, 0); }
    void end() override {
        if (!path_.empty()) path_.pop_back();
        if (!index_.empty()) index_.pop_back();
    }

private:
    // Inside a list, elements are numbered from 0 instead of named.
    std::string label(std::string_view name) {
        if (!index_.empty() && index_.back() >= 0) return std::to_string(index_.back()++);
        return std::string(name);
    }
    void put(std::string_view name, const std::string& v) { lines.push_back(prefix() + label(name) + "=" + v); }
    void open(std::string_view name, int firstIndex) {
        path_.push_back(label(name));
        index_.push_back(firstIndex);
    }
    std::string prefix() const {
        std::string p;
        for (const auto& s : path_) p += s + "/";
        return p;
    }
    std::vector<std::string> path_;
    std::vector<int> index_;  // per open level: the next element's number in a list, -1 in an object
};

}  // namespace testing_support
