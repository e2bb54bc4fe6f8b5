#pragma once
// The run as one page (`play --html FILE`): every machine definition's states and transitions as a
// graph (laid out in the page by the inlined graph-layout library), a frame scrubber, each frame's
// events and state changes, the selected machine's variables at that frame and plots of its
// numeric ones, the view from above with the objects where they were, a search and the trace, each
// line linked to its frame. Nothing is fetched when the page opens (PageAssets.h).
//
// The recorder observes the machines as the trace does and keeps the run as changes: state
// changes and event deliveries as they happen, and once per frame each variable and each object's
// position that differs from what it last kept.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "engine/World.h"
#include "fsm/Runtime.h"
#include "fsm/Value.h"
#include "scene/player/JsonValues.h"
#include "scene/player/Svg.h"

namespace player {

class PageRecorder : public fsm::FsmObserver {
public:
    // Observes the world's machines and log until destroyed; the world must outlive the recorder.
    explicit PageRecorder(engine::World& world);
    ~PageRecorder() override;
    PageRecorder(const PageRecorder&) = delete;
    PageRecorder& operator=(const PageRecorder&) = delete;

    // A scene was loaded: its machines, variables and objects as they start.
    void sceneLoaded();
    // Before the world steps a frame: its time.
    void frameStarts();
    // After the step: what changed in the frame.
    void frameEnded();

    // The run's data as the page reads it (also what the tests read): see docs/player.md.
    Json data(const std::string& scene, const std::vector<ObjectTrack>& tracks,
              const std::vector<engine::DebugShape>& shapes, const std::string& title) const;

    void eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State* target,
                       bool pending) override;
    void stateEntered(const fsm::StateMachine& m, const fsm::State* from, const fsm::State& to) override;
    void delayedEventScheduled(const fsm::StateMachine& m, const fsm::FsmEvent& e, float delay) override;
    void machineRemoved(const fsm::StateMachine& m) override;

private:
    struct Definition {
        std::string id;
        std::vector<std::string> states;
        std::map<std::string, std::uint32_t> stateAt;
        Json transitions = Json::array();  // [from state or -1 for any state, to state, event]
    };
    struct Machine {
        std::string label, object, name;
        std::uint32_t definition = 0;
        long from = 0, to = -1;          // frames it lived in; -1: to the end
        Json variables = Json::array();  // [name, kind]
        std::vector<Json> last;          // each variable's value as last kept
        std::vector<fsm::Value> seen;    // and as last sampled, so that an unchanged one costs a compare
        std::string leadingEvent;        // the handled event whose change of state comes next
        int running = -1;                // as last kept: 1 running, 0 not (its object inactive), -1 not yet
    };
    struct Object {
        std::string path;
        long from = 0, to = -1;
        long x = 0, z = 0;  // thousandths of a world unit, as last kept
        bool placed = false;
    };
    std::uint32_t machine(const fsm::StateMachine& m);
    std::uint32_t stateIndex(Definition& d, const std::string& name);
    std::uint32_t name(const std::string& text);
    long frame() const;
    void sample(long frame);

    engine::World& world_;
    int logSink_ = 0;
    std::vector<Definition> definitions_;
    std::map<std::string, std::uint32_t> definitionAt_;
    std::vector<Machine> machines_;
    std::unordered_map<const fsm::StateMachine*, std::uint32_t> machineAt_;
    std::vector<Object> objects_;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> objectAt_;
    std::vector<std::string> names_;  // event names and log texts, each once
    std::unordered_map<std::string, std::uint32_t> nameAt_;
    std::vector<double> times_;  // per frame, its time at the start
    // Changes, each a row: see data().
    Json states_ = Json::array(), events_ = Json::array(), delayed_ = Json::array(), values_ = Json::array(),
         running_ = Json::array(), positions_ = Json::array(), log_ = Json::array();
};

// The page: the data above with the inlined libraries, script and style. Empty when the player was
// built without the libraries (pageLibrariesMissing()).
std::string renderPage(const Json& data);

}  // namespace player
