#pragma once
// Named input axes with a smoothed and a raw reading each, fed by code or a script.
#include <deque>
#include <string>
#include <string_view>

namespace engine {

struct AxisReadings {
    float smoothed = 0;  // -1..1
    float raw = 0;
};

class Input {
public:
    // Smoothed reading, -1..1; 0 for an axis nobody has set.
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    void setAxis(std::string_view name, float smoothed, float raw);
    void setAxis(std::string_view name, float value) { setAxis(name, value, value); }
    void setAxisSmoothed(std::string_view name, float value);
    void setAxisRaw(std::string_view name, float value);

    // The readings of an axis, for reading it every frame without a lookup: the address stays
    // valid for the input's life, and an axis nobody has set yet reads 0 until it is set.
    const AxisReadings& readings(std::string_view name) { return findOrAdd(name).readings; }

private:
    struct Axis {
        std::string name;
        AxisReadings readings;
    };
    Axis* find(std::string_view name);
    const Axis* find(std::string_view name) const;
    Axis& findOrAdd(std::string_view name);
    // A handful of axes: a linear scan beats hashing. A deque keeps each axis where it is.
    std::deque<Axis> axes_;
};

// An axis bound once, as holders are: an action keeps one per axis field and reads through it.
// It looks the axis up again only when the name it is given differs from the bound one (a name
// kept in a variable may change).
class AxisBinding {
public:
    const AxisReadings& get(Input& input, const std::string& name) {
        if (!readings_ || input_ != &input || name != name_) {
            input_ = &input;
            name_ = name;
            readings_ = &input.readings(name);
        }
        return *readings_;
    }

private:
    const Input* input_ = nullptr;
    std::string name_;
    const AxisReadings* readings_ = nullptr;
};

}  // namespace engine
