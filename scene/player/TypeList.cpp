/*
 * Builds a plain-text catalogue of a registry's types by having fresh instances describe their own
 * fields. listTypes walks the registry and writes a heading per type; a FieldLister, handed to the
 * instance's describe, then appends a line to the same string for each field it is shown. The
 * values printed are therefore those an instance holds right after creation, turned into one-line
 * text by resetText and brief.
 */
#include "scene/player/TypeList.h"

#include <cstdio>
#include <type_traits>

#include "engine/World.h"
#include "scene/player/JsonValues.h"

namespace player {

namespace {
// A value as a scene file would write it, on one line: 60, [0, 1, 0], "owner", {"var": "x"}.
std::string brief(const Json& j) {
    // Six significant digits hide the noise of a float widened to double: 0.1f is held as
    // 0.100000001490116 and prints as 0.1, and 60.0 prints as 60.
    if (j.is_number_float()) {
        const double v = j.get<double>();
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6g", v);
        return buf;
    }
    if (j.is_array()) {
        std::string out = "[";
        for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + brief(j[i]);
        return out + "]";
    }
    if (j.is_object()) {
        std::string out = "{";
        bool first = true;
        for (const auto& [k, v] : j.items()) {
            // The key goes through dump as a Json string, which gives it its quotes and escapes.
            out += (first ? "" : ", ") + dump(Json(k), -1) + ": " + brief(v);
            first = false;
        }
        return out + "}";
    }
    return dump(j, -1);
}

// The reset value: "unset" for a holder that reset left empty (it reads its kind's zero; one that
// must name a variable becomes none), "none" for a holder set to name no variable.
std::string resetText(const fsm::FieldRef& ref) {
    std::string text;
    std::visit(
        [&](auto r) {
            using T = std::remove_pointer_t<decltype(r)>;
            // The test is made at compile time, so field kinds that are not holders skip the body;
            // their text stays empty and the stored value is printed below. A holder that is both
            // reads as unset, since that is asked first.
            if constexpr (std::is_pointer_v<decltype(r)> && std::is_base_of_v<fsm::HolderBase, T>) {
                if (r->isUnset()) text = "unset";
                else if (r->isNone()) text = "none";
            }
        },
        ref);
    return text.empty() ? brief(fieldJson(ref)) : text;
}

class FieldLister : public fsm::FieldVisitor {
public:
    explicit FieldLister(std::string& out) : out_(out) {}
    // name, kind, "= reset value", enum members, range, then the markings.
    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta& meta) override {
        out_ += "  ";
        out_ += name;
        out_ += ' ';
        out_ += fsm::fieldKindName(ref);
        out_ += " = ";
        out_ += resetText(ref);
        const fsm::EnumInfo* en = nullptr;
        if (const auto* e = std::get_if<fsm::EnumField>(&ref)) en = e->info;
        // The variable's enum type may be null; en then stays null and no member list is written.
        if (const auto* e = std::get_if<fsm::EnumVar*>(&ref)) en = (*e)->enumType;
        if (en) {
            out_ += " {";
            for (std::size_t i = 0; i < en->members.size(); ++i) {
                if (i) out_ += ", ";
                out_ += en->members[i].first;
                out_ += ' ';
                out_ += std::to_string(en->members[i].second);
            }
            out_ += '}';
        }
        // Equal bounds mean that the field has no range: 0 and 0 print nothing, while 0 and 1
        // print (range 0..1).
        if (meta.rangeMax > meta.rangeMin) {
            char range[64];
            std::snprintf(range, sizeof range, " (range %g..%g)", meta.rangeMin, meta.rangeMax);
            out_ += range;
        }
        if (meta.required) out_ += " (required)";
        if (meta.carries) out_ += std::string(" (the object must have the component ") + meta.carries + ")";
        if (meta.mustNameVariable) out_ += " (must name a variable)";
        if (meta.arrayOf) out_ += std::string(" (array of ") + fsm::varKindName(*meta.arrayOf) + ")";
        if (meta.layerIndex) out_ += " (layer index 0..31, not a bit mask)";
        if (meta.setOnInit) out_ += " (set by the action on initialise)";
        if (meta.machineOf) out_ += std::string(" (a machine on ") + meta.machineOf + "; empty: its first machine)";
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
            // A dash stands in for an empty category, so the name is still the third word of the
            // line.
            out += "action " + (t.category.empty() ? std::string("-") : t.category) + " " + t.name + "\n";
            if (auto a = registry.createAction(t.name)) a->describe(lister);
        } else {
            out += "component " + t.name + "\n";
            // Each component type gets a probe object of its own, so it is described without the
            // other listed types beside it. A type without addTo or describe, or whose addTo gives
            // null, keeps its heading, settings and operations but has no field lines.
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
