#pragma once
// A picture of a run seen from above (X to the right, Z up the page): the path each object took,
// sampled once per frame, and the debug shapes drawn during the run; beside it, an inset of the
// screen with the health bars' colours and the last GUI labels in their screen rectangles; under
// both, the state timeline of every machine (Timeline.h).
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "engine/Gui.h"
#include "engine/World.h"
#include "scene/player/Timeline.h"

namespace player {

struct ObjectTrack {
    std::string name;                  // the object's path when last seen
    std::vector<engine::Vec2> points;  // (x, z), consecutive duplicates dropped; the last is where it is
    long every = 1;                    // a point kept every `every` samples (PathRecorder's bound)
    bool lastIsLatest = false;         // the last point stands for the latest sample, not one kept
};

// The paths objects took, a point per frame, bounded: once a path holds kMaxPoints points, every
// other one is dropped and it keeps a point every second sample from then on (then every fourth...),
// so a long run costs at most kMaxPoints per object while the picture keeps each path's shape, its
// start and where it ended.
class PathRecorder {
public:
    static constexpr std::size_t kMaxPoints = 4096;

    // Samples every live object's world position.
    void sample(const engine::World& world);
    const std::vector<ObjectTrack>& tracks() const { return tracks_; }
    // The most samples between two kept points of any path (1 while nothing was thinned).
    long sampledEvery() const { return sampledEvery_; }

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> index_;
    std::vector<ObjectTrack> tracks_;
    std::vector<long> sinceKept_;  // per track: samples since its last kept point
    long sampledEvery_ = 1;
};

// What the screen shows as the run ends.
struct ScreenInset {
    struct Swatch {
        std::string name;  // the health bar's object path
        engine::Color color;
    };
    int width = 0, height = 0;             // GUI pixels
    std::vector<Swatch> swatches;          // the colour of each health bar's image or sprite
    std::vector<engine::GuiLabel> labels;  // the labels of the last frame
    bool empty() const { return swatches.empty() && labels.empty(); }
};
ScreenInset screenInset(engine::World& world);

// Where the picture puts a world point (x, z) in its view from above, fitted to these tracks and
// shapes: x (x - minX) * scale + margin, y (maxZ - z) * scale + margin (the page draws on it).
struct ViewFit {
    double minX = 0, maxZ = 0, scale = 1, margin = 0;
};
ViewFit fitView(const std::vector<ObjectTrack>& tracks, const std::vector<engine::DebugShape>& shapes);

// Without an inset (or an empty one) the picture is the view from above only; a timeline of a run
// of `frames` frames goes under it.
std::string renderSvg(const std::vector<ObjectTrack>& tracks, const std::vector<engine::DebugShape>& shapes,
                      const std::string& title, const ScreenInset* inset = nullptr, const Timeline* timeline = nullptr,
                      long frames = 0);

}  // namespace player
