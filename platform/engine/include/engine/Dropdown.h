#pragma once
// A user-interface dropdown: a list of text options, the selected index, and a value-changed event
// that passes the new index. Setting the index keeps it within the options and raises the event
// only when the index actually changes, as a player's pick does.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {

class Dropdown : public Component {
public:
    static constexpr const char* kTypeName = "Dropdown";
    const char* typeName() const override { return kTypeName; }

    Dropdown() { setFramePhases(0); }

    const std::vector<std::string>& options() const { return options_; }
    // Appends after the options already there.
    void addOptions(const std::vector<std::string>& texts);
    void clearOptions();

    // The selected index (0 while there are no options).
    std::int32_t value() const { return value_; }
    // Selects `index`, kept within 0 .. options - 1; listeners hear of a change only.
    void setValue(std::int32_t index);
    // Sets the index without telling the listeners (scene data, as the dropdown starts).
    void setValueWithoutNotify(std::int32_t index);
    // The stored options and index, for the scene loader's field description.
    std::vector<std::string>& optionsField() { return options_; }
    std::int32_t& valueField() { return value_; }

    using Listener = std::function<void(std::int32_t)>;
    int onValueChanged(Listener listener);
    void removeListener(int id);

private:
    std::int32_t clamp(std::int32_t index) const;

    std::vector<std::string> options_;
    std::int32_t value_ = 0;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace engine
