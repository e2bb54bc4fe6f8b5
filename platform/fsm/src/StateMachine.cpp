#include "fsm/StateMachine.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "Binder.h"
#include "fsm/Registry.h"
#include "fsm/Runtime.h"
#include "fsm/StatecraftFSM.h"

namespace fsm {

namespace {
// A machine that keeps switching state on its own events within one settle is stopped here.
constexpr int kMaxTransitionsPerSettle = 100;
}  // namespace

StateMachine::StateMachine(engine::World& world, std::string name) : StateMachine(world, internName(name)) {}

StateMachine::StateMachine(engine::World& world, NameId name) : runtime_(runtime(world)), name_(name) {
    runtime_.add(this);
}

engine::World& StateMachine::world() const { return runtime_.world(); }

engine::SceneObject* StateMachine::owner() const { return host_ ? &host_->gameObject() : nullptr; }

StateMachine::~StateMachine() {
    if (delayed_)
        for (const Pending& p : *delayed_) runtime_.delayedDone(p.id);
    runtime_.remove(this);
    // The actions go first: they may still name the variables, the states and sub-machines.
    for (std::uint32_t i = 0; i < tableSize_; ++i) ActionDeleter()(table_[i]);
}

namespace {
const MachineDefinition& emptyDefinition() {
    static const MachineDefinition empty(0, nullptr);
    return empty;
}
}  // namespace

const MachineDefinition& StateMachine::definition() const { return definition_ ? *definition_ : emptyDefinition(); }

MachineDefinition& StateMachine::building(std::string_view what) {
    if (!definition_) {
        std::shared_ptr<const MachineDefinition> host;
        if (StateMachine* hm = hostMachine()) {
            if (!hm->definition_) hm->building("a sub-machine");
            host = hm->definition_;
        }
        definition_ = std::make_shared<MachineDefinition>(name_, std::move(host));
    }
    definition_->checkEditable(what);
    return *definition_;
}

void StateMachine::setDefinitionId(std::string_view id) {
    if (definition_ && definition_->frozen() && definitionId() == id) return;
    building("its id").id_ = internName(id);
}

std::shared_ptr<const MachineDefinition> StateMachine::shareDefinition(const TypeRegistry& registry) const {
    auto& self = const_cast<StateMachine&>(*this);
    if (!definition_) self.building("nothing");  // an empty definition, to share as well
    if (!definition_->frozen()) definition_->freeze(registry, actions(), variables_);
    return definition_;
}

void StateMachine::useDefinition(std::shared_ptr<const MachineDefinition> definition) {
    if (tableSize_ != 0 || (definition_ && !definition_->states().empty()))
        throw std::logic_error("machine " + name() + " already has states of its own");
    // Shared read only: nothing reaches the definition's building side through a frozen one.
    definition_ = std::const_pointer_cast<MachineDefinition>(std::move(definition));
    const std::size_t n = definition_->actionCount();
    table_ = n ? static_cast<StateAction**>(actionArena_.allocate(n * kTableEntryBytes, alignof(void*))) : nullptr;
    tableSize_ = 0;
}

StateAction& StateMachine::addActionTo(State& state, ActionPtr action) {
    MachineDefinition& d = building("an action");
    const std::size_t at = state.first_ + state.count_;
    std::vector<StateAction*>& built = d.builderActions_;
    built.insert(built.begin() + static_cast<std::ptrdiff_t>(at), action.release());
    table_ = built.data();
    tableSize_ = static_cast<std::uint32_t>(built.size());
    ++state.count_;
    state.hooks_ |= built[at]->hooks();
    ++d.actionCount_;
    // The states behind it move one position on.
    bool behind = false;
    for (const auto& s : d.states_) {
        if (behind) ++s->first_;
        behind |= s.get() == &state;
    }
    return *built[at];
}

void StateMachine::reserveArena(std::span<const VarKind> kinds, std::size_t actionBytes) {
    reserveArenaBytes(VariableSet::valueBytes(kinds), actionBytes);
}

void StateMachine::reserveArenaBytes(std::size_t valueBytes, std::size_t actionBytes) {
    // Actions start at a pointer's alignment after the values.
    constexpr std::size_t kActionAlign = alignof(void*);
    const std::size_t values = (valueBytes + kActionAlign - 1) / kActionAlign * kActionAlign;
    actionArena_.reserve(values + actionBytes);
}

State& StateMachine::addState(std::string name) {
    MachineDefinition& d = building("a state");
    d.states_.push_back(std::make_unique<State>(d, *this, name));
    State& s = *d.states_.back();
    s.first_ = static_cast<std::uint32_t>(d.actionCount_);
    if (!d.start_) d.start_ = &s;
    return s;
}

void StateMachine::setStartState(State* s) { building("its start state").start_ = s; }

void StateMachine::addGlobalTransition(FsmEvent* event, State* target) {
    building("a global transition").globalTransitions_.push_back({event, target});
}

FsmEvent* StateMachine::declareEvent(std::string_view name, bool global) {
    FsmEvent* e = events(world()).getOrCreate(name);
    if (global) e->setGlobal(true);
    if (declares(e)) return e;
    MachineDefinition& d = building("an event");
    d.declaredEvents_.push_back(e);
    if (d.declaredIndex_) {
        d.declaredIndex_->insert(e);
    } else if (d.declaredEvents_.size() > kIndexEventsFrom) {
        d.declaredIndex_ =
            std::make_unique<std::unordered_set<const FsmEvent*>>(d.declaredEvents_.begin(), d.declaredEvents_.end());
    }
    return e;
}

StateMachine& StateMachine::addSubMachine(std::string name) {
    auto& subs = more().subMachines;
    subs.push_back(std::make_unique<StateMachine>(world(), std::move(name)));
    subs.back()->more().hostMachine = this;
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
    // One shared empty value per type lets the accessors below return a reference while rare_ is
    // null. A reference taken then does not see items added later.
    static const T empty;
    return empty;
}
}  // namespace

const std::vector<std::unique_ptr<StateMachine>>& StateMachine::subMachines() const {
    return rare_ ? rare_->subMachines : emptyOf<std::vector<std::unique_ptr<StateMachine>>>();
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
    if (StateMachine* hm = hostMachine()) return hm->running();
    return host_ && host_->isActiveAndEnabled() && !host_->destroyRequested();
}

std::string StateMachine::definitionId() const {
    if (definition_) return definition_->id();
    if (StateMachine* hm = hostMachine()) return hm->definitionId() + "/" + name();
    return name();
}

std::string StateMachine::label() const {
    const engine::SceneObject* o = owner();
    std::string out = o ? o->path() : std::string("?");
    out += " (";
    if (StateMachine* hm = hostMachine()) out += hm->name() + "/";
    out += name() + ")";
    return out;
}

void StateMachine::bindContext(StateAction& a) {
    a.owner_ = owner();
    a.machine_ = this;
}

inline void StateMachine::markEntered(StateAction& a) {
    // Bound to this machine at initialise (or at its first enter, when it came later): the owner
    // never changes for a machine.
    if (a.machine_ != this) bindContext(a);
    a.finished_ = false;
    a.entered_ = true;
}

void StateMachine::bindAll() {
    // Room for the longest stay, once, so entering a state allocates nothing.
    const MachineDefinition& d = definition();
    stay_.reserve(d.longestState());
    for (const auto& s : states()) {
        for (std::uint32_t i = s->first_; i < s->first_ + s->count_; ++i) {
            StateAction* a = table_[i];
            // Through the slots found when the definition froze; an action they do not fit, or
            // with a holder that does not bind, is described field by field and reported.
            if (const std::vector<HolderSlot>* slots = d.holderSlots(i, *a);
                slots && bindThroughSlots(*a, *slots, *this))
                continue;
            std::vector<std::string> errors;
            Binder b(*this, *s, *a, errors);
            a->describe(b);
            for (std::string& e : errors) {
                world().log().error(e);
                more().bindErrors.push_back(std::move(e));
            }
        }
    }
}

void StateMachine::initialize(StatecraftFSM& host, engine::SceneObject& owner) {
    if (initialized_) return;
    host_ = &host;
    bindAll();
    for (auto& sub : subMachines()) sub->initialize(host, owner);
    if (!prepared_) {
        prepared_ = true;
        for (StateAction* a : actions()) {
            bindContext(*a);
            a->preprocess();
        }
    }
    for (StateAction* a : actions()) {
        bindContext(*a);
        a->init();
    }
    initialized_ = true;
}

void StateMachine::requestLateUpdate() {
    StateMachine* root = this;
    for (StateMachine* m = this; m; m = m->hostMachine()) {
        m->handlesLateUpdate_ = true;
        root = m;
    }
    if (root->host_ && root->initialized_) root->host_->refreshFramePhases();
}

void StateMachine::requestFixedUpdate() {
    StateMachine* root = this;
    for (StateMachine* m = this; m; m = m->hostMachine()) {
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
    world().log().write(level, text);
}

void StateMachine::start() {
    if (started_ || !initialized_) return;
    started_ = true;
    for (auto& sub : subMachines()) sub->start();
    State* first = startState();
    if (rare_ && rare_->resumeIn) first = std::exchange(rare_->resumeIn, nullptr);
    if (first) {
        const StateMachine* was = runtime_.enterActing(this);
        ++hookDepth_;
        enterState(first);
        --hookDepth_;
        runtime_.leaveActing(was);
        settle();
    }
}

void StateMachine::resumeIn(State* state) {
    if (state || rare_) more().resumeIn = state;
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
    for (const Transition& t : definition().globalTransitions())
        if (t.event == e) return t.target;
    return nullptr;
}

void StateMachine::sendEvent(FsmEvent* event) {
    if (!event || !started_) return;
    // Events sent from exit hooks take no transition: the machine is already on its way out.
    const bool alreadyPending = pendingTarget_ != nullptr || exiting_;
    State* target = alreadyPending ? nullptr : targetFor(event);
    if (!runtime_.observers().empty()) tellReceived(*event, target, alreadyPending);
    if (!target) return;
    interrupted_ = true;
    if (hookDepth_ == 0 && switchesQuietly(*target)) {
        // Settling's first switch, done here; settling goes on only if the state may finish.
        switchQuietly(*target);
        if (stay_.empty()) settle(1);
        return;
    }
    pendingTarget_ = target;
    if (hookDepth_ == 0) settle();
}

void StateMachine::tellUpdated(const State& s, StateAction* const* from, std::size_t count) const {
    for (FsmObserver* o : runtime_.actionObservers()) o->actionsUpdated(*this, s, {from, count});
}

void StateMachine::tellReceived(const FsmEvent& event, const State* target, bool pending) const {
    for (FsmObserver* o : runtime_.observers()) o->eventReceived(*this, event, target, pending);
}

DelayedEvent StateMachine::sendDelayedEvent(FsmEvent* event, float delay) {
    return sendDelayedEvent(event, delay, nullptr);
}

DelayedEvent StateMachine::sendDelayedEvent(FsmEvent* event, float delay, const EventTargetSpec* destination) {
    if (!event) return {};
    FsmRuntime& rt = runtime_;
    const std::uint64_t id = rt.newDelayedId();
    if (!delayed_) delayed_ = std::make_unique<std::vector<Pending>>();
    delayed_->push_back(
        {id, event, world().time().time() + static_cast<double>(delay), world().time().clockFrame(), destination});
    for (FsmObserver* o : rt.observers()) o->delayedEventScheduled(*this, *event, delay);
    return {id};
}

void StateMachine::noteFinished(const StateAction& a) {
    for (FsmObserver* o : runtime_.actionObservers()) o->actionFinished(*this, a);
}

void StateMachine::exitActive() {
    const State* s = active_;
    if (!s) return;
    // Which actions got enter matters only to exit hooks: a state whose actions have none is left
    // without a look at them (their marks are read by no one else, and set again when it is entered).
    if (s->hooks_ & kHookExit) {
        exiting_ = true;
        StateAction* const* actions = table_ + s->first_;
        for (std::size_t i = 0; i < enteredUpTo_; ++i) {
            StateAction* a = actions[i];
            if (!a->entered_) continue;
            a->entered_ = false;
            if (a->hooks_ & kHookExit) a->exit();  // its context was bound when it entered
        }
        exiting_ = false;
    }
    enteredUpTo_ = 0;
    stay_.clear();
    if (hasDelayed() && !keepDelayedEvents) {
        FsmRuntime& rt = runtime_;
        for (const Pending& p : *delayed_) rt.delayedDone(p.id);
        delayed_->clear();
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
    StateAction* const* actions = table_ + state->first_;
    const std::size_t count = state->count_;
    for (std::size_t i = 0; i < count; ++i) {
        StateAction* a = actions[i];
        if (!a->enabled) continue;
        markEntered(*a);
        enteredUpTo_ = i + 1;
        for (FsmObserver* o : runtime_.actionObservers()) o->actionEntered(*this, *a);
        if (a->hooks_ & kHookEnter) a->enter();
        if (!a->finished_ && active_ == state) stay_.add(a);
        if (pendingTarget_ || active_ != state) break;  // a state change is held: the rest get no enter
    }
}

void StateMachine::checkFinished() {
    if (!active_ || pendingTarget_ || finishedRaised_) return;
    if (!stay_.empty()) return;
    finishedRaised_ = true;
    sendEvent(events(world()).finished());
}

[[gnu::flatten]] void StateMachine::settle(int transitions) {
    if (hookDepth_ != 0) return;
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
            world().log().error("State machine " + label() + " changed state more than " +
                                std::to_string(kMaxTransitionsPerSettle) + " times in one step; stopped");
            pendingTarget_ = nullptr;
            started_ = false;
            interrupted_ = true;
            return;
        }
        State* target = pendingTarget_;
        pendingTarget_ = nullptr;
        if (switchesQuietly(*target)) {
            switchQuietly(*target);
            continue;
        }
        const StateMachine* was = runtime_.enterActing(this);
        ++hookDepth_;
        exitActive();
        enterState(target);
        --hookDepth_;
        runtime_.leaveActing(was);
    }
}

bool StateMachine::switchesQuietly(const State& target) const {
    return !(target.hooks_ & kHookEnter) && active_ && !(active_->hooks_ & kHookExit) && !hasDelayed() &&
           runtime_.observers().empty();
}

void StateMachine::switchQuietly(State& target) {
    // What exitActive leaves (its marks need no clearing: no exit hook reads them) and what
    // enterState makes when no enter runs: every enabled action entered and in the stay.
    active_ = &target;
    interrupted_ = true;
    finishedRaised_ = false;
    StateAction* const* actions = table_ + target.first_;
    const std::uint32_t count = target.count_;
    StateAction** stay = stay_.clearFor(count);
    std::uint32_t kept = 0;
    std::uint32_t upTo = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        StateAction* a = actions[i];
        if (!a->enabled) continue;
        markEntered(*a);
        upTo = i + 1;
        stay[kept++] = a;
    }
    stay_.setSize(kept);
    enteredUpTo_ = upTo;
}

void StateMachine::processDelayed() {
    if (!hasDelayed()) return;
    std::vector<Pending>& delayed = *delayed_;
    const double now = world().time().time() + engine::kTimeTieMargin;
    const long frame = world().time().clockFrame();
    FsmRuntime& rt = runtime_;
    // In order of scheduling. Sending may change state (which drops the pending list) or schedule
    // new events, so the scan starts over after each send; events scheduled in this frame wait for
    // the next, those scheduled between frames are due in the frame that follows.
    for (std::size_t i = 0; i < delayed.size();) {
        const Pending p = delayed[i];
        if (p.frame == frame || p.fireAt > now) {
            ++i;
            continue;
        }
        rt.delayedDone(p.id);
        delayed.erase(delayed.begin() + static_cast<std::ptrdiff_t>(i));
        const StateMachine* was = rt.enterActing(this);  // the machine that scheduled it sends it
        if (p.destination) sendEventToDestination(*this, *p.destination, p.event);
        else sendEvent(p.event);
        rt.leaveActing(was);
        i = 0;
    }
}

template <StateMachine::Phase P>
void StateMachine::callHook(StateAction* a) {
    if constexpr (P == Phase::Update) a->update();
    else if constexpr (P == Phase::LateUpdate) a->lateUpdate();
    else a->fixedUpdate();
}

void StateMachine::sweepStay() {
    finishedSince_ = false;
    stay_.eraseIf([](const StateAction* a) { return a->finished_; });
}

// The pass as most frames run it: nobody watches the actions' hooks and nothing interrupts. What
// only an interruption or an observer needs is kept out of line (passWatched, passRest), so this
// part holds its state in few registers.
template <StateMachine::Phase P>
inline void StateMachine::runPhase() {
    State* const s = active_;
    if (!s) return;
    // Actions that finished since the last pass (in a routine, between frames) get no more calls.
    if (finishedSince_) [[unlikely]]
        sweepStay();
    // Observers of action hooks (coverage) get the actions called, once per run of calls.
    if (!runtime_.actionObservers().empty()) [[unlikely]] {
        passWatched<P>(s);
        return;
    }
    const StateMachine* was = runtime_.enterActing(this);
    ++hookDepth_;
    interrupted_ = false;
    // Until something interrupts the pass (an action finished, a change of state is held or made),
    // the list stays as it is and each action needs no test of its own.
    // (The list's storage moves only when the machine initialises, and it changes only along with
    // an interruption, so the pass reads it once.)
    StateAction* const* const items = stay_.data();
    const std::size_t n = stay_.size();
    for (StateAction* const* at = items; at != items + n; ++at) {
        callHook<P>(*at);
        if (interrupted_) [[unlikely]] {
            passRest<P>(s, static_cast<std::size_t>(at - items), was);
            return;
        }
    }
    if (finishedSince_ || stay_.size() != n) [[unlikely]] {
        passRest<P>(s, n, was);
        return;
    }
    --hookDepth_;
    runtime_.leaveActing(was);
    // Settling only when a change is held or the state may have finished.
    if (pendingTarget_ || (active_ && !finishedRaised_ && stay_.empty())) settle();
}

template <StateMachine::Phase P>
void StateMachine::passWatched(State* s) {
    const StateMachine* was = runtime_.enterActing(this);
    ++hookDepth_;
    interrupted_ = false;
    std::size_t i = 0;
    StateAction* const* items = stay_.data();
    const std::size_t n = stay_.size();
    for (; i < n; ++i) {
        callHook<P>(items[i]);
        if (interrupted_) break;
    }
    // The calls are told after the run: a change of state waits for the pass, so the list still
    // holds them (a machine restarted into another state by one of its own actions is not told).
    if (n > 0 && (active_ == s || !active_)) tellUpdated(*s, items, std::min(i + 1, n));
    passRest<P>(s, i, was, true);
}

template <StateMachine::Phase P>
void StateMachine::passRest(State* s, std::size_t i, const StateMachine* was, bool watched) {
    StayList& list = stay_;
    if (i < list.size() && !pendingTarget_ && active_ == s) {
        // Interrupted by a finish: the rest of the pass skips finished actions and stops at a change.
        for (++i; i < list.size(); ++i) {
            StateAction* a = list[i];
            if (a->finished_) continue;
            if (watched) tellUpdated(*s, &list.data()[i], 1);
            callHook<P>(a);
            if (pendingTarget_ || active_ != s) break;
        }
    }
    // Finished actions leave the list at the end of the pass in which they finished.
    if (finishedSince_ && active_ == s) sweepStay();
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
    if (hasDelayed()) processDelayed();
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
