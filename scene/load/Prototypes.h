#pragma once
// A scratch world for checking: one prototype of each component type to apply fields to, scratch
// machine hosts to read machines into, and the enums that registered types describe.
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "fsm/StatecraftFSM.h"

namespace scene {

class Prototypes {
public:
    explicit Prototypes(const fsm::TypeRegistry& registry);

    // The prototype of a component type (nullptr when the type cannot be added to an object).
    engine::Component* component(const fsm::TypeInfo& t);
    // A machine host standing in for any object's machine in reference checks.
    fsm::StatecraftFSM* host();
    // A fresh host that one machine of the file is read into during the check.
    fsm::StatecraftFSM& scratchHost(const std::string& name);
    // An enum that some registered type's field or variable uses, by its name.
    const fsm::EnumInfo* findEnum(std::string_view name);
    std::vector<std::string> enumNames();

private:
    void collectEnums();

    const fsm::TypeRegistry& reg_;
    engine::World world_;
    engine::SceneObject* holder_ = nullptr;
    std::unordered_map<std::string, engine::Component*> components_;
    fsm::StatecraftFSM* host_ = nullptr;
    bool enumsCollected_ = false;
    std::map<std::string, const fsm::EnumInfo*, std::less<>> enums_;
};

}  // namespace scene
