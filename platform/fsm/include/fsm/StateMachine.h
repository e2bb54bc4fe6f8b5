#pragma once
// A state machine: states, transitions, variables, events, sub-machines, and the driver that decides
// when each action hook runs.
//
// State changes requested while a hook runs (an action sending an event to its own machine) are
// held and applied when the hook returns: the actions behind it in the same pass get no call, and
// no action's exit runs while its own hook is on the stack. The first event that has a transition
// wins; later events sent during the same hook are reported as arriving while a change is pending
// and take no transition. Events that arrive while no hook of the machine runs (from a component or
// another machine) are handled at once. The state's own transitions are looked up before the
// machine's global transitions.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/World.h"
#include "fsm/Arena.h"
#include "fsm/Definition.h"
#include "fsm/Event.h"
#include "fsm/EventTarget.h"
#include "fsm/Names.h"
#include "fsm/State.h"
#include "fsm/Variables.h"

namespace fsm {

class StatecraftFSM;
class FsmRuntime;

// A short list of actions kept inside its owner, with room on the heap for longer ones. The room is
// made by reserve (when a machine initialises), so that entering a state allocates nothing.
class StayList {
public:
    StayList() = default;
    StayList(const StayList&) = delete;
    StayList& operator=(const StayList&) = delete;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    StateAction* operator[](std::size_t i) const { return data_[i]; }
    StateAction* const* data() const { return data_; }
    void clear() { size_ = 0; }
    void add(StateAction* a) {
        if (size_ == capacity_) reserve(std::size_t{capacity_} * 2);
        data_[size_++] = a;
    }
    // Empties the list and gives room for `n` entries, which the caller fills and then counts
    // with setSize.
    StateAction** clearFor(std::size_t n) {
        size_ = 0;
        reserve(n);
        return data_;
    }
    void setSize(std::size_t n) { size_ = static_cast<std::uint32_t>(n); }
    template <class Pred>
    void eraseIf(Pred pred) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < size_; ++i)
            if (!pred(data_[i])) data_[kept++] = data_[i];
        size_ = kept;
    }
    void reserve(std::size_t n) {
        if (n > capacity_) grow(n);
    }
    ~StayList() {
        if (data_ != inline_) delete[] data_;
    }

private:
    [[gnu::noinline]] void grow(std::size_t n) {
        auto* grown = new StateAction*[n];
        std::copy(data_, data_ + size_, grown);
        if (data_ != inline_) delete[] data_;
        data_ = grown;
        capacity_ = static_cast<std::uint32_t>(n);
    }
    static constexpr std::uint32_t kInline = 6;
    StateAction** data_ = inline_;  // inline_, or room on the heap
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInline;
    StateAction* inline_[kInline] = {};
};

struct MachineLogEntry {
    engine::LogLevel level;
    std::string state;
    std::string action;
    std::string text;
};

class StateMachine {
public:
    StateMachine(engine::World& world, std::string name);
    StateMachine(engine::World& world, NameId name);
    ~StateMachine();
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    // ---- structure (built by the loader or a test, before initialise) ----
    // States, transitions, events and the start state belong to the machine's definition
    // (fsm/Definition.h), which the machine builds until it is first copied; copies share it.
    const std::string& name() const { return internedName(name_); }
    NameId nameId() const { return name_; }
    // The definition the machine was built from, for stable ids (fsm/Ids.h): a scene file's
    // "Machine" asset name, or the label ("Player/Gun") of a machine written inline; a copy keeps
    // its original's; a sub-machine's is its host's and its own name. Unset: the machine's name.
    std::string definitionId() const;
    void setDefinitionId(std::string_view id);
    // The definition, shared with every copy (frozen once shared); an empty one while nothing is built.
    const MachineDefinition& definition() const;
    // Freezes the definition and gives it out to be shared, its action types resolved in `registry`.
    std::shared_ptr<const MachineDefinition> shareDefinition(const TypeRegistry& registry) const;
    // Makes this machine, which has built nothing, an instance of `definition`, with room in its
    // arena for the table of its actions (before the values, so that the values and the actions
    // still sit side by side); they are then placed with placeActions.
    void useDefinition(std::shared_ptr<const MachineDefinition> definition);
    // The instance's actions by position (every state's in state order), and one state's.
    std::span<StateAction* const> actions() const { return {table_, tableSize_}; }
    std::span<StateAction* const> actionsOf(const State& s) const { return {table_ + s.first_, s.count_}; }
    // An instance's actions, one per position of its definition, made by `make(position)` into
    // the arena (after the variables) and owned by the machine.
    template <class Make>
    void placeActions(Make make);
    // What one entry of that table takes in the arena: an action's address.
    static constexpr std::size_t kTableEntryBytes = sizeof(void*);
    engine::World& world() const;
    VariableSet& variables() { return variables_; }
    // Where the machine's variables' values and its actions are placed, one after the other in load
    // order (the variable set, the registry's createActionIn and State::add fill it); it is freed
    // with the machine.
    Arena& actionArena() { return actionArena_; }
    // Room in the arena, in one block, for variables of `kinds` and then `actionBytes` of actions
    // (TypeRegistry::actionBytes), for a loader or a copy that knows them before making anything.
    void reserveArena(std::span<const VarKind> kinds, std::size_t actionBytes);
    // The same for values of `valueBytes` (VariableSet::valueBytes).
    void reserveArenaBytes(std::size_t valueBytes, std::size_t actionBytes);
    const VariableSet& variables() const { return variables_; }

    State& addState(std::string name);
    State* findState(std::string_view name) const { return definition().findState(name); }
    const std::vector<std::unique_ptr<State>>& states() const { return definition().states(); }
    void setStartState(State* s);
    State* startState() const { return definition().startState(); }
    void addGlobalTransition(FsmEvent* event, State* target);
    const std::vector<Transition>& globalTransitions() const { return definition().globalTransitions(); }
    // Events the machine declares (the editor's event list); transitions use them.
    FsmEvent* declareEvent(std::string_view name, bool global = false);
    const std::vector<FsmEvent*>& declaredEvents() const { return definition().declaredEvents(); }
    bool declares(const FsmEvent* e) const { return definition().declares(e); }

    StateMachine& addSubMachine(std::string name);
    const std::vector<std::unique_ptr<StateMachine>>& subMachines() const;
    StateMachine* findSubMachine(std::string_view name) const;
    StateMachine* hostMachine() const { return rare_ ? rare_->hostMachine : nullptr; }

    // ---- facts ----
    StatecraftFSM* hostComponent() const { return host_; }
    // The host component's object.
    engine::SceneObject* owner() const;
    State* activeState() const { return active_; }
    const std::string& activeStateName() const;
    bool initialized() const { return initialized_; }
    bool running() const;
    bool handlesLateUpdate() const { return handlesLateUpdate_; }
    bool handlesFixedUpdate() const { return handlesFixedUpdate_; }
    // "Player/Arm" + " (" + name + ")", for traces.
    std::string label() const;
    // The machine's own record of its actions' warnings and errors: the most recent
    // kLogCapacity entries, oldest first; droppedLogEntries() counts those no longer kept.
    static constexpr std::size_t kLogCapacity = 100;
    const std::deque<MachineLogEntry>& log() const;
    long droppedLogEntries() const { return rare_ ? rare_->droppedLog : 0; }
    // Problems found while binding holders at initialise (a variable that is missing or of the
    // wrong kind). The loader reports them before anything runs; here they are logged.
    const std::vector<std::string>& bindErrors() const;

    // ---- lifecycle, driven by the host component ----
    // Binds every holder, then preprocess (once per machine, remembered) and initialisation.
    // `owner` is the host's object (the machine reads it through the host).
    void initialize(StatecraftFSM& host, engine::SceneObject& owner);
    void start();  // enters the start state (or the state given to resumeIn)
    // The state the next start enters in place of the start state, once: for a machine that takes
    // over from another one of the same definition's name (a live reload). A state of this
    // machine's definition; nullptr clears it.
    void resumeIn(State* state);
    void stop();  // leaves the active state (exit) and stops
    void update();
    void lateUpdate();
    void fixedUpdate();
    // The same without the running test, for callers that know the machine's host runs.
    void stepUpdate();
    void stepLateUpdate();
    void stepFixedUpdate();

    // ---- events ----
    void sendEvent(FsmEvent* event);
    DelayedEvent sendDelayedEvent(FsmEvent* event, float delay);
    // A delayed event for a destination record: resolved and delivered when the delay has passed
    // (sendEventToDestination). The record must outlive the pending event (an action's field does).
    DelayedEvent sendDelayedEvent(FsmEvent* event, float delay, const EventTargetSpec* destination);
    int pendingDelayedEvents() const { return delayed_ ? static_cast<int>(delayed_->size()) : 0; }

    // ---- operations actions ask for ----
    void requestLateUpdate();
    void requestFixedUpdate();
    void record(engine::LogLevel level, const StateAction* action, std::string_view text);
    // An action of this machine finished (StateAction::finish).
    void actionFinished(const StateAction& a) {
        finishedSince_ = true;
        interrupted_ = true;
        noteFinished(a);
    }

private:
    friend class FsmRuntime;
    friend class State;
    friend void replaceDefinition(StateMachine&, const StateMachine&, const TypeRegistry&, bool);
    enum class Phase { Update, LateUpdate, FixedUpdate };
    // The arena's first block holds a few typical actions; later blocks grow.
    static constexpr std::size_t kActionArenaFirstBlock = 512;
    static constexpr std::size_t kIndexEventsFrom = 16;
    struct Pending {
        std::uint64_t id = 0;
        FsmEvent* event = nullptr;
        double fireAt = 0;                             // scaled time
        long frame = 0;                                // the clock frame it was scheduled in (Time::clockFrame)
        const EventTargetSpec* destination = nullptr;  // null: the machine itself
    };
    void bindAll();
    void noteFinished(const StateAction& a);  // to the observers of action hooks
    // To the observers: `event` arrived, leading to `target` (or nothing; `pending`: a change was held).
    [[gnu::noinline]] void tellReceived(const FsmEvent& event, const State* target, bool pending) const;
    // To the observers of action hooks: `count` actions from `from` of `s` got this phase's hook.
    void tellUpdated(const State& s, StateAction* const* from, std::size_t count) const;
    // One pass of phase P over the stay's list: runPhase as most frames run it, passWatched when
    // observers get the action hooks, passRest after an interruption (from action `i` on).
    template <Phase P>
    void runPhase();
    template <Phase P>
    [[gnu::noinline]] void passWatched(State* s);
    template <Phase P>
    [[gnu::noinline]] void passRest(State* s, std::size_t i, const StateMachine* was, bool watched = false);
    template <Phase P>
    static void callHook(StateAction* a);
    [[gnu::noinline]] void sweepStay();  // actions that finished leave the stay's list
    void enterState(State* state);
    void exitActive();
    // Applies held transitions and finished events until the machine settles; `transitions`
    // switches of this settling are already made.
    void settle(int transitions = 0);
    // A switch to `target` that runs no hook and that nothing watches (no observer, no exit hook in
    // the active state's actions, no enter hook in the target's, no delayed event to drop) is only
    // the machine's own bookkeeping, which switchQuietly does in place of exitActive and enterState.
    bool switchesQuietly(const State& target) const;
    void switchQuietly(State& target);
    void checkFinished();
    void processDelayed();
    bool hasDelayed() const { return delayed_ && !delayed_->empty(); }
    State* targetFor(const FsmEvent* e) const;
    [[gnu::noinline]] void bindContext(StateAction& a);
    // Marks `a` entered into the active state (enterState, switchQuietly), before its enter hook.
    void markEntered(StateAction& a);
    // The definition being built (made when first needed); throws once it is shared.
    MachineDefinition& building(std::string_view what);
    // Building: `action` joins the end of `state`'s positions.
    StateAction& addActionTo(State& state, ActionPtr action);
    void reserveActionsOf(std::size_t count) {
        auto& built = building("actions").builderActions_;
        built.reserve(built.size() + count);
        table_ = built.data();  // the room may have moved
    }

    // What the machine has that few machines use, made when first needed.
    struct Rare {
        std::vector<std::unique_ptr<StateMachine>> subMachines;
        StateMachine* hostMachine = nullptr;  // a sub-machine's host
        std::vector<std::string> bindErrors;
        // Made with the first entry: most machines never log, and an empty deque is not small.
        std::unique_ptr<std::deque<MachineLogEntry>> log;
        long droppedLog = 0;
        State* resumeIn = nullptr;  // resumeIn()
    };
    Rare& more() {
        if (!rare_) rare_ = std::make_unique<Rare>();
        return *rare_;
    }

    // What every frame reads, side by side at the front: with the host component's header, two
    // cache lines. What a state switch reads besides (the table, how far enter got) comes before
    // the stay's list, so that a switch that runs no hook reads the front line or two only.
    State* active_ = nullptr;
    State* pendingTarget_ = nullptr;
    std::int16_t hookDepth_ = 0;
    bool started_ = false;
    bool finishedRaised_ = false;
    bool interrupted_ = false;    // the pass under way must look again: a finish or a change of state
    bool finishedSince_ = false;  // an action finished since the stay's list was last swept
    bool hasSubMachines_ = false;
    bool exiting_ = false;           // the active state's exit hooks run
    std::uint32_t enteredUpTo_ = 0;  // how far along the active state's actions enter got
    std::uint32_t tableSize_ = 0;    // the actions' count
    // The actions by position: in the arena, or, in the machine that built the definition, kept
    // with it (MachineDefinition::builderActions_); the machine owns them.
    StateAction** table_ = nullptr;
    FsmRuntime& runtime_;  // the world's, looked up once (and the world through it)
    // Made with the first delayed event (and kept, so that later ones allocate nothing new).
    std::unique_ptr<std::vector<Pending>> delayed_;
    // The active state's stay: its entered actions that have not finished, in list order, kept in
    // the machine so that the frame goes from here straight to the actions.
    StayList stay_;

    std::uint32_t runtimeSlot_ = 0;  // where the runtime's list holds this machine
    NameId name_;
    bool prepared_ = false;
    bool initialized_ = false;
    bool handlesLateUpdate_ = false;
    bool handlesFixedUpdate_ = false;

public:
    // Pending delayed events survive leaving the state when set. (Declared here, behind what the
    // frame reads.)
    bool keepDelayedEvents = false;

private:
    // Declared before what is placed in the arena and before the states, so that it outlives them;
    // sub-machines go last, as their host's actions may still name them.
    std::unique_ptr<Rare> rare_;
    // The states outlive the actions (which the machine destroys first).
    std::shared_ptr<MachineDefinition> definition_;  // const once frozen; null: nothing built
    Arena actionArena_{kActionArenaFirstBlock};
    VariableSet variables_{&actionArena_};  // the values beside the actions, in load order
    StatecraftFSM* host_ = nullptr;
};

template <class Make>
void StateMachine::placeActions(Make make) {
    const std::size_t n = definition().actionCount();
    for (std::size_t i = tableSize_; i < n; ++i) {
        table_[i] = make(i).release();
        tableSize_ = static_cast<std::uint32_t>(i + 1);
    }
}

}  // namespace fsm
