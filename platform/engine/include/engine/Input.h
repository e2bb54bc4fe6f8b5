#pragma once
// Named input axes with a smoothed and a raw reading each, fed by code or a script.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Input {
public:
    // Smoothed reading, -1..1; 0 for an axis nobody has set.
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    void setAxis(std::string_view name, float smoothed, float raw);
    void setAxis(std::string_view name, float value) { setAxis(name, value, value); }
    void setAxisSmoothed(std::string_view name, float value);
    void setAxisRaw(std::string_view name, float value);

private:
    struct Axis {
        std::string name;
        float smoothed = 0;
        float raw = 0;
    };
    Axis* find(std::string_view name);
    const Axis* find(std::string_view name) const;
    Axis& findOrAdd(std::string_view name);
    // A handful of axes: a linear scan allocates nothing and beats hashing.
    std::vector<Axis> axes_;
};

}  // namespace engine
