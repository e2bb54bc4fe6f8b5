#include "scene/player/Report.h"

#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

namespace player {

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
        if (auto* host = dynamic_cast<const fsm::StatecraftFSM*>(c.get())) {
            cj["machine"] = host->machine().name();
        } else if (const fsm::TypeInfo* type = registry ? registry->find(c->typeName()) : nullptr;
                   type && type->describe) {
            FieldJsonWriter w;
            type->describe(*c, w);
            cj["fields"] = std::move(w.fields);
        }
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    return j;
}

Json machineReport(const fsm::StateMachine& m) {
    Json j{{"object", objectPath(m.owner())}, {"name", m.name()}};
    if (m.hostMachine()) j["host"] = m.hostMachine()->name();
    j["running"] = m.running();
    j["activeState"] = m.activeState() ? Json(m.activeStateName()) : Json(nullptr);
    Json vars = Json::array();
    for (const auto& v : m.variables().all()) {
        Json vj{{"name", v->name}, {"kind", fsm::varKindName(v->kind)}};
        if (v->kind == fsm::VarKind::Array) vj["elementType"] = fsm::varKindName(v->elementKind);
        vj["value"] = variableValue(*v);
        if (v->kind == fsm::VarKind::Enum && v->enumType)
            if (auto* n = std::get_if<std::int32_t>(&v->value))
                if (const char* member = v->enumType->memberName(*n)) vj["member"] = member;
        vars.push_back(std::move(vj));
    }
    j["variables"] = std::move(vars);
    return j;
}

Json buildReport(engine::World& world, const fsm::TypeRegistry* registry, const RunFacts& facts) {
    const auto& objects = world.objects();
    const auto& machines = fsm::runtime(world).machines();
    const engine::Log& log = world.log();

    Json counts{{"frames", facts.frames},
                {"objects", objects.size()},
                {"machines", machines.size()},
                {"log", Json{{"info", log.count(engine::LogLevel::Info)},
                             {"warning", log.count(engine::LogLevel::Warning)},
                             {"error", log.count(engine::LogLevel::Error)}}},
                {"events", facts.trace.events},
                {"unhandledEvents", facts.trace.unhandledEvents},
                {"stateChanges", facts.trace.stateChanges},
                {"delayedEvents", facts.trace.delayedEvents}};

    Json objs = Json::array();
    for (const engine::SceneObject* o : objects)
        if (!o->destroyRequested()) objs.push_back(objectReport(*o, registry));
    Json ms = Json::array();
    for (const fsm::StateMachine* m : machines) ms.push_back(machineReport(*m));
    Json entries = Json::array();
    for (const engine::LogEntry& e : log.entries())
        entries.push_back(Json{{"frame", e.frame}, {"level", engine::logLevelName(e.level)}, {"text", e.text}});

    return Json{{"scene", facts.scene},
                {"frames", facts.frames},
                {"time", number(world.time().time())},
                {"counts", std::move(counts)},
                {"objects", std::move(objs)},
                {"machines", std::move(ms)},
                {"log", std::move(entries)}};
}

}  // namespace player
