/*
 * Implements actions that reach engine components by name: calling an operation, broadcasting one,
 * starting a routine and setting a field, plus a timed wait. A per-world service holds the type
 * registry that turns those names into operations and fields. On enter, an action looks up its
 * target and usually does its work once; where it has an update, that reuses what enter stored.
 * Arguments come from one list per kind and are laid out in the operation's parameter order just
 * before a call. A failed lookup is logged or passed over, and the action then finishes.
 */
#include "fsm/StockActions.h"

#include "fsm/Copy.h"
#include "fsm/StateMachine.h"
#include "fsm/ValueHelpers.h"

namespace fsm {

namespace {
class RegistryService : public engine::WorldService {
public:
    explicit RegistryService(engine::World& world) : world(world) {}
    ~RegistryService() override {
        // The world holds the copier by plain pointer, so it has to be taken out before the
        // unique_ptr frees it.
        if (copier) world.setComponentCopier(nullptr);
    }
    engine::World& world;
    const TypeRegistry* registry = nullptr;
    std::unique_ptr<RegistryCopier> copier;  // instantiate copies the registry's types
};

// Which list feeds a parameter of this kind; -1 when no list does.
int listFor(VarKind k) {
    // Enum shares the int list and both vector kinds share one list, so such parameters draw on a
    // common counter. With parameters int, enum, int the enum takes intArgs[1].
    switch (k) {
        case VarKind::Float:
            return 0;
        case VarKind::Int:
        case VarKind::Enum:
            return 1;
        case VarKind::Bool:
            return 2;
        case VarKind::String:
            return 3;
        case VarKind::Vector2:
        case VarKind::Vector3:
            return 4;
        case VarKind::Object:
            return 5;
        case VarKind::Asset:
            return 6;
        default:
            return -1;
    }
}
// Indexed by the result of listFor. The order has to match the cases in argValue and listSize, and
// the number of names the used[7] counters.
constexpr const char* kListNames[] = {"floatArgs",   "intArgs",    "boolArgs", "stringArgs",
                                      "vector3Args", "objectArgs", "assetArgs"};

template <class F>
void resolveTargets(engine::SceneObject* root, bool withChildren, F&& fn) {
    // Walks depth first with an explicit stack, parent before children. Children are pushed in
    // reverse so that the first one is popped first: a root with children A and B gives root, A,
    // everything below A, then B. The root must not be null, as fn gets a reference to it.
    std::vector<engine::SceneObject*> stack{root};
    while (!stack.empty()) {
        engine::SceneObject* o = stack.back();
        stack.pop_back();
        fn(*o);
        if (!withChildren) break;
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
}

std::string describeObject(const engine::SceneObject* o) { return o ? "\"" + o->path() + "\"" : "nothing"; }
}  // namespace

void useRegistry(engine::World& world, const TypeRegistry* registry) {
    // The registry is kept by plain pointer and not owned, so it must outlive its use by this
    // world. Passing null drops the old copier and also clears the world's pointer to it.
    RegistryService& s = world.service<RegistryService>();
    s.registry = registry;
    s.copier = registry ? std::make_unique<RegistryCopier>(world, *registry) : nullptr;
    world.setComponentCopier(s.copier.get());
}

const TypeRegistry* registryOf(engine::World& world) { return world.service<RegistryService>().registry; }

engine::Component* componentByType(const engine::SceneObject& object, std::string_view typeName) {
    // Returns the first match in component order. Components already marked for destruction are
    // skipped, so a live one of the same type further on is still found.
    for (const auto& c : object.components())
        if (!c->destroyRequested() && typeName == c->typeName()) return c.get();
    return nullptr;
}

// ---- NamedComponentAction ----

NamedComponentAction::Found NamedComponentAction::findNamedComponent(const OwnerTarget& target,
                                                                     const std::string& typeName) {
    engine::SceneObject* obj = resolveOwnerTarget(target);
    const TypeRegistry* reg = registryOf(world());
    if (!reg) {
        logError(std::string(this->typeName()) + ": no type registry in this world");
        return {};
    }
    // An object that does not resolve gives an empty result without a message from here; callers
    // test Found::component before using the type.
    if (!obj) return {};
    const TypeInfo* type = reg->find(typeName);
    engine::Component* c = componentByType(*obj, typeName);
    // Both sides have to agree: the registry must know the name as a component type, and the
    // object must carry a live component of that type. Any mismatch ends in the same warning.
    if (!type || !c || type->kind != TypeKind::Component) {
        logWarning(std::string(this->typeName()) + ": no component " + typeName + " on " + describeObject(obj));
        return {};
    }
    return {c, type};
}

// ---- OperationArgs ----

void OperationArgs::describe(FieldVisitor& v) {
    // The actions call this from their own describe, so the lists show up as fields of the action
    // itself.
    v.field("floatArgs", &floatArgs);
    v.field("intArgs", &intArgs);
    v.field("boolArgs", &boolArgs);
    v.field("stringArgs", &stringArgs);
    v.field("vector3Args", &vector3Args);
    v.field("objectArgs", &objectArgs);
    v.field("assetArgs", &assetArgs);
}

void OperationArgs::clear() { *this = OperationArgs{}; }

namespace {
// The index must lie inside the list that serves kind k; prepare and refresh check it against
// listSize first.
Value argValue(const OperationArgs& a, VarKind k, std::size_t i) {
    switch (listFor(k)) {
        case 0:
            return a.floatArgs[i].value();
        case 1:
            return a.intArgs[i].value();
        case 2:
            return a.boolArgs[i].value();
        case 3:
            return a.stringArgs[i].value();
        case 4: {
            const Vec3 v = a.vector3Args[i].value();
            // Two-component parameters are fed from the vector3 list and drop z.
            if (k == VarKind::Vector2) return Vec2(v.x, v.y);
            return v;
        }
        case 5:
            return a.objectArgs[i].value();
        case 6:
            return a.assetArgs[i].value();
        default:
            return zeroValue(k);
    }
}
std::size_t listSize(const OperationArgs& a, int list) {
    switch (list) {
        case 0:
            return a.floatArgs.size();
        case 1:
            return a.intArgs.size();
        case 2:
            return a.boolArgs.size();
        case 3:
            return a.stringArgs.size();
        case 4:
            return a.vector3Args.size();
        case 5:
            return a.objectArgs.size();
        case 6:
            return a.assetArgs.size();
        default:
            return 0;
    }
}
}  // namespace

// Fills out with exactly one value per parameter, taking the next unused entry of the matching
// list each time. Parameters float, int, float with floatArgs {1.5, 2.5} and intArgs {7} give 1.5,
// 7, 2.5. A parameter whose list has run out gets the zero of its kind, so the call can still be
// made. The caller passes problem in empty and decides whether to report it.
void OperationArgs::prepare(const std::vector<VarKind>& params, std::vector<Value>& out, std::string& problem) const {
    out.clear();
    out.reserve(params.size());
    std::size_t used[7] = {};
    for (VarKind k : params) {
        const int list = listFor(k);
        if (list < 0) {
            problem = std::string("a parameter of kind ") + varKindName(k) + " cannot be given";
            // Keeps the later values at their right positions even though this one cannot be
            // supplied.
            out.push_back(zeroValue(k));
            continue;
        }
        const std::size_t i = used[list]++;
        out.push_back(i < listSize(*this, list) ? argValue(*this, k, i) : zeroValue(k));
    }
    // Compares what the parameters used up with what was given, so both too few and too many are
    // noticed. The first mismatch is kept, and an earlier problem wins. One float parameter with
    // two entries reads "takes 1 floatArgs, 2 given".
    for (int list = 0; list < 7; ++list)
        if (used[list] != listSize(*this, list) && problem.empty())
            problem = "takes " + std::to_string(used[list]) + " " + kListNames[list] + ", " +
                      std::to_string(listSize(*this, list)) + " given";
}

// Rereads the arguments into values that prepare laid out for the same parameters. The counting
// has to follow prepare step by step, or values would land on the wrong parameter. Entries without
// an argument keep the zero they already have, and nothing is reported again.
void OperationArgs::refresh(const std::vector<VarKind>& params, std::vector<Value>& out) const {
    std::size_t used[7] = {};
    for (std::size_t p = 0; p < params.size() && p < out.size(); ++p) {
        const int list = listFor(params[p]);
        if (list < 0) continue;
        const std::size_t i = used[list]++;
        if (i < listSize(*this, list)) out[p] = argValue(*this, params[p], i);
    }
}

// ---- CallMethod ----

void CallMethod::reset() {
    gameObject = OwnerTarget{};
    component = StringVar("");
    methodName = StringVar("");
    args.clear();
    everyFrame = false;
    storeResult = AnyVar();
}

void CallMethod::describe(FieldVisitor& v) {
    v.field("gameObject", &gameObject);
    v.field("component", &component, required());
    v.field("methodName", &methodName, required());
    args.describe(v);
    v.field("everyFrame", &everyFrame);
    v.field("storeResult", &storeResult, variableOnly());
}

std::string CallMethod::errorCheck() {
    if (isEmpty(component)) return "Component type is required";
    if (isEmpty(methodName)) return "Method name is required";
    return {};
}

void CallMethod::enter() {
    // Cleared first, so that a failed lookup cannot leave the operation or target of an earlier
    // entry behind.
    op_ = nullptr;
    target_ = nullptr;
    if (const Found f = findNamedComponent(gameObject, component.value()); f.component) {
        if (!(op_ = f.type->operation(methodName.value()))) {
            logError("CallMethod: " + component.value() + " has no operation \"" + methodName.value() + "\"");
        } else {
            target_ = f.component;
            std::string problem;
            args.prepare(op_->params, values_, problem);
            // A mismatch is only a warning: the call goes ahead, with zeros where arguments are
            // missing.
            if (!problem.empty())
                logWarning("CallMethod: " + component.value() + "." + methodName.value() + " " + problem);
            if (storeResult.bound() && !op_->result)
                logWarning("CallMethod: " + component.value() + "." + methodName.value() + " returns nothing to store");
            invoke();
        }
    }
    // Without an operation there is nothing to repeat, so the action ends even when everyFrame is
    // set.
    if (!everyFrame || !op_) finish();
}

void CallMethod::update() {
    if (!op_) return;
    // The lookup from enter is reused, but the arguments are read again, so variables changed
    // since the last frame take effect.
    args.refresh(op_->params, values_);
    invoke();
}

void CallMethod::invoke() {
    engine::Component* c = target_.get();
    // The component may have gone since enter; the call is then skipped without a message.
    if (!c) return;
    // The path that returns a value is taken only if the operation offers one and a variable is
    // bound to receive it. Otherwise the operation just runs.
    if (!op_->call || !storeResult.bound()) return op_->invoke(*c, values_);
    if (!writeValue(storeResult, op_->call(*c, values_)))
        logWarning("CallMethod: the result of " + component.value() + "." + methodName.value() + " (" +
                   varKindName(*op_->result) + ") does not fit the variable \"" + storeResult.variableName() + "\"");
}

// ---- SendMessage ----

void SendMessage::reset() {
    gameObject = OwnerTarget{};
    methodName = StringVar("");
    sendToChildren = BoolVar(false);
    args.clear();
}

void SendMessage::describe(FieldVisitor& v) {
    v.field("gameObject", &gameObject);
    v.field("methodName", &methodName, required());
    v.field("sendToChildren", &sendToChildren);
    args.describe(v);
}

void SendMessage::enter() {
    engine::SceneObject* obj = resolveOwnerTarget(gameObject);
    const TypeRegistry* reg = registryOf(world());
    if (!reg) {
        logError("SendMessage: no type registry in this world");
    } else if (obj) {
        // Collect first: an operation may add or remove components.
        std::vector<std::pair<engine::Ref<engine::Component>, const Operation*>> calls;
        resolveTargets(obj, sendToChildren.value(), [&](engine::SceneObject& o) {
            for (const auto& c : o.components()) {
                // Components about to be destroyed get no message, and those with an unregistered
                // type or no operation of this name are passed over silently.
                if (c->destroyRequested()) continue;
                const TypeInfo* type = reg->find(c->typeName());
                if (const Operation* op = type ? type->operation(methodName.value()) : nullptr)
                    calls.emplace_back(engine::Ref<engine::Component>(c.get()), op);
            }
        });
        // One buffer serves all the calls, since prepare empties it first. Arguments are laid out
        // anew for each component because operations of the same name may take different
        // parameters.
        std::vector<Value> values;
        for (auto& [ref, op] : calls) {
            engine::Component* c = ref.get();
            // An earlier call in this loop may have removed the component.
            if (!c) continue;
            std::string problem;
            args.prepare(op->params, values, problem);
            op->invoke(*c, values);
        }
    }
    finish();
}

// ---- StartRoutine ----

void StartRoutine::reset() {
    gameObject = OwnerTarget{};
    component = StringVar("");
    routineName = StringVar("");
    args.clear();
    waitForEnd = false;
    stopOnExit = false;
}

void StartRoutine::describe(FieldVisitor& v) {
    v.field("gameObject", &gameObject);
    v.field("component", &component, required());
    v.field("routineName", &routineName, required());
    args.describe(v);
    v.field("waitForEnd", &waitForEnd);
    v.field("stopOnExit", &stopOnExit);
}

void StartRoutine::enter() {
    target_ = nullptr;
    routine_ = {};
    if (const Found f = findNamedComponent(gameObject, component.value()); f.component) {
        engine::Component* c = f.component;
        const Operation* op = f.type->operation(routineName.value());
        // An ordinary operation of that name is refused as well: it has to be marked as a routine
        // and have a start function.
        if (!op || !op->isRoutine || !op->start) {
            logError("StartRoutine: " + component.value() + " has no routine \"" + routineName.value() + "\"");
        } else {
            std::vector<Value> values;
            std::string problem;
            args.prepare(op->params, values, problem);
            if (!problem.empty())
                logWarning("StartRoutine: " + component.value() + "." + routineName.value() + " " + problem);
            target_ = c;
            routine_ = op->start(*c, values);
        }
    }
    // Stays active only when asked to wait and a routine really started; update then watches for
    // its end.
    if (!waitForEnd || !routine_) finish();
}

void StartRoutine::update() {
    if (!world().routines().running(routine_)) finish();
}

void StartRoutine::exit() {
    // The handle is kept after the action finishes, so a routine started without waitForEnd can
    // still be stopped here. If the component has gone there is nothing to call.
    if (stopOnExit && routine_)
        if (engine::Component* c = target_.get()) c->stopRoutine(routine_);
    routine_ = {};
}

// ---- Wait ----

void Wait::reset() {
    time = FloatVar(1.0f);
    finishEvent = EventRef();
    realTime = false;
}

void Wait::describe(FieldVisitor& v) {
    v.field("time", &time);
    v.field("finishEvent", &finishEvent);
    v.field("realTime", &realTime);
}

void Wait::enter() {
    const engine::Time& t = world().time();
    // The start is taken from the same clock that update reads. Mixing the two clocks would make
    // the difference meaningless.
    startedAt_ = realTime ? t.realtimeSinceStartup() : t.time();
    // A zero or negative time ends the wait on entry, without waiting for an update.
    if (time.value() <= 0.0f) done();
}

void Wait::update() {
    const engine::Time& t = world().time();
    const double now = realTime ? t.realtimeSinceStartup() : t.time();
    // The time is read on each update, so changing its variable alters a wait already under way.
    // The margin lets a frame that falls a hair short through rounding count as reached: a wait of
    // 1 begun at 10 ends on the first update at 11 or within the margin below it.
    if (now - startedAt_ + engine::kTimeTieMargin >= static_cast<double>(time.value())) done();
}

void Wait::done() {
    // The event goes out before the action is marked finished.
    sendEvent(finishEvent);
    finish();
}

// ---- SetProperty ----

void SetProperty::reset() {
    gameObject = OwnerTarget{};
    component = StringVar("");
    property = StringVar("");
    floatValue = FloatVar(0.0f);
    intValue = IntVar(0);
    boolValue = BoolVar(false);
    stringValue = StringVar("");
    everyFrame = false;
}

void SetProperty::describe(FieldVisitor& v) {
    v.field("gameObject", &gameObject);
    v.field("component", &component, required());
    v.field("property", &property, required());
    v.field("floatValue", &floatValue);
    v.field("intValue", &intValue);
    v.field("boolValue", &boolValue);
    v.field("stringValue", &stringValue);
    v.field("everyFrame", &everyFrame);
}

std::string SetProperty::errorCheck() {
    if (isEmpty(component)) return "Component type is required";
    if (isEmpty(property)) return "Property name is required";
    return {};
}

namespace {
// The described field of that name, or nothing.
class FieldFinder : public FieldVisitor {
public:
    explicit FieldFinder(std::string_view name) : name_(name) {}
    using FieldVisitor::field;
    void field(std::string_view name, FieldRef ref, const FieldMeta&) override {
        // The first field of that name wins; later ones with the same name are ignored.
        if (!found && name == name_) {
            found = true;
            result = ref;
        }
    }
    bool found = false;
    // Just a null filler so that the variant holds something; it must not be followed unless found
    // is true.
    FieldRef result = static_cast<bool*>(nullptr);

private:
    std::string_view name_;
};
}  // namespace

void SetProperty::enter() {
    found_ = false;
    target_ = nullptr;
    if (const Found f = findNamedComponent(gameObject, component.value()); f.component) {
        FieldFinder finder(property.value());
        f.type->describe(*f.component, finder);
        // These four field types are the ones that write has a value for; everything else is
        // refused with an error.
        const bool plain =
            finder.found &&
            (std::holds_alternative<bool*>(finder.result) || std::holds_alternative<std::int32_t*>(finder.result) ||
             std::holds_alternative<float*>(finder.result) || std::holds_alternative<std::string*>(finder.result));
        if (!finder.found) {
            logError("SetProperty: " + component.value() + " has no field \"" + property.value() + "\"");
        } else if (!plain) {
            logError("SetProperty: " + component.value() + "." + property.value() + " is " +
                     fieldKindName(finder.result) + "; only bool, int, float and string fields can be set");
        } else {
            target_ = f.component;
            // This points into the component itself, so it is valid only while the component
            // lives. That is why write tests target_ before following it.
            field_ = finder.result;
            found_ = true;
            write();
        }
    }
    // A failed lookup ends the action even with everyFrame, as update would have nothing to write.
    if (!everyFrame || !found_) finish();
}

void SetProperty::update() {
    if (found_) write();
}

void SetProperty::write() {
    if (!target_) return;  // the component has gone
    // The field's own type picks the source: a float field takes floatValue and the other three
    // values are ignored. The pointer is followed twice, once for the variant's entry and once for
    // the field.
    if (auto* b = std::get_if<bool*>(&field_)) **b = boolValue.value();
    else if (auto* i = std::get_if<std::int32_t*>(&field_)) **i = intValue.value();
    else if (auto* f = std::get_if<float*>(&field_)) **f = floatValue.value();
    else if (auto* s = std::get_if<std::string*>(&field_)) **s = stringValue.value();
}

void registerStockActions(TypeRegistry& r) {
    r.action<CallMethod>("ScriptControl");
    r.action<SetProperty>("ScriptControl");
    r.action<SendMessage>("ScriptControl");
    r.action<StartRoutine>("ScriptControl");
    r.action<Wait>("Time");
}

}  // namespace fsm
