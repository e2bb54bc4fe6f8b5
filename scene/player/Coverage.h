#pragma once
// Behaviour coverage (`play --coverage FILE`): per machine definition (every machine built from
// one definition counted together, keyed by the stable ids of fsm/Ids.h), how often each state was
// entered, each transition taken, each action entered, updated and finished, each event delivered,
// handled and left unhandled; what was never reached, listed apart; and which registered types and
// enum members the scene uses. `play --coverage-table FILE...` reads such files, one per scene
// run, and prints one table per scene file and in total (see docs/player.md).
//
// The counts come from the runtime's observers. A machine's ids are worked out once, when the
// recorder first sees it; after that each hook is a lookup by address and an increment.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "fsm/Runtime.h"
#include "scene/player/JsonValues.h"

namespace player {

struct CoverageDefinition {
    struct StateRow {
        std::string id;
        std::uint64_t entered = 0;
    };
    struct TransitionRow {
        std::string id, to, from;  // from: the state's id; empty for a global transition
        bool global = false;
        std::uint64_t taken = 0;
    };
    struct ActionRow {
        std::string id, type;
        std::uint64_t entered = 0, finished = 0;  // the per-frame calls are in `updated`
    };
    struct EventRow {
        std::string name;
        bool declared = false;
        std::uint64_t sent = 0, handled = 0, unhandled = 0;
    };
    std::string id;
    std::uint64_t machines = 0;  // machines built from it that the run saw
    std::vector<StateRow> states;
    std::vector<TransitionRow> transitions;
    std::vector<ActionRow> actions;
    std::vector<std::uint64_t> updated;  // per action row: its per-frame calls, side by side for the frame
    std::vector<EventRow> events;
    // Row of an id, for machines seen after the first and for merging.
    std::unordered_map<std::string, std::uint32_t> stateAt, transitionAt, actionAt, eventAt;
};

// Reached out of all, per kind.
struct CoverageTotals {
    std::size_t states = 0, statesOf = 0, transitions = 0, transitionsOf = 0, actions = 0, actionsOf = 0, events = 0,
                eventsOf = 0;
    void add(const CoverageDefinition& d);
    // "14/16 states, 19/25 transitions"
    std::string text() const;
};

// A few keys by address, searched in a row: a machine's states and events are few, and a walk over
// them is cheaper than hashing.
template <class K, class V>
class SmallMap {
public:
    V* find(K k) {
        for (auto& [key, value] : items_)
            if (key == k) return &value;
        return nullptr;
    }
    V& operator[](K k) {
        if (V* v = find(k)) return *v;
        return items_.emplace_back(k, V{}).second;
    }

private:
    std::vector<std::pair<K, V>> items_;
};

class CoverageRecorder : public fsm::FsmObserver {
public:
    // Observes the world's machines until destroyed; the world must outlive the recorder.
    explicit CoverageRecorder(engine::World& world);
    ~CoverageRecorder() override;
    CoverageRecorder(const CoverageRecorder&) = delete;
    CoverageRecorder& operator=(const CoverageRecorder&) = delete;

    // Notes every machine, action and component the world holds now (after a scene loads and as the
    // run ends), so that a machine that never ran still counts, and the types the scene uses.
    void noteWorld(const fsm::TypeRegistry& registry);
    CoverageTotals totals() const;
    // The coverage file: the scene, every definition's rows, what was never reached, the types.
    Json toJson(const std::string& sceneFile) const;

    void eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State* target,
                       bool pending) override;
    void stateEntered(const fsm::StateMachine& m, const fsm::State* from, const fsm::State& to) override;
    void machineRemoved(const fsm::StateMachine& m) override;
    void actionEntered(const fsm::StateMachine& m, const fsm::StateAction& a) override;
    void actionsUpdated(const fsm::StateMachine& m, const fsm::State& state,
                        std::span<fsm::StateAction* const> actions) override;
    void actionFinished(const fsm::StateMachine& m, const fsm::StateAction& a) override;

private:
    struct PairHash {
        std::size_t operator()(const std::pair<const void*, const void*>& p) const {
            return std::hash<const void*>()(p.first) * 31u ^ std::hash<const void*>()(p.second);
        }
    };
    // One machine seen by the run: where its parts count.
    struct Instance {
        CoverageDefinition* definition = nullptr;
        struct StateRows {
            std::uint32_t row = 0;
            std::uint32_t firstAction = 0;  // a state's actions have rows side by side, in order
        };
        SmallMap<const fsm::State*, StateRows> states;
        // The active state and its first action's row: the frame's action calls find their row by
        // position in it, without a lookup.
        const fsm::State* current = nullptr;
        std::uint32_t currentFirstAction = 0;
        std::unordered_map<const fsm::StateAction*, std::uint32_t> actions;
        // (state, event); the state null for a global transition.
        std::unordered_map<std::pair<const void*, const void*>, std::uint32_t, PairHash> transitions;
        SmallMap<const fsm::FsmEvent*, std::uint32_t> events;
    };
    Instance& instance(const fsm::StateMachine& m);
    CoverageDefinition::ActionRow* actionRow(const fsm::StateMachine& m, const fsm::StateAction& a);

    engine::World& world_;
    std::map<std::string, std::unique_ptr<CoverageDefinition>> definitions_;
    std::vector<CoverageDefinition*> order_;  // in the order first seen
    std::unordered_map<const fsm::StateMachine*, Instance> instances_;
    // A direct-mapped cache in front of instances_, by address: the frame's hooks find their
    // machine without hashing (machines are larger than the 64 bytes the index skips).
    struct Cached {
        const fsm::StateMachine* machine = nullptr;
        Instance* instance = nullptr;
    };
    static constexpr std::size_t kCacheSlots = 256;
    static std::size_t cacheSlot(const fsm::StateMachine* m) {
        return (reinterpret_cast<std::uintptr_t>(m) >> 6) & (kCacheSlots - 1);
    }
    Cached cache_[kCacheSlots];
    // Types the world used: type name -> objects or actions of it; "Type.field" -> member -> uses.
    std::map<std::string, std::uint64_t> typesUsed_;
    std::map<std::string, std::map<std::string, std::uint64_t>> enumsUsed_;
    std::unordered_set<const void*> typesNoted_;  // actions and components already counted
};

// `play --coverage-table FILE...`: what files of --coverage reached, one line per scene file and
// one in total (definitions of one id in several files count as one, their counts added), what no
// run reached; then every type of `registry` with its uses in the files' scenes, and each plain
// enum field's members with theirs. False, with the reason on `err`, when a file cannot be read.
bool printCoverageTable(const std::vector<std::string>& files, const fsm::TypeRegistry& registry, std::ostream& out,
                        std::ostream& err);

}  // namespace player
