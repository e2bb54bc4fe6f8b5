#include "fsm/StateMachine.h"

#include <algorithm>

#include "Binder.h"
#include "fsm/Runtime.h"
#include "fsm/StatecraftFSM.h"

namespace fsm {

namespace {
// A machine that keeps switching state on its own events within one settle is stopped here.
constexpr int kMaxTransitionsPerSettle = 100;
}  // namespace

StateMachine::StateMachine(engine::World& world, std::string name)
    : world_(world), runtime_(runtime(world)), name_(internName(name)) {
    runtime_.add(this);
}

StateMachine::~StateMachine() {
    for (const Pending& p : delayed_) runtime_.delayedDone(p.id);
    runtime_.remove(this);
}

void StateMachine::reserveArena(std::span<const VarKind> kinds, std::size_t actionBytes) {
    // Actions start at a pointer's alignment after the values.
    constexpr std::size_t kActionAlign = alignof(void*);
    const std::size_t values = (VariableSet::valueBytes(kinds) + kActionAlign - 1) / kActionAlign * kActionAlign;
    actionArena_.reserve(values + actionBytes);
}

State& StateMachine::addState(std::string name) {
    states_.push_back(std::make_unique<State>(*this, name));
    if (!startState_) startState_ = states_.back().get();
    return *states_.back();
}

State* StateMachine::findState(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name() == name) return s.get();
    return nullptr;
}

FsmEvent* StateMachine::declareEvent(std::string_view name, bool global) {
    FsmEvent* e = events(world_).getOrCreate(name);
    if (global) e->setGlobal(true);
    if (declares(e)) return e;
    Rare& r = more();
    r.declaredEvents.push_back(e);
    if (r.declaredIndex) {
        r.declaredIndex->insert(e);
    } else if (r.declaredEvents.size() > kIndexEventsFrom) {
        r.declaredIndex =
            std::make_unique<std::unordered_set<const FsmEvent*>>(r.declaredEvents.begin(), r.declaredEvents.end());
    }
    return e;
}

bool StateMachine::declares(const FsmEvent* e) const {
    if (!rare_) return false;
    if (rare_->declaredIndex) return rare_->declaredIndex->count(e) > 0;
    return std::find(rare_->declaredEvents.begin(), rare_->declaredEvents.end(), e) != rare_->declaredEvents.end();
}

StateMachine& StateMachine::addSubMachine(std::string name) {
    auto& subs = more().subMachines;
    subs.push_back(std::make_unique<StateMachine>(world_, std::move(name)));
    subs.back()->hostMachine_ = this;
    hasSubMachines_ = true;
    return *subs.back();
}

StateMachine* StateMachine::findSubMachine(std::string_view name) const {
    for (const auto& m : subMachines())
        if (m->name() == name) return m.get();
    return nullptr;
}

namespace {
template <class T>
const T& emptyOf() {
    static const T empty;
    return empty;
}
}  // namespace

const std::vector<std::unique_ptr<StateMachine>>& StateMachine::subMachines() const {
    return rare_ ? rare_->subMachines : emptyOf<std::vector<std::unique_ptr<StateMachine>>>();
}
const std::vector<Transition>& StateMachine::globalTransitions() const {
    return rare_ ? rare_->globalTransitions : emptyOf<std::vector<Transition>>();
}
const std::vector<FsmEvent*>& StateMachine::declaredEvents() const {
    return rare_ ? rare_->declaredEvents : emptyOf<std::vector<FsmEvent*>>();
}
const std::vector<std::string>& StateMachine::bindErrors() const {
    return rare_ ? rare_->bindErrors : emptyOf<std::vector<std::string>>();
}
const std::deque<MachineLogEntry>& StateMachine::log() const {
    return rare_ && rare_->log ? *rare_->log : emptyOf<std::deque<MachineLogEntry>>();
}

const std::string& StateMachine::activeStateName() const {
    static const std::string empty;
    return active_ ? active_->name() : empty;
}

bool StateMachine::running() const {
    if (!started_) return false;
    if (hostMachine_) return hostMachine_->running();
    return host_ && host_->isActiveAndEnabled() && !host_->destroyRequested();
}

std::string StateMachine::definitionId() const {
    if (definition_) return internedName(definition_);
    if (hostMachine_) return hostMachine_->definitionId() + "/" + name();
    return name();
}

std::string StateMachine::label() const {
    std::string out = owner_ ? owner_->path() : std::string("?");
    out += " (";
    if (hostMachine_) out += hostMachine_->name() + "/";
    out += name() + ")";
    return out;
}

void StateMachine::bindContext(StateAction& a) {
    a.owner_ = owner_;
    a.machine_ = this;
}

void StateMachine::bindAll() {
    for (auto& s : states_) {
        // Room for the longest stay, once, so entering a state allocates nothing.
        stay_.reserve(s->actions_.size());
        for (auto& a : s->actions_) {
            std::vector<std::string> errors;
            Binder b(*this, *s, *a, errors);
            a->describe(b);
            for (std::string& e : errors) {
                world_.log().error(e);
                more().bindErrors.push_back(std::move(e));
            }
        }
    }
}

void StateMachine::initialize(StatecraftFSM& host, engine::SceneObject& owner) {
    if (initialized_) return;
    host_ = &host;
    owner_ = &owner;
    bindAll();
    for (auto& sub : subMachines()) sub->initialize(host, owner);
    if (!prepared_) {
        prepared_ = true;
        for (auto& s : states_)
            for (auto& a : s->actions_) {
                bindContext(*a);
                a->preprocess();
            }
    }
    for (auto& s : states_)
        for (auto& a : s->actions_) {
            bindContext(*a);
            a->init();
        }
    initialized_ = true;
}

void StateMachine::requestLateUpdate() {
    StateMachine* root = this;
    for (StateMachine* m = this; m; m = m->hostMachine_) {
        m->handlesLateUpdate_ = true;
        root = m;
    }
    if (root->host_ && root->initialized_) root->host_->refreshFramePhases();
}

void StateMachine::requestFixedUpdate() {
    StateMachine* root = this;
    for (StateMachine* m = this; m; m = m->hostMachine_) {
        m->handlesFixedUpdate_ = true;
        root = m;
    }
    if (root->host_ && root->initialized_) root->host_->refreshFramePhases();
}

void StateMachine::record(engine::LogLevel level, const StateAction* action, std::string_view text) {
    if (!runtime_.loggingEnabled) return;
    Rare& r = more();
    if (!r.log) r.log = std::make_unique<std::deque<MachineLogEntry>>();
    r.log->push_back({level, activeStateName(), action ? action->typeName() : "", std::string(text)});
    if (r.log->size() > kLogCapacity) {
        r.log->pop_front();
        ++r.droppedLog;
    }
    world_.log().write(level, text);
}

void StateMachine::start() {
    if (started_ || !initialized_) return;
    started_ = true;
    for (auto& sub : subMachines()) sub->start();
    if (startState_) {
        const StateMachine* was = runtime_.enterActing(this);
        ++hookDepth_;
        enterState(startState_);
        --hookDepth_;
        runtime_.leaveActing(was);
        settle();
    }
}

void StateMachine::stop() {
    if (!started_) return;
    for (auto& sub : subMachines()) sub->stop();
    const StateMachine* was = runtime_.enterActing(this);
    ++hookDepth_;
    exitActive();
    --hookDepth_;
    runtime_.leaveActing(was);
    active_ = nullptr;
    pendingTarget_ = nullptr;
    started_ = false;
    interrupted_ = true;
}

State* StateMachine::targetFor(const FsmEvent* e) const {
    if (active_)
        if (State* t = active_->transitionOn(e)) return t;
    if (rare_)
        for (const Transition& t : rare_->globalTransitions)
            if (t.event == e) return t.target;
    return nullptr;
}

void StateMachine::sendEvent(FsmEvent* event) {
    if (!event || !started_) return;
    FsmRuntime& rt = runtime_;
    // Events sent from exit hooks take no transition: the machine is already on its way out.
    const bool alreadyPending = pendingTarget_ != nullptr || exiting_;
    State* target = alreadyPending ? nullptr : targetFor(event);
    for (FsmObserver* o : rt.observers()) o->eventReceived(*this, *event, target, alreadyPending);
    if (!target) return;
    pendingTarget_ = target;
    interrupted_ = true;
    if (hookDepth_ == 0) settle();
}

DelayedEvent StateMachine::sendDelayedEvent(FsmEvent* event, float delay) {
    return sendDelayedEvent(event, delay, nullptr);
}

DelayedEvent StateMachine::sendDelayedEvent(FsmEvent* event, float delay, const EventTargetSpec* destination) {
    if (!event) return {};
    FsmRuntime& rt = runtime_;
    const std::uint64_t id = rt.newDelayedId();
    delayed_.push_back(
        {id, event, world_.time().time() + static_cast<double>(delay), world_.time().clockFrame(), destination});
    for (FsmObserver* o : rt.observers()) o->delayedEventScheduled(*this, *event, delay);
    return {id};
}

void StateMachine::noteFinished(const StateAction& a) {
    for (FsmObserver* o : runtime_.actionObservers()) o->actionFinished(*this, a);
}

void StateMachine::exitActive() {
    if (!active_) return;
    exiting_ = true;
    State* s = active_;
    for (std::size_t i = 0; i < enteredUpTo_; ++i) {
        StateAction* a = s->actions_[i].get();
        if (!a->entered_) continue;
        a->entered_ = false;
        a->exit();  // its context was bound when it entered
    }
    exiting_ = false;
    enteredUpTo_ = 0;
    stay_.clear();
    if (!keepDelayedEvents && !delayed_.empty()) {
        FsmRuntime& rt = runtime_;
        for (const Pending& p : delayed_) rt.delayedDone(p.id);
        delayed_.clear();
    }
}

void StateMachine::enterState(State* state) {
    State* from = active_;
    active_ = state;
    interrupted_ = true;
    finishedRaised_ = false;
    for (FsmObserver* o : runtime_.observers()) o->stateEntered(*this, from, *state);
    stay_.clear();
    enteredUpTo_ = 0;
    const std::size_t count = state->actions_.size();
    for (std::size_t i = 0; i < count; ++i) {
        StateAction* a = state->actions_[i].get();
        if (!a->enabled) continue;
        bindContext(*a);
        a->finished_ = false;
        a->entered_ = true;
        enteredUpTo_ = i + 1;
        for (FsmObserver* o : runtime_.actionObservers()) o->actionEntered(*this, *a);
        a->enter();
        if (!a->finished_ && active_ == state) stay_.add(a);
        if (pendingTarget_ || active_ != state) break;  // a state change is held: the rest get no enter
    }
}

void StateMachine::checkFinished() {
    if (!active_ || pendingTarget_ || finishedRaised_) return;
    if (!stay_.empty()) return;
    finishedRaised_ = true;
    sendEvent(events(world_).finished());
}

void StateMachine::settle() {
    if (hookDepth_ != 0) return;
    int transitions = 0;
    for (;;) {
        if (!pendingTarget_) {
            if (!active_ || finishedRaised_ || !stay_.empty()) return;  // nothing can finish
            const StateMachine* was = runtime_.enterActing(this);
            ++hookDepth_;
            checkFinished();
            --hookDepth_;
            runtime_.leaveActing(was);
            if (!pendingTarget_) return;
        }
        if (++transitions > kMaxTransitionsPerSettle) {
            world_.log().error("State machine " + label() + " changed state more than " +
                               std::to_string(kMaxTransitionsPerSettle) + " times in one step; stopped");
            pendingTarget_ = nullptr;
            started_ = false;
            interrupted_ = true;
            return;
        }
        State* target = pendingTarget_;
        pendingTarget_ = nullptr;
        const StateMachine* was = runtime_.enterActing(this);
        ++hookDepth_;
        exitActive();
        enterState(target);
        --hookDepth_;
        runtime_.leaveActing(was);
    }
}

void StateMachine::processDelayed() {
    if (delayed_.empty()) return;
    const double now = world_.time().time() + engine::kTimeTieMargin;
    const long frame = world_.time().clockFrame();
    FsmRuntime& rt = runtime_;
    // In order of scheduling. Sending may change state (which drops the pending list) or schedule
    // new events, so the scan starts over after each send; events scheduled in this frame wait for
    // the next, those scheduled between frames are due in the frame that follows.
    for (std::size_t i = 0; i < delayed_.size();) {
        const Pending p = delayed_[i];
        if (p.frame == frame || p.fireAt > now) {
            ++i;
            continue;
        }
        rt.delayedDone(p.id);
        delayed_.erase(delayed_.begin() + static_cast<std::ptrdiff_t>(i));
        const StateMachine* was = rt.enterActing(this);  // the machine that scheduled it sends it
        if (p.destination) sendEventToDestination(*this, *p.destination, p.event);
        else sendEvent(p.event);
        rt.leaveActing(was);
        i = 0;
    }
}

template <StateMachine::Phase P>
void StateMachine::runPhase() {
    State* s = active_;
    if (!s) return;
    StayList& list = stay_;
    // Actions that finished since the last pass (in a routine, between frames) get no more calls.
    if (finishedSince_) {
        finishedSince_ = false;
        list.eraseIf([](const StateAction* a) { return a->finished_; });
    }
    auto call = [](StateAction* a) {
        if constexpr (P == Phase::Update) a->update();
        else if constexpr (P == Phase::LateUpdate) a->lateUpdate();
        else a->fixedUpdate();
    };
    // Observers of action hooks (coverage) get the actions called, once per run of calls; without
    // them the pass tests one flag.
    const bool watched = !runtime_.actionObservers().empty();
    auto watch = [this, s](StateAction* const* from, std::size_t count) {
        for (FsmObserver* o : runtime_.actionObservers()) o->actionsUpdated(*this, *s, {from, count});
    };
    const StateMachine* was = runtime_.enterActing(this);
    ++hookDepth_;
    interrupted_ = false;
    // Until something interrupts the pass (an action finished, a change of state is held or made),
    // the list stays as it is and each action needs no test of its own.
    // (The list's storage moves only when the machine initialises, and it changes only along with
    // an interruption, so the pass reads it once.)
    std::size_t i = 0;
    StateAction* const* items = list.data();
    const std::size_t n = list.size();
    for (; i < n; ++i) {
        call(items[i]);
        if (interrupted_) break;
    }
    // The calls are told after the run: a change of state waits for the pass, so the list still
    // holds them (a machine restarted into another state by one of its own actions is not told).
    if (watched && n > 0 && (active_ == s || !active_)) watch(items, std::min(i + 1, n));
    if (i < list.size() && !pendingTarget_ && active_ == s) {
        // Interrupted by a finish: the rest of the pass skips finished actions and stops at a change.
        for (++i; i < list.size(); ++i) {
            StateAction* a = list[i];
            if (a->finished_) continue;
            if (watched) watch(&list.data()[i], 1);
            call(a);
            if (pendingTarget_ || active_ != s) break;
        }
    }
    // Finished actions leave the list at the end of the pass in which they finished.
    if (finishedSince_ && active_ == s) {
        finishedSince_ = false;
        list.eraseIf([](const StateAction* a) { return a->finished_; });
    }
    --hookDepth_;
    runtime_.leaveActing(was);
    // Settling only when a change is held or the state may have finished.
    if (pendingTarget_ || (active_ && !finishedRaised_ && stay_.empty())) settle();
}

void StateMachine::update() {
    if (running()) stepUpdate();
}

void StateMachine::lateUpdate() {
    if (running()) stepLateUpdate();
}

void StateMachine::fixedUpdate() {
    if (running()) stepFixedUpdate();
}

// The step* forms are called by the host component, which the world only calls while it is active
// and enabled, and by a host machine for its sub-machines: the running test is already answered.
void StateMachine::stepUpdate() {
    if (!started_) return;
    if (!delayed_.empty()) processDelayed();
    runPhase<Phase::Update>();
    if (hasSubMachines_)
        for (auto& sub : rare_->subMachines) sub->stepUpdate();
}

void StateMachine::stepLateUpdate() {
    if (!started_) return;
    if (handlesLateUpdate_) runPhase<Phase::LateUpdate>();
    if (hasSubMachines_)
        for (auto& sub : rare_->subMachines) sub->stepLateUpdate();
}

void StateMachine::stepFixedUpdate() {
    if (!started_) return;
    if (handlesFixedUpdate_) runPhase<Phase::FixedUpdate>();
    if (hasSubMachines_)
        for (auto& sub : rare_->subMachines) sub->stepFixedUpdate();
}

}  // namespace fsm
