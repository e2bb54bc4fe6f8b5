#include "scene/load/Script.h"

#include "scene/load/ScriptReader.h"

namespace scene {

Script::Script() = default;
Script::~Script() = default;
Script::Script(Script&&) noexcept = default;
Script& Script::operator=(Script&&) noexcept = default;

std::size_t Script::size() const { return steps_.size(); }
void Script::addStep(std::unique_ptr<Step> step) { steps_.push_back(std::move(step)); }

void Script::runDue(engine::World& world, long frame, double time, ScriptHost& host) {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        Step& s = *steps_[i];
        if (s.done) continue;
        const bool due = s.frame >= 0 ? frame >= s.frame : time + 1e-9 >= s.time;
        if (!due) continue;
        s.done = true;
        for (auto& op : s.ops) op(world, host);
        if (s.loads) {
            // The host may replace this script while loading: nothing of it is touched afterwards.
            const std::string path = s.loadScene;
            host.loadScene(path);
            return;
        }
    }
}

}  // namespace scene
