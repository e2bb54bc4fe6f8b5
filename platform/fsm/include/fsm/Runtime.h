#pragma once
// The runtime's per-world state: the running machines, delayed-event handles, observers for traces
// and the random source of weighted picks.
#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "fsm/Event.h"
#include "fsm/Holders.h"

namespace fsm {

class StateMachine;
class State;
class StatecraftFSM;
class StateAction;

// Sees what machines do, for the player's trace and coverage. Every call is optional.
class FsmObserver {
public:
    virtual ~FsmObserver() = default;
    // `target` is the state the event leads to, or nullptr when nothing handles it; `pending` when
    // it arrived while a change of state was already held.
    virtual void eventReceived(const StateMachine&, const FsmEvent&, const State* /*target*/, bool /*pending*/) {}
    virtual void stateEntered(const StateMachine&, const State* /*from*/, const State& /*to*/) {}
    virtual void delayedEventScheduled(const StateMachine&, const FsmEvent&, float /*delay*/) {}
    // The machine leaves the runtime (it is being destroyed): what was kept by its address goes.
    virtual void machineRemoved(const StateMachine&) {}
    // Actions' hooks: only observers added with addActionObserver get these, so that the frame
    // pays nothing for them otherwise. The per-frame calls (update, late and fixed update) of one
    // pass of `state` come together, in call order, one span per run of calls without a break.
    virtual void actionEntered(const StateMachine&, const StateAction&) {}
    virtual void actionsUpdated(const StateMachine&, const State& /*state*/, std::span<StateAction* const>) {}
    virtual void actionFinished(const StateMachine&, const StateAction&) {}
};

// The runtime's machines in creation order. A machine that goes leaves an empty slot behind (found
// through the slot it keeps, not by searching), so tearing down many machines stays linear; the
// slots are closed up while no broadcast walks the list. Iteration and size skip the empty slots.
class MachineList {
public:
    class iterator {
    public:
        using value_type = StateMachine*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(StateMachine* const* at, StateMachine* const* end) : at_(at), end_(end) { skip(); }
        StateMachine* operator*() const { return *at_; }
        iterator& operator++() {
            ++at_;
            skip();
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

    private:
        void skip() {
            while (at_ != end_ && !*at_) ++at_;
        }
        StateMachine* const* at_ = nullptr;
        StateMachine* const* end_ = nullptr;
    };

    iterator begin() const { return {slots_.data(), slots_.data() + slots_.size()}; }
    iterator end() const { return {slots_.data() + slots_.size(), slots_.data() + slots_.size()}; }
    std::size_t size() const { return slots_.size() - holes_; }
    bool empty() const { return size() == 0; }

private:
    friend class FsmRuntime;
    std::vector<StateMachine*> slots_;
    std::size_t holes_ = 0;
};

class FsmRuntime : public engine::WorldService {
public:
    explicit FsmRuntime(engine::World& world) : world_(world), rng_(5489u) {}

    engine::World& world() const { return world_; }

    // Every machine (sub-machines included) in creation order.
    const MachineList& machines() const { return machines_; }
    void add(StateMachine* m);
    void remove(StateMachine* m);

    // Every running machine gets the event of that name; callable by components.
    void broadcast(FsmEvent* e, const StateMachine* exclude = nullptr);

    std::uint64_t newDelayedId();
    void delayedDone(std::uint64_t id);
    bool isPending(std::uint64_t id) const;

    void seed(std::uint32_t s) { rng_.seed(s); }
    // Uniform in [0, 1).
    float random01() { return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f); }

    // Runtime logging into machine logs and the engine log.
    bool loggingEnabled = true;

    void addObserver(FsmObserver* o) { observers_.push_back(o); }
    void removeObserver(FsmObserver* o);
    const std::vector<FsmObserver*>& observers() const { return observers_; }
    // An observer that also gets the action hooks (it is added to observers() as well).
    void addActionObserver(FsmObserver* o) {
        addObserver(o);
        actionObservers_.push_back(o);
    }
    const std::vector<FsmObserver*>& actionObservers() const { return actionObservers_; }

    // The machine whose own work runs now (its actions' hooks, its FINISHED, its delayed events):
    // who sends an event sent now. nullptr outside every machine (the script, a component).
    const StateMachine* acting() const { return acting_; }
    // Marks `m` acting until the matching leaveActing, which takes what this returned.
    const StateMachine* enterActing(const StateMachine* m) {
        const StateMachine* was = acting_;
        acting_ = m;
        return was;
    }
    void leaveActing(const StateMachine* was) { acting_ = was; }

private:
    engine::World& world_;
    // Closes up the empty slots when they are at least half the list and no broadcast runs.
    void compactIfSparse();

    MachineList machines_;
    int broadcasting_ = 0;
    std::vector<std::uint64_t> pendingDelayed_;
    std::vector<FsmObserver*> observers_;
    std::vector<FsmObserver*> actionObservers_;
    const StateMachine* acting_ = nullptr;
    std::uint64_t nextDelayed_ = 1;
    std::mt19937 rng_;
};

FsmRuntime& runtime(engine::World& world);

// Broadcast of an event by name to every running machine of the world.
void broadcastEventByName(engine::World& world, std::string_view eventName);

// The bool variable of that name, or nothing.
Variable* findBoolVariable(VariableSet& vars, std::string_view name);
// The int variable of that name bound into a holder; when there is none, a detached holder of that
// name whose writes reach nobody.
IntVar findIntVariable(VariableSet& vars, std::string_view name);

// Host components on an object, in component order, and the first one.
std::vector<StatecraftFSM*> hostComponents(const engine::SceneObject& object);
StatecraftFSM* firstHostComponent(const engine::SceneObject& object);

}  // namespace fsm
