#pragma once
// A picture of a run seen from above (X to the right, Z up the page): the path each object took,
// sampled once per frame, and the debug shapes drawn during the run.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Debug.h"
#include "engine/World.h"

namespace player {

struct ObjectTrack {
    std::string name;                // the object's path when last seen
    std::vector<engine::Vec2> points;  // (x, z), consecutive duplicates dropped
};

class PathRecorder {
public:
    // Samples every live object's world position.
    void sample(const engine::World& world);
    const std::vector<ObjectTrack>& tracks() const { return tracks_; }

private:
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> index_;
    std::vector<ObjectTrack> tracks_;
};

std::string renderSvg(const std::vector<ObjectTrack>& tracks, const std::vector<engine::DebugShape>& shapes,
                      const std::string& title);

}  // namespace player
