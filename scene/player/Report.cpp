#include "scene/player/Report.h"

#include <unordered_map>

#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

namespace player {

namespace {

// Builds the JSON tree a component or service describes through engine::StateWriter.
class JsonStateWriter : public engine::StateWriter {
public:
    JsonStateWriter() { push(root); }
    void value(std::string_view name, bool v) override { put(name, v); }
    void value(std::string_view name, std::int64_t v) override { put(name, v); }
    void value(std::string_view name, double v) override { put(name, number(v)); }
    void value(std::string_view name, std::string_view v) override { put(name, std::string(v)); }
    void value(std::string_view name, const engine::Vec2& v) override { put(name, vec(v)); }
    void value(std::string_view name, const engine::Vec3& v) override { put(name, vec(v)); }
    void value(std::string_view name, const engine::Color& v) override { put(name, color(v)); }
    void beginObject(std::string_view name) override { push(put(name, Json::object())); }
    void beginList(std::string_view name) override { push(put(name, Json::array())); }
    void end() override {
        if (stack_.size() > 1) stack_.pop_back();
    }
    using engine::StateWriter::value;

    Json root = Json::object();

private:
    // An object keeps its members in order, and finding a name in it looks at every member: the
    // names written so far are kept beside it, so a service with many keys is written in linear time.
    struct Level {
        Json* json;
        std::unordered_map<std::string, std::size_t> names;  // member -> its place
    };
    Json& put(std::string_view name, Json v) {
        Level& top = stack_.back();
        if (top.json->is_array()) {
            top.json->push_back(std::move(v));
            return top.json->back();
        }
        auto& members = top.json->get_ref<Json::object_t&>();
        auto [at, added] = top.names.try_emplace(std::string(name), members.size());
        if (added) members.Container::emplace_back(at->first, std::move(v));
        else members.Container::operator[](at->second).second = std::move(v);
        return members.Container::operator[](at->second).second;
    }
    void push(Json& j) { stack_.push_back({&j, {}}); }

    std::vector<Level> stack_;
};

}  // namespace

// Without a registry just the described fields are missing. The object's own destroy request is
// not tested here; objectsSection does that first.
Json objectReport(const engine::SceneObject& o, const fsm::TypeRegistry* registry) {
    const engine::Transform& t = o.transform();
    Json j{{"path", o.path()},
           {"tag", o.tag()},
           {"layer", o.layer()},
           {"activeSelf", o.activeSelf()},
           {"activeInHierarchy", o.activeInHierarchy()},
           {"position", vec(t.position())},
           {"rotation", Json{{"quaternion", quat(t.rotation())}, {"euler", euler(t.eulerAngles())}}},
           {"scale", vec(t.lossyScale())}};
    Json comps = Json::array();
    for (const auto& c : o.components()) {
        if (c->destroyRequested()) continue;
        Json cj{{"type", c->typeName()}, {"enabled", c->enabled()}};
        // A machine's host gives just the machine's name, since variables and active state are in
        // machineReport's entry. This test comes first, so a registered description of the host
        // type is not used.
        if (auto* host = dynamic_cast<const fsm::StatecraftFSM*>(c.get())) {
            cj["machine"] = host->machine().name();
        } else if (const fsm::TypeInfo* type = registry ? registry->find(c->typeName()) : nullptr;
                   type && type->describe) {
            FieldJsonWriter w;
            type->describe(*c, w);
            cj["fields"] = std::move(w.fields);
        }
        // Reported state is separate from the described fields, and hosts can have it too.
        JsonStateWriter state;
        c->reportState(state);
        if (!state.root.empty()) cj["state"] = std::move(state.root);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}

Json machineReport(const fsm::StateMachine& m) {
    Json j{{"object", objectPath(m.owner())}, {"name", m.name()}};
    if (m.hostMachine()) j["host"] = m.hostMachine()->name();
    j["running"] = m.running();
    // The key is there even without an active state, as null: buildReport drops null sections, not
    // nulls inside them.
    j["activeState"] = m.activeState() ? Json(m.activeStateName()) : Json(nullptr);
    Json vars = Json::array();
    for (const auto& v : m.variables().all()) {
        Json vj{{"name", v->name()}, {"kind", fsm::varKindName(v->kind())}};
        if (v->kind() == fsm::VarKind::Array) vj["elementType"] = fsm::varKindName(v->elementKind);
        vj["value"] = variableValue(*v);
        // The readable name needs a known enum type, 32-bit integer storage and a name for the
        // number; if one of these is lacking, the entry has no member key.
        if (v->kind() == fsm::VarKind::Enum && v->enumType())
            if (auto* n = v->storage<std::int32_t>())
                if (const char* member = v->enumType()->memberName(*n)) vj["member"] = member;
        vars.push_back(std::move(vj));
    }
    j["variables"] = std::move(vars);
    return j;
}

namespace {

// What a report section is made from.
struct ReportInput {
    // References, so the input must not outlive buildReport's arguments; it is made and used up
    // within that call.
    engine::World& world;
    const fsm::TypeRegistry* registry;
    const RunFacts& facts;
};

Json sceneSection(const ReportInput& in) { return in.facts.scene; }
Json framesSection(const ReportInput& in) { return in.facts.frames; }
// Only when a signal stopped the run, so the reports of whole runs are as before.
Json interruptedSection(const ReportInput& in) {
    return in.facts.interrupted.empty() ? Json(nullptr) : Json(in.facts.interrupted);
}
Json timeSection(const ReportInput& in) { return number(in.world.time().time()); }

// The objects count takes the whole world list, including objects waiting to be destroyed, so it
// can exceed the length of the objects section.
Json countsSection(const ReportInput& in) {
    const engine::Log& log = in.world.log();
    const TraceCounts& trace = in.facts.trace;
    Json counts{{"frames", in.facts.frames},
                {"objects", in.world.objects().size()},
                {"machines", fsm::runtime(in.world).machines().size()},
                {"log", Json{{"info", log.count(engine::LogLevel::Info)},
                             {"warning", log.count(engine::LogLevel::Warning)},
                             {"error", log.count(engine::LogLevel::Error)}}},
                {"events", trace.events},
                {"unhandledEvents", trace.unhandledEvents},
                {"stateChanges", trace.stateChanges},
                {"delayedEvents", trace.delayedEvents}};
    // Only when the cap on fixed steps per frame dropped time, so other reports stay as they were.
    if (const double dropped = in.world.time().droppedFixedTime(); dropped > 0)
        counts["droppedFixedTime"] = number(dropped);
    return counts;
}

Json objectsSection(const ReportInput& in) {
    Json objs = Json::array();
    for (const engine::SceneObject* o : in.world.objects())
        if (!o->destroyRequested()) objs.push_back(objectReport(*o, in.registry));
    return objs;
}

Json machinesSection(const ReportInput& in) {
    Json ms = Json::array();
    for (const fsm::StateMachine* m : fsm::runtime(in.world).machines()) ms.push_back(machineReport(*m));
    return ms;
}

Json logSection(const ReportInput& in) {
    Json entries = Json::array();
    for (const engine::LogEntry& e : in.world.log().entries())
        entries.push_back(Json{{"frame", e.frame}, {"level", engine::logLevelName(e.level)}, {"text", e.text}});
    return entries;
}

// Only when the log had to drop entries (absent otherwise, so reports of runs that keep their whole
// log are as before): how many went, and every distinct text with its count over the whole run.
Json logDroppedSection(const ReportInput& in) {
    const engine::Log& log = in.world.log();
    if (log.dropped() == 0) return nullptr;
    Json texts = Json::array();
    for (const engine::LogTextCount& t : log.textCounts())
        texts.push_back(Json{{"level", engine::logLevelName(t.level)},
                             {"text", t.text},
                             {"count", t.count},
                             {"firstFrame", t.firstFrame},
                             {"lastFrame", t.lastFrame}});
    Json dropped{{"entries", log.dropped()}, {"kept", log.entries().size()}, {"texts", std::move(texts)}};
    if (log.uncountedEntries() > 0) dropped["entriesOfOtherTexts"] = log.uncountedEntries();
    return dropped;
}

// World-level services (the phone, the save cache...); absent (null) when a scene has none.
Json servicesSection(const ReportInput& in) {
    Json services = Json::object();
    in.world.stateReporters().writeAll([&](const std::string& section, const engine::StateReporters::Reporter& r) {
        // Each service gets a new writer, so a begin without its end in one cannot nest the next
        // one's values.
        JsonStateWriter w;
        r(w);
        if (!w.root.empty()) services[section] = std::move(w.root);  // a service with nothing to say is left out
    });
    return services.empty() ? Json(nullptr) : services;
}

struct ReportSection {
    const char* key;
    Json (*build)(const ReportInput& in);
};

// Every section, in the order the report lists them. A new section is one row and one function;
// a section whose function gives null is left out.
const ReportSection kSections[] = {
    {"scene", sceneSection},
    {"frames", framesSection},
    {"time", timeSection},
    {"counts", countsSection},
    {"objects", objectsSection},
    {"machines", machinesSection},
    {"services", servicesSection},
    {"log", logSection},
    {"logDropped", logDroppedSection},
    {"interrupted", interruptedSection},
};

}  // namespace

Json buildReport(engine::World& world, const fsm::TypeRegistry* registry, const RunFacts& facts) {
    const ReportInput in{world, registry, facts};
    Json report = Json::object();
    // Null and empty differ: a world with no objects still gets an empty objects list, while a
    // null section has no key. Of the nine rows, a run without services and with its whole log
    // kept gives seven keys.
    for (const ReportSection& section : kSections)
        if (Json j = section.build(in); !j.is_null()) report[section.key] = std::move(j);
    return report;
}

}  // namespace player
