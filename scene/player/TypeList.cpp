#include "scene/player/TypeList.h"

#include "engine/World.h"

namespace player {

namespace {
class FieldLister : public fsm::FieldVisitor {
public:
    explicit FieldLister(std::string& out) : out_(out) {}
    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta& meta) override {
        out_ += "  ";
        out_ += name;
        out_ += ' ';
        out_ += fsm::fieldKindName(ref);
        if (meta.required) out_ += " (required)";
        if (meta.mustNameVariable) out_ += " (variable)";
        out_ += '\n';
    }
    using fsm::FieldVisitor::field;

private:
    std::string& out_;
};
}  // namespace

std::string listTypes(const fsm::TypeRegistry& registry) {
    std::string out;
    // Components describe themselves on an instance; they live on a probe object of a world that
    // never runs (held in loading so nothing wakes).
    engine::World probeWorld;
    probeWorld.beginLoad();
    for (const fsm::TypeInfo& t : registry.types()) {
        FieldLister lister(out);
        if (t.kind == fsm::TypeKind::Action) {
            out += "action " + (t.category.empty() ? std::string("-") : t.category) + " " + t.name + "\n";
            if (auto a = registry.createAction(t.name)) a->describe(lister);
        } else {
            out += "component " + t.name + "\n";
            engine::SceneObject* probe = probeWorld.createObject("probe");
            if (engine::Component* c = t.addTo ? t.addTo(*probe) : nullptr; c && t.describe) t.describe(*c, lister);
            for (const fsm::BuildSetting& b : t.buildSettings)
                out += "  " + b.field + " \"" + b.value + "\" (build setting " + b.cacheVariable + ")\n";
            for (const fsm::Operation& op : t.operations) {
                out += std::string("  ") + (op.isRoutine ? "routine " : "operation ") + op.name + "(";
                for (std::size_t i = 0; i < op.params.size(); ++i) {
                    if (i) out += ", ";
                    out += fsm::varKindName(op.params[i]);
                }
                out += ")";
                if (op.result) out += std::string(" -> ") + fsm::varKindName(*op.result);
                out += "\n";
            }
        }
    }
    return out;
}

}  // namespace player
