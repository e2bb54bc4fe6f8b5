#pragma once
// The picture's state timeline: one strip per machine, its states as bands over the frames and
// the events it received as ticks. The recorder observes the machines as the trace does and keeps
// only indices and frame numbers per happening (names go into tables once).
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/World.h"
#include "fsm/Runtime.h"

namespace player {

struct Timeline {
    struct Band {
        long from = 0, to = -1;   // frames; -1: still in the state when the run ended
        std::uint32_t state = 0;  // into `states`
    };
    struct Tick {
        long frame = 0;
        std::uint32_t event = 0;  // into `events`
        bool handled = false;     // it took a transition
    };
    struct Strip {
        std::string machine;  // the machine's label, "Object/Path (Machine)"
        std::vector<Band> bands;
        std::vector<Tick> ticks;
        std::size_t ticksDropped = 0;  // beyond kMaxTicks
        int copy = 1;                  // the n-th strip of that label (copies of one template)
        std::size_t objectLength = 0;  // of the object's path at the label's start
        // The label as the picture shows it: "Shell #2 (Fly)" for the second copy of Shell.
        std::string title() const;
    };
    // Ticks kept per strip, so an event sent every frame of a long run stays bounded.
    static constexpr std::size_t kMaxTicks = 4096;

    std::vector<Strip> strips;
    std::vector<std::string> states;  // by first appearance: one name, one colour, in every strip
    std::vector<std::string> events;
    bool empty() const { return strips.empty(); }
};

class TimelineRecorder : public fsm::FsmObserver {
public:
    // Observes the world's machines until destroyed; the world must outlive the recorder.
    explicit TimelineRecorder(engine::World& world);
    ~TimelineRecorder() override;
    TimelineRecorder(const TimelineRecorder&) = delete;
    TimelineRecorder& operator=(const TimelineRecorder&) = delete;

    // A scene was loaded: the machines of the one before are gone, their open bands end here.
    void sceneLoaded();
    const Timeline& timeline() const { return timeline_; }

    void eventReceived(const fsm::StateMachine& m, const fsm::FsmEvent& e, const fsm::State* target,
                       bool pending) override;
    void stateEntered(const fsm::StateMachine& m, const fsm::State* from, const fsm::State& to) override;

private:
    Timeline::Strip& strip(const fsm::StateMachine& m, bool starting);
    std::uint32_t stateIndex(const std::string& name);

    engine::World& world_;
    Timeline timeline_;
    std::unordered_map<const fsm::StateMachine*, std::size_t> stripOf_;
    std::unordered_map<std::string, std::uint32_t> stateIndex_;
    std::unordered_map<const fsm::FsmEvent*, std::uint32_t> eventIndex_;
    std::unordered_map<std::string, int> copies_;  // strips made for each label
};

// The timeline as an SVG group at (x, y), `width` wide, for a run of `frames` frames; `height`
// receives its height.
std::string renderTimeline(const Timeline& t, long frames, float x, float y, float width, float& height);

}  // namespace player
