#pragma once
// Fills the dropdown on its object with the languages of the localisation package, by native
// name and after any options already there, and loads the language the player picks: option i
// stands for language i of the list.
#include <cstdint>

#include "engine/Dropdown.h"
#include "engine/SceneObject.h"

namespace game {

class LanguageSelector : public engine::Component {
public:
    static constexpr const char* kTypeName = "LanguageSelector";
    const char* typeName() const override { return kTypeName; }

    LanguageSelector() { setFramePhases(0); }

    void start() override;
    void onDestroy() override;

private:
    void OnLanguageChanged(std::int32_t arg0);

    engine::Ref<engine::Dropdown> dropdown_;
    int listener_ = 0;
};

}  // namespace game
