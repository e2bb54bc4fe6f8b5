#include "scene/load/Prototypes.h"

#include <variant>

#include "fsm/EventTarget.h"
#include "fsm/Fields.h"

namespace scene {

Prototypes::Prototypes(const fsm::TypeRegistry& registry) : reg_(registry) {
    world_.beginLoad();
    holder_ = world_.createObject("prototypes");
}

engine::Component* Prototypes::component(const fsm::TypeInfo& t) {
    auto it = components_.find(t.name);
    if (it != components_.end()) return it->second;
    engine::Component* c = t.addTo ? t.addTo(*holder_) : nullptr;
    // A null result is cached too, so a type without addTo is settled by its first lookup.
    components_[t.name] = c;
    return c;
}

fsm::StatecraftFSM* Prototypes::host() {
    if (!host_) host_ = holder_->addComponent<fsm::StatecraftFSM>(world_, "prototype");
    return host_;
}

fsm::StatecraftFSM& Prototypes::scratchHost(const std::string& name) {
    return *holder_->addComponent<fsm::StatecraftFSM>(world_, name);
}

void Prototypes::collectEnums() {
    enumsCollected_ = true;
    struct Collect : fsm::FieldVisitor {
        std::map<std::string, const fsm::EnumInfo*, std::less<>>* out = nullptr;
        void field(std::string_view, fsm::FieldRef ref, const fsm::FieldMeta&) override {
            if (auto* e = std::get_if<fsm::EnumField>(&ref)) (*out)[e->info->name] = e->info;
            if (auto* v = std::get_if<fsm::EnumVar*>(&ref); v && (*v)->enumType)
                (*out)[(*v)->enumType->name] = (*v)->enumType;
        }
    } collect;
    collect.out = &enums_;
    enums_[fsm::kEventTargetKindInfo.name] = &fsm::kEventTargetKindInfo;
    for (const fsm::TypeInfo& t : reg_.types()) {
        if (t.kind == fsm::TypeKind::Action) {
            if (auto a = reg_.createAction(t.name)) a->describe(collect);
        } else if (engine::Component* c = component(t); c && t.describe) {
            t.describe(*c, collect);
        }
    }
}

const fsm::EnumInfo* Prototypes::findEnum(std::string_view name) {
    if (!enumsCollected_) collectEnums();
    auto it = enums_.find(name);
    return it == enums_.end() ? nullptr : it->second;
}

std::vector<std::string> Prototypes::enumNames() {
    if (!enumsCollected_) collectEnums();
    std::vector<std::string> out;
    for (const auto& [name, info] : enums_) out.push_back(name);
    return out;
}

}  // namespace scene
