/*
 * Builds the JSON Schema of a scene file, as a JSON value or as text. sceneSchema() fills a table
 * of named definitions that refer to each other through defRef(), then puts it under "$defs" of
 * the top-level object. Action and component definitions come from the registry: typeDefs() has
 * types describe their fields to a FieldSchemas visitor and gathers the type names, which
 * typedEntry() needs next. Members of entries such as objects, machines and states come from
 * shared lists, and membersOf() throws when a listed member has no schema here, so a new member
 * needs an entry in the matching map.
 */
#include "scene/load/Schema.h"

#include <limits>
#include <map>
#include <stdexcept>
#include <type_traits>

#include "engine/World.h"
#include "fsm/EventTarget.h"
#include "scene/load/AssetTypes.h"
#include "scene/load/Members.h"
#include "scene/load/ScriptReader.h"
#include "scene/load/SettingsReader.h"
#include "scene/load/ValueReader.h"
#include "sdk/Ads.h"
#include "sdk/SaveData.h"

namespace scene {

namespace {

using J = OrderedJson;

// The name is not checked here: a misspelt one gives a reference that leads to no definition.
J defRef(const std::string& def) { return J{{"$ref", "#/$defs/" + def}}; }
// Pushing onto J::array() keeps the list an array whatever the alternatives hold; a braced list of
// pairs that start with a string would be read as an object by the JSON library.
J anyOf(std::initializer_list<J> alternatives) {
    J list = J::array();
    for (const J& a : alternatives) list.push_back(a);
    return J{{"anyOf", std::move(list)}};
}
J arrayOf(J items) { return J{{"type", "array"}, {"items", std::move(items)}}; }
// Both bounds are inclusive, so numbers(3, 4) takes three or four numbers.
J numbers(std::size_t min, std::size_t max) {
    return J{{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", min}, {"maxItems", max}};
}
// Takes the schema by value, so a shared one such as stringSchema() stays without the text.
J described(J schema, const std::string& text) {
    schema["description"] = text;
    return schema;
}
// Refuses members outside `properties`. "additionalProperties" sees only the "properties" beside
// it, not those in an "allOf" branch, so a member that a branch narrows has to be listed here too.
J closedObject(J properties, std::vector<std::string> required = {}) {
    J o{{"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
    if (!required.empty()) o["required"] = required;
    return o;
}

// A kind of variable value, as a variable's "value", a holder's inline value or a script value.
std::string valueDef(fsm::VarKind k) { return std::string("value.") + fsm::varKindName(k); }

J valueSchema(fsm::VarKind k) {
    using K = fsm::VarKind;
    // A doubly braced pair such as {{"type", "number"}} becomes an object, while {"string",
    // "null"} becomes an array, which is how "type" gets a list of two types.
    switch (k) {
        case K::Float:
            return {{"type", "number"}};
        case K::Int:
            return {{"type", "integer"},
                    {"minimum", std::numeric_limits<std::int32_t>::min()},
                    {"maximum", std::numeric_limits<std::int32_t>::max()}};
        case K::Bool:
            return {{"type", "boolean"}};
        case K::String:
            return {{"type", "string"}};
        case K::Vector2:
            return described(numbers(2, 2), "[x, y]");
        case K::Vector3:
            return described(numbers(3, 3), "[x, y, z]");
        case K::Color:
            return described(numbers(3, 4), "[r, g, b, a] (alpha 1 when left out)");
        case K::Rect:
            return described(numbers(4, 4), "[x, y, width, height]");
        case K::Quaternion:
            return described(numbers(4, 4), "[x, y, z, w]");
        case K::Object:
            return described({{"type", {"string", "null"}}}, "an object path from the scene's roots, or null");
        case K::Asset:
            return described(anyOf({{{"type", {"string", "null"}}}, defRef("componentValue")}),
                             "an asset name, a component { \"object\", \"component\" | \"machine\" }, or null");
        case K::Enum:
            return described({{"type", {"integer", "string"}}}, "an integer, or a member name of the variable's enum");
        case K::Array:
            // Says nothing of the elements; variableSchema() adds that from the variable's
            // "elementType".
            return {{"type", "array"}};
    }
    // The empty schema accepts any value, for a kind without a case above.
    return J::object();
}

// An enum's members, by name or by integer.
J enumSchema(const fsm::EnumInfo& e) {
    // Names first, then integers: members Off = 0 and On = 1 give ["Off", "On", 0, 1].
    J members = J::array();
    for (const auto& [name, value] : e.members) members.push_back(name);
    for (const auto& [name, value] : e.members) members.push_back(value);
    return J{{"enum", members}, {"description", std::string("a member of ") + e.name + ", by name or integer"}};
}

// ---- fields, from the registry's descriptions ----

class FieldSchemas : public fsm::FieldVisitor {
public:
    // Grows with each described field, so one visitor serves one type.
    J properties = J::object();

    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta& meta) override {
        // Set before the visit, because holder() reads it while the schema is made.
        meta_ = &meta;
        J s = std::visit([&](auto r) { return schemaOf(r); }, ref);
        // The default is the value the described instance holds at this moment, so the instance
        // has to be a new one with nothing set on it.
        s["default"] = fieldJson(ref);
        // A field that takes only { "var": ... } and names none after reset reads as none, not as
        // its kind's zero that fieldJson writes for an unset holder.
        if (s.contains("$ref") && s["$ref"] == "#/$defs/var" &&
            !(s["default"].is_object() && s["default"].contains("var")))
            s["default"] = J{{"var", ""}};
        // The description is the tooltip followed by remarks in brackets. A required field with
        // the tooltip "Push force" and a range of 0 to 10 reads "Push force (kind) (required)
        // (range 0..10)", with its kind's name in the first brackets.
        std::string text = meta.tooltip ? meta.tooltip : "";
        // The space goes in only after earlier text, so a field without a tooltip starts with its
        // kind.
        auto mark = [&](const std::string& m) { text += (text.empty() ? "" : " ") + ("(" + m + ")"); };
        mark(fsm::fieldKindName(ref));
        if (meta.required) {
            mark("required");
            // Validators pass over keywords they do not know, so the "x-" members inform tools
            // that read them and refuse nothing.
            s["x-required"] = true;
        }
        if (meta.mustNameVariable) {
            mark("must name a variable");
            s["x-mustNameVariable"] = true;
        }
        // Equal bounds mean that no range was given.
        if (meta.rangeMax > meta.rangeMin) {
            // The editor's slider range: the loader takes any value, so it is told, not enforced.
            char range[64];
            // %g prints six significant digits, so both numbers fit in the 64 characters.
            std::snprintf(range, sizeof range, "range %g..%g", meta.rangeMin, meta.rangeMax);
            mark(range);
            s["x-range"] = {scene::number(meta.rangeMin), scene::number(meta.rangeMax)};
        }
        if (meta.arrayOf) mark(std::string("array of ") + fsm::varKindName(*meta.arrayOf));
        if (meta.carries) mark(std::string("the object must have the component ") + meta.carries);
        if (meta.layerIndex) mark("layer index 0..31, not a bit mask");
        if (meta.setOnInit) mark("set by the action on initialise");
        if (meta.machineOf) mark(std::string("a machine on ") + meta.machineOf + "; empty: its first machine");
        s["description"] = text;
        properties[std::string(name)] = std::move(s);
    }
    using fsm::FieldVisitor::field;

private:
    // A holder: an inline value, or { "var": name } (only that when it must name a variable).
    J holder(J inlineValue) const {
        // The bare reference is also what field() looks for when it corrects the default.
        if (meta_->mustNameVariable) return defRef("var");
        return anyOf({std::move(inlineValue), defRef("var")});
    }

    // std::visit picks an overload by the type of the field's alternative, so a new alternative in
    // fsm::FieldRef does not compile until an overload here takes it.
    J schemaOf(bool*) const { return valueSchema(fsm::VarKind::Bool); }
    J schemaOf(std::int32_t*) const { return valueSchema(fsm::VarKind::Int); }
    J schemaOf(float*) const { return valueSchema(fsm::VarKind::Float); }
    J schemaOf(std::string*) const { return valueSchema(fsm::VarKind::String); }
    J schemaOf(fsm::EnumField e) const { return enumSchema(*e.info); }
    J schemaOf(engine::Vec2*) const { return valueSchema(fsm::VarKind::Vector2); }
    J schemaOf(engine::Vec3*) const { return valueSchema(fsm::VarKind::Vector3); }
    J schemaOf(engine::Color*) const { return valueSchema(fsm::VarKind::Color); }
    // The inline value refers to the shared "value." definition of its kind, which sceneSchema()
    // makes for each VarKind.
    template <class T, fsm::VarKind K>
    J schemaOf(fsm::Var<T, K>*) const {
        return holder(defRef(valueDef(K)));
    }
    // Reads the holder, so it needs a real one, not the null pointer the vector overload passes.
    // Without a known enum the inline value is a 32-bit integer.
    J schemaOf(fsm::EnumVar* h) const {
        return holder(h->enumType ? enumSchema(*h->enumType) : valueSchema(fsm::VarKind::Int));
    }
    J schemaOf(fsm::ArrayVar*) const { return defRef("var"); }
    J schemaOf(fsm::AnyVar*) const { return defRef("var"); }
    J schemaOf(fsm::EventRef*) const { return defRef("eventRef"); }
    J schemaOf(fsm::OwnerTarget*) const { return defRef("ownerTarget"); }
    J schemaOf(fsm::EventTargetSpec*) const { return defRef("eventTargetSpec"); }
    template <class H>
    J schemaOf(std::vector<H>*) const {
        // The null pointer only selects the overload for the element type, so that overload must
        // not read through it. The elements share meta_ with the list, so holders in a list that
        // must name variables take only { "var": ... } too.
        return arrayOf(schemaOf(static_cast<H*>(nullptr)));
    }
    J schemaOf(engine::Ref<engine::SceneObject>*) const {
        return described({{"type", {"string", "null"}}}, "an object path, or null");
    }
    // The schema is a string or null either way; only the text tells whether a path or an asset
    // name is meant.
    J schemaOf(fsm::ObjectRefField f) const {
        return described({{"type", {"string", "null"}}},
                         f.isComponent ? std::string("the path of an object that has a ") + f.typeName + ", or null"
                                       : std::string("the name of a ") + f.typeName + " asset, or null");
    }
    J schemaOf(std::vector<std::string>*) const { return arrayOf({{"type", "string"}}); }

    const fsm::FieldMeta* meta_ = nullptr;
};

// "type" names one of `names`; the entry's "fields" are those of the type it names.
J typedEntry(const std::vector<std::string>& names, const std::string& prefix, const std::string& what) {
    // One condition for each type: with the prefix "action.", an entry whose "type" is N has its
    // "fields" held to the definition action.N. The condition also requires "type", since
    // "properties" alone is met by an entry that lacks the member, and then each branch would
    // apply to it.
    J allOf = J::array();
    for (const std::string& n : names)
        allOf.push_back({{"if", {{"properties", {{"type", {{"const", n}}}}}, {"required", {"type"}}}},
                         {"then", {{"properties", {{"fields", defRef(prefix + n)}}}}}});
    // "fields" is listed as a plain object so that the closed object admits it; the branches
    // narrow it.
    J e = closedObject({{"type", {{"enum", names}, {"description", "the registered " + what + " type"}}},
                        {"enabled", {{"type", "boolean"}, {"default", true}}},
                        {"fields", {{"type", "object"}}}},
                       {"type"});
    e["allOf"] = std::move(allOf);
    return e;
}

// ---- the members of entries the readers check, each with its schema ----

// The schema of each member of `list`; a member without one is a fault of this file, found by
// the test that compares the stored schema with this output.
J membersOf(const members::List& list, const std::map<std::string, J>& schemas, const std::string& what) {
    // The list decides which members appear and in what order. Extra entries in `schemas` are
    // ignored, which lets one map serve several lists, as the machine map does for inline machines
    // and uses.
    J out = J::object();
    for (const std::string& key : list) {
        const auto it = schemas.find(key);
        if (it == schemas.end()) {
            std::string message = "the scene schema has no member ";
            message.append(key).append(" of ").append(what);
            throw std::logic_error(message);
        }
        out[key] = it->second;
    }
    return out;
}

// A closed object of the members of `list`.
J closedMembers(const members::List& list, const std::map<std::string, J>& schemas, const std::string& what,
                std::vector<std::string> required = {}) {
    return closedObject(membersOf(list, schemas, what), std::move(required));
}

// Built once, on first use, and returned by reference; described() adds its text to a copy.
const J& stringSchema() {
    static const J s{{"type", "string"}};
    return s;
}

// Serves objects and template assets alike. The "minLength" and "pattern" of the name match the
// check in SceneIndex::object(), which refuses an empty name or one with a slash. A layer given by
// name passes as any string; whether settings.layers has it is not checked by this schema.
std::map<std::string, J> objectMemberSchemas() {
    return {
        {"name",
         described({{"type", "string"}, {"minLength", 1}, {"pattern", "^[^/]*$"}}, "not empty, no '/' (paths use it)")},
        {"tag", described({{"type", "string"}, {"default", "Untagged"}}, "a free text")},
        {"layer", described(anyOf({{{"type", "integer"}, {"minimum", 0}, {"maximum", 31}}, stringSchema()}),
                            "0..31, or a name given under settings.layers")},
        {"active", {{"type", "boolean"}, {"default", true}}},
        {"position", described(numbers(3, 3), "local [x, y, z]")},
        {"rotation", described(numbers(3, 4), "local Euler degrees [x, y, z], or a quaternion [x, y, z, w]")},
        {"scale", described(numbers(3, 3), "local [x, y, z]")},
        {"surviveSceneLoad", described({{"type", "boolean"}, {"default", false}},
                                       "root objects only: the object stays when the next scene loads")},
        {"components", arrayOf(defRef("component"))},
        {"machines", arrayOf(defRef("machine"))},
        {"children", arrayOf(defRef("object"))},
    };
}

// "subMachines" refers to "machineEntry", the inline form, while an object's "machines" refers to
// "machine", which also admits a use of a definition.
std::map<std::string, J> machineMemberSchemas() {
    // Event names are free keys, so they cannot be listed; "additionalProperties" holds each
    // target to a string instead. States take this same schema through the "globalTransitions"
    // entry.
    const J transitions =
        described({{"type", "object"}, {"additionalProperties", stringSchema()}}, "{ \"event\": \"TargetState\" }");
    return {
        {"name", described({{"type", "string"}, {"default", "FSM"}}, "unique on its object")},
        {"enabled", {{"type", "boolean"}, {"default", true}}},
        {"variables", arrayOf(defRef("variable"))},
        {"events", arrayOf(defRef("event"))},
        {"startState", described(stringSchema(), "default: the first state")},
        {"keepDelayedEvents", {{"type", "boolean"}, {"default", false}}},
        {"globalTransitions", transitions},
        {"states", arrayOf(defRef("state"))},
        {"subMachines", arrayOf(defRef("machineEntry"))},
        {"use", described(stringSchema(), "the name of a Machine asset")},
    };
}

// A variable: its "value" (and an array's elements) of the kind its "type" names.
J variableSchema() {
    // Array is left out of the element kinds, so an array of arrays is refused.
    std::vector<std::string> kinds = varKindNames(), elementKinds;
    for (const std::string& k : kinds)
        if (k != fsm::varKindName(fsm::VarKind::Array)) elementKinds.push_back(k);
    J allOf = J::array();
    for (int i = 0; i < fsm::kVarKindCount; ++i) {
        const auto k = static_cast<fsm::VarKind>(i);
        // An array's "value" is handled by the conditions below, one for each element kind.
        // Without an "elementType" none of them applies and the value is left open.
        if (k == fsm::VarKind::Array) continue;
        allOf.push_back({{"if", {{"properties", {{"type", {{"const", fsm::varKindName(k)}}}}}, {"required", {"type"}}}},
                         {"then", {{"properties", {{"value", defRef(valueDef(k))}}}}}});
        // For an element kind E, "type": "array" with "elementType": E holds "value" to a list of
        // value.E. The literal "array" has to match the name varKindName() gives the Array kind,
        // or these branches never apply.
        allOf.push_back(
            {{"if",
              {{"properties", {{"type", {{"const", "array"}}}, {"elementType", {{"const", fsm::varKindName(k)}}}}},
               {"required", {"type", "elementType"}}}},
             {"then", {{"properties", {{"value", arrayOf(defRef(valueDef(k)))}}}}}});
    }
    // "value" is open here and narrowed by the branches added below; it still has to be listed, or
    // the closed object would refuse it.
    J v = closedObject(
        membersOf(members::kVariable,
                  {{"name", {{"type", "string"}, {"minLength", 1}}},
                   {"type", {{"enum", kinds}}},
                   {"value", J::object()},
                   {"elementType", described({{"enum", elementKinds}}, "array variables: the element kind")},
                   {"enum", described(stringSchema(), "enum variables: the enum whose members the value may name")}},
                  "a variable"),
        {"name", "type"});
    v["allOf"] = std::move(allOf);
    return v;
}

std::map<std::string, J> settingSchemas() {
    const J language =
        closedMembers(members::kLanguage, {{"code", {{"type", "string"}, {"minLength", 1}}}, {"name", stringSchema()}},
                      "a language", {"code", "name"});
    // Exactly two non-empty axis names, as WindowSettings holds one pair for moving and one for
    // looking.
    const J axisPair =
        J{{"type", "array"}, {"items", {{"type", "string"}, {"minLength", 1}}}, {"minItems", 2}, {"maxItems", 2}};
    // The limits of fixedDeltaTime and timeScale repeat the constants in SceneSettings.h, and the
    // defaults repeat SceneSettings, so both places have to change together. They are double
    // literals: the float 0.0001f widened to double would be written as about 0.0000999999975. The
    // seed's maximum is the largest uint32_t. Layer keys are strings, so a pattern bounds them:
    // "8", "08" and "31" pass, "32" and "008" do not.
    return {
        {"fixedDeltaTime", described({{"type", "number"}, {"minimum", 0.0001}, {"maximum", 10}, {"default", 0.02}},
                                     "seconds of a physics step")},
        {"timeScale", {{"type", "number"}, {"minimum", 0}, {"maximum", 100}, {"default", 1}}},
        {"seed",
         described({{"type", "integer"}, {"minimum", 0}, {"maximum", 4294967295u}}, "the runtime's random source")},
        {"layers", described({{"type", "object"},
                              {"propertyNames", {{"pattern", "^([0-9]|[12][0-9]|3[01]|0[0-9])$"}}},
                              {"additionalProperties", stringSchema()}},
                             "{ \"8\": \"Enemies\" }: names that objects' layer may use")},
        {"platform", {{"enum", {"android", "desktop"}}}},
        {"androidApiLevel", {{"type", "integer"}, {"minimum", 1}, {"maximum", 99}}},
        {"display", described({{"type", "array"},
                               {"items", {{"type", "integer"}, {"minimum", 1}, {"maximum", 16384}}},
                               {"minItems", 2},
                               {"maxItems", 2}},
                              "[width, height], the native size in pixels")},
        {"fullScreen", {{"type", "boolean"}}},
        {"sleepTimeout", described(anyOf({{{"enum", {"never", "system"}}}, {{"type", "integer"}, {"minimum", 1}}}),
                                   "\"never\", \"system\" or whole seconds")},
        {"languages", described(arrayOf(language), "in menu order; the first is the language the app starts in")},
        {"strings",
         described({{"type", "object"},
                    {"additionalProperties", {{"type", "object"}, {"additionalProperties", stringSchema()}}}},
                   "{ \"play\": { \"en\": \"Play\", \"fr\": \"Jouer\" } }")},
        {"window",
         closedMembers(members::kWindow,
                       {{"event", {{"type", "string"}, {"minLength", 1}}}, {"move", axisPair}, {"look", axisPair}},
                       "settings window")},
    };
}

std::map<std::string, J> stepSchemas() {
    const J number = {{"type", "number"}};
    const J axes = {{"type", "object"}, {"additionalProperties", number}};
    // Met by an entry with "machine", "object" or both, and refused when it has neither.
    const J machineTarget = {{"anyOf", {{{"required", {"machine"}}}, {{"required", {"object"}}}}}};
    auto targeted = [&](const members::List& list, const std::map<std::string, J>& properties, const char* what,
                        std::vector<std::string> required) {
        J o = closedMembers(list, properties, what, std::move(required));
        // J::array makes a one-element list for certain; bare braces round a single JSON value may
        // copy that value instead.
        o["allOf"] = J::array({machineTarget});
        return o;
    };
    std::vector<std::string> saveTypes, outcomes;
    // Walks the enum by number, 0 to 5, so a save type added after these appears in the schema
    // only when the bound is raised. The ad outcomes on the next line follow their table by
    // themselves.
    for (int t = 0; t < 6; ++t) saveTypes.emplace_back(sdk::saveTypeName(static_cast<sdk::SaveType>(t)));
    for (const auto& [name, kind] : sdk::ads::outcomeKinds()) outcomes.emplace_back(name);
    const J seconds = {{"type", "number"}, {"minimum", 0}, {"maximum", 1e9}};
    // Only "outcome" is required; the schema does not tie the other members to a particular
    // outcome.
    const J outcome = closedMembers(members::kAdOutcome,
                                    {{"outcome", {{"enum", outcomes}}},
                                     {"latency", seconds},
                                     {"seconds", seconds},
                                     {"closeAfter", seconds},
                                     {"code", valueSchema(fsm::VarKind::Int)},
                                     {"error", stringSchema()}},
                                    "an ad outcome", {"outcome"});
    // The "value" of a set step and of a saved key accepts anything, since its kind depends on a
    // variable or on the "type" beside it, which no condition here follows. A saved key may also
    // be null. "frame" and "time" are ordinary members here; the rule that a step has exactly one
    // of them is added in sceneSchema().
    return {
        {"frame",
         described({{"type", "integer"}, {"minimum", 0}, {"maximum", std::numeric_limits<std::int32_t>::max()}},
                   "due from that frame of the scene on, counting from 0")},
        {"time", described({{"type", "number"}, {"minimum", 0}}, "scaled seconds since the scene loaded")},
        {"axis", described({{"type", "object"}, {"additionalProperties", anyOf({number, numbers(2, 2)})}},
                           "{ \"Name\": number } sets both readings; { \"Name\": [smoothed, raw] } each")},
        {"axisRaw", axes},
        {"axisSmoothed", axes},
        {"set", targeted(members::kSetStep,
                         {{"machine", stringSchema()},
                          {"object", stringSchema()},
                          {"variable", stringSchema()},
                          {"value", J::object()}},
                         "script set", {"variable", "value"})},
        {"call", closedMembers(members::kCallStep,
                               {{"object", stringSchema()},
                                {"component", stringSchema()},
                                {"operation", stringSchema()},
                                {"args", {{"type", "array"}}}},
                               "script call", {"object", "component", "operation"})},
        {"event", targeted(members::kEventStep,
                           {{"machine", stringSchema()}, {"object", stringSchema()}, {"name", stringSchema()}},
                           "script event", {"name"})},
        {"broadcast", described(stringSchema(), "an event name, sent to every running machine")},
        {"dropdown", closedMembers(members::kDropdownStep,
                                   {{"object", stringSchema()},
                                    {"option", anyOf({{{"type", "integer"}, {"minimum", 0}}, stringSchema()})}},
                                   "script dropdown", {"object", "option"})},
        {"pause", {{"type", "boolean"}}},
        {"focus", {{"type", "boolean"}}},
        {"quit", {{"type", "boolean"}}},
        {"httpAnswer",
         closedMembers(members::kHttpAnswer,
                       {{"status", {{"type", "integer"}, {"minimum", 100}, {"maximum", 599}, {"default", 200}}},
                        {"body", stringSchema()},
                        {"connectionError", {{"type", "string"}, {"minLength", 1}}},
                        {"dataProcessingError", {{"type", "string"}, {"minLength", 1}}}},
                       "script httpAnswer")},
        {"loadScene", described({{"type", "string"}, {"minLength", 1}},
                                "a scene file, absolute or relative to the folder of this scene")},
        {"saveKeys",
         {{"type", "object"},
          {"additionalProperties",
           anyOf({{{"type", "null"}},
                  closedMembers(members::kSaveKey, {{"type", {{"enum", saveTypes}}}, {"value", J::object()}},
                                "a saved key", {"type", "value"})})}}},
        {"ads", closedMembers(members::kAds, {{"interstitial", arrayOf(outcome)}, {"rewarded", arrayOf(outcome)}},
                              "script ads")},
    };
}

std::map<std::string, J> assetMemberSchemas() {
    const J unit = {{"type", "number"}, {"minimum", 0}, {"maximum", 1}};
    // JSON has no literal for infinity, so an infinite tangent is written as a string.
    const J tangent = anyOf({{{"type", "number"}}, {{"enum", {"inf", "-inf"}}}});
    // "prefixItems" types the four places in order but does not fix the length, so the item bounds
    // do: [0, 1, 0, "inf"] passes and [0, 1] does not.
    const J key = {{"type", "array"},
                   {"prefixItems", {{{"type", "number"}}, {{"type", "number"}}, tangent, tangent}},
                   {"minItems", 4},
                   {"maxItems", 4}};
    auto units = [&](std::size_t n) { return J{{"type", "array"}, {"items", unit}, {"minItems", n}, {"maxItems", n}}; };
    // A state is a bare name or an object that can add a length. The minimum is exclusive, so a
    // length of exactly 0 is refused.
    const J state =
        anyOf({stringSchema(),
               closedMembers(members::kControllerState,
                             {{"name", stringSchema()}, {"length", {{"type", "number"}, {"exclusiveMinimum", 0}}}},
                             "a controller state", {"name"})});
    const J layer = closedMembers(members::kControllerLayer,
                                  {{"name", stringSchema()},
                                   {"states", {{"type", "array"}, {"items", state}, {"minItems", 1}}},
                                   {"defaultState", stringSchema()}},
                                  "a controller layer", {"states"});
    // The schema requires none of these members. A layer can be given by name or by an index from
    // 0.
    const J transition = closedMembers(members::kControllerTransition,
                                       {{"layer", anyOf({stringSchema(), {{"type", "integer"}, {"minimum", 0}}})},
                                        {"from", stringSchema()},
                                        {"to", stringSchema()},
                                        {"trigger", stringSchema()},
                                        {"duration", {{"type", "number"}, {"minimum", 0}}}},
                                       "a controller transition");
    // One map for the asset kinds that are neither templates nor machines; assetSchema() picks
    // from it the members each kind lists. units(4) makes a colour key of a time and three
    // channels, units(2) an alpha key of a time and one value.
    return {
        {"keys",
         described(arrayOf(key), "[time, value, inTangent, outTangent]; a tangent \"inf\" or \"-inf\" is a step")},
        {"colorKeys", described(arrayOf(units(4)), "[time, r, g, b], each 0..1")},
        {"alphaKeys", described(arrayOf(units(2)), "[time, alpha], each 0..1")},
        {"sprites",
         described({{"type", "array"}, {"items", stringSchema()}, {"uniqueItems", true}}, "the names of its sprites")},
        {"length", described({{"type", "number"}, {"minimum", 0}}, "seconds")},
        {"layers", {{"type", "array"}, {"items", layer}, {"minItems", 1}}},
        {"triggers", arrayOf(stringSchema())},
        {"transitions", arrayOf(transition)},
    };
}

// An asset: "name", "type", and the members its kind reads (a template's are an object's, a
// machine definition's a machine's).
J assetSchema() {
    std::vector<std::string> names;
    const std::map<std::string, J> own = assetMemberSchemas(), object = objectMemberSchemas(),
                                   machine = machineMemberSchemas();
    // Members a kind's reader refuses to do without.
    const std::map<std::string, std::vector<std::string>> kRequired = {{"AudioClip", {"length"}},
                                                                       {"AnimatorController", {"layers"}}};
    J allOf = J::array();
    // Each kind gets a branch that applies when "type" names it. The names gathered on the way
    // become the enum of "type", so the loop has to run before that object is built.
    for (const AssetType& t : assetTypes()) {
        names.emplace_back(t.name);
        const bool isTemplate = std::string_view(t.name) == kTemplateAssetType;
        const bool isMachine = std::string_view(t.name) == kMachineAssetType;
        // A kind that lists a member missing from the chosen map makes membersOf() throw, with the
        // kind's name in the message.
        J props = membersOf(t.members, isTemplate ? object : isMachine ? machine : own, std::string("asset ") + t.name);
        J then{{"properties", std::move(props)}};
        if (const auto r = kRequired.find(t.name); r != kRequired.end()) then["required"] = r->second;
        allOf.push_back({{"if", {{"properties", {{"type", {{"const", t.name}}}}}, {"required", {"type"}}}},
                         {"then", std::move(then)}});
    }
    // "unevaluatedProperties" also counts members that a matching "allOf" branch has described,
    // which "additionalProperties" would not. This lets an AudioClip have "length", while a member
    // that only another kind lists is refused.
    J a{{"type", "object"},
        {"properties", {{"name", {{"type", "string"}, {"minLength", 1}}}, {"type", {{"enum", names}}}}},
        {"required", {"name", "type"}},
        {"allOf", std::move(allOf)},
        {"unevaluatedProperties", false}};
    return a;
}

// Every registered type's fields: action.<Name> and component.<Name>.
void typeDefs(const fsm::TypeRegistry& registry, J& defs, std::vector<std::string>& actions,
              std::vector<std::string>& components) {
    // Components describe themselves on an instance, on a probe object of a world that never runs.
    engine::World probeWorld;
    probeWorld.beginLoad();
    for (const fsm::TypeInfo& t : registry.types()) {
        // A new visitor for each type, so no type takes over another's fields.
        FieldSchemas fields;
        J d;
        if (t.kind == fsm::TypeKind::Action) {
            // When no instance can be made, the definition stays a closed object without members,
            // so only empty "fields" fit it.
            if (auto a = registry.createAction(t.name)) a->describe(fields);
            d = closedObject(fields.properties);
            if (!t.category.empty()) d["description"] = "action of " + t.category;
            defs["action." + t.name] = std::move(d);
            actions.push_back(t.name);
        } else {
            // Each component type gets a probe object of its own instead of joining the components
            // added before it.
            engine::SceneObject* probe = probeWorld.createObject("probe");
            // A type without addTo or describe, or whose addTo gives null, gets a definition
            // without members.
            if (engine::Component* c = t.addTo ? t.addTo(*probe) : nullptr; c && t.describe) t.describe(*c, fields);
            defs["component." + t.name] = closedObject(fields.properties);
            components.push_back(t.name);
        }
    }
}

}  // namespace

// Definitions may refer to ones added later, since a "$ref" is looked up by name in the finished
// schema. Only the type names have to exist beforehand, because typedEntry() writes them out.
OrderedJson sceneSchema(const fsm::TypeRegistry& registry) {
    J defs = J::object();
    defs["var"] = described(closedObject({{"var", stringSchema()}}, {"var"}),
                            "names a variable of the action's machine; \"\" is none");
    for (int i = 0; i < fsm::kVarKindCount; ++i) {
        const auto k = static_cast<fsm::VarKind>(i);
        defs[valueDef(k)] = valueSchema(k);
    }
    // Only "object" is required; the schema takes it with "component", with "machine", with both
    // or with neither.
    defs["componentValue"] =
        closedObject(membersOf(members::kComponentValue,
                               {{"object", stringSchema()}, {"component", stringSchema()}, {"machine", stringSchema()}},
                               "a component value"),
                     {"object"});
    defs["eventRef"] = described({{"type", {"string", "null"}}}, "an event name; \"\" or null is empty");
    // The object form holds a choice of its own: { "object": "Hero" }, { "object": null } and {
    // "object": { "var": "target" } } all pass. A bare { "var": ... } is the third form, where the
    // variable stands for the whole target.
    defs["ownerTarget"] = described(
        anyOf({{{"const", "owner"}},
               closedObject({{"object", anyOf({valueSchema(fsm::VarKind::Object), defRef("var")})}}, {"object"}),
               defRef("var")}),
        "\"owner\", { \"object\": path, null or { \"var\": name } }, or { \"var\": name }");
    // The same choice FieldSchemas::holder() makes, built by hand because these are members of a
    // spec and not fields visited one by one.
    const J boolHolder = anyOf({defRef(valueDef(fsm::VarKind::Bool)), defRef("var")});
    J target = enumSchema(fsm::kEventTargetKindInfo);
    // No member is required, so a spec may leave out even its "target".
    defs["eventTargetSpec"] =
        closedObject(membersOf(members::kEventTargetSpec,
                               {{"target", target},
                                {"excludeSelf", boolHolder},
                                {"gameObject", defRef("ownerTarget")},
                                {"fsmName", anyOf({defRef(valueDef(fsm::VarKind::String)), defRef("var")})},
                                {"sendToChildren", boolHolder},
                                {"fsmComponent", anyOf({defRef(valueDef(fsm::VarKind::Asset)), defRef("var")})}},
                               "an event target"));

    std::vector<std::string> actions, components;
    // Has to come before the two typedEntry() calls, which take the names gathered here.
    typeDefs(registry, defs, actions, components);
    defs["action"] = typedEntry(actions, "action.", "action");
    defs["component"] = typedEntry(components, "component.", "component");

    const std::map<std::string, J> machine = machineMemberSchemas();
    defs["variable"] = variableSchema();
    // An event is a bare name or an object that can add "global".
    defs["event"] =
        anyOf({stringSchema(), closedObject(membersOf(members::kEvent,
                                                      {{"name", {{"type", "string"}, {"minLength", 1}}},
                                                       {"global", {{"type", "boolean"}, {"default", false}}}},
                                                      "an event"),
                                            {"name"})});
    defs["state"] = closedObject(membersOf(members::kState,
                                           {{"name", stringSchema()},
                                            {"actions", arrayOf(defRef("action"))},
                                            {"transitions", machine.at("globalTransitions")}},
                                           "a state"),
                                 {"name"});
    // Nothing is required, so {} passes; machineName() calls such a machine "FSM".
    defs["machineEntry"] = closedObject(membersOf(members::kMachine, machine, "a machine"));
    J use = membersOf(members::kMachineUse, machine, "a machine use");
    // Replaces the array schema taken from the machine map: an inline machine declares its
    // variables in a list, while a use gives values by name, such as { "speed": 3 }. The schema
    // does not check those names and values against the definition.
    use["variables"] = described({{"type", "object"}}, "{ \"variable\": value } for variables the definition declares");
    defs["machineUse"] = closedObject(use, {"use"});
    // The presence of "use" alone picks the form, so an entry that has it is held to the members
    // of a use, whatever else it contains.
    defs["machine"] = {
        {"if", {{"required", {"use"}}}}, {"then", defRef("machineUse")}, {"else", defRef("machineEntry")}};
    defs["object"] = closedObject(membersOf(members::kObject, objectMemberSchemas(), "an object"), {"name"});
    defs["asset"] = assetSchema();
    defs["settings"] = closedObject(membersOf(settingNames(), settingSchemas(), "the settings"));
    J step = closedObject(membersOf(stepMembers(), stepSchemas(), "a script step"));
    // Exactly one of the two: a step with both "frame" and "time" matches twice and is refused, as
    // is a step with neither.
    step["oneOf"] = {{{"required", {"frame"}}}, {{"required", {"time"}}}};
    defs["step"] = std::move(step);

    J schema{{"$schema", "https://json-schema.org/draft/2020-12/schema"},
             {"title", "Scene file"},
             {"description", "A scene for the player (docs/scene-format.md). Made by play --schema."}};
    J root = J::object();
    const std::map<std::string, J> top = {
        {"$schema", described(stringSchema(), "the schema editors check this file with")},
        {"name", stringSchema()},
        {"settings", defRef("settings")},
        {"assets", arrayOf(defRef("asset"))},
        {"objects", arrayOf(defRef("object"))},
        {"script", arrayOf(defRef("step"))},
    };
    schema["type"] = "object";
    // No "required" list is set at the top, so the schema accepts an empty object as a scene.
    schema["properties"] = membersOf(members::kScene, top, "the scene");
    schema["additionalProperties"] = false;
    // Moves the table out, so every definition has to be in `defs` by now.
    schema["$defs"] = std::move(defs);
    return schema;
}

// Each call builds the whole schema anew, probe objects included, so a caller that needs the text
// again should keep it.
std::string sceneSchemaText(const fsm::TypeRegistry& registry) { return dump(sceneSchema(registry)) + "\n"; }

}  // namespace scene
