#pragma once
// Live reload (`play --watch`): the running scene's file is looked at between frames and, when it
// changed, read into the running world (scene::reloadSceneText); a machine the edit changed takes
// over from the running one here.
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "fsm/Registry.h"
#include "fsm/StatecraftFSM.h"

namespace player {

// Hands the running machine over to the machine read from the edited file, on the same object,
// and gives the host that carries on. When the running machine's active state is in the edit with
// the same actions configured the same (and the machine has no sub-machines, keeps every variable
// with its kind, and its host's switch and delayed events' rule stay), the running host takes the
// edited definition in place (fsm::replaceDefinition): the active state is not left and its actions
// keep their progress (a wait under way goes on), and the edited host is destroyed. Otherwise the
// edited machine gets the running one's active state when it still has a state of that name
// (otherwise it enters its start state) and each variable's value where the variable is still
// there with the same kind (otherwise it keeps its new initial value), and so does each of its
// sub-machines that has a namesake in the running one; the running machine leaves its state (its
// actions' exit) and its host is destroyed; the edited one enters the state with its new actions.
fsm::StatecraftFSM& replaceMachine(fsm::StatecraftFSM& running, fsm::StatecraftFSM& edited,
                                   const fsm::TypeRegistry& registry);

// A host that a reload retired (the running one, or the edited one when the running one carried
// on) and the host that took over from it.
using HostSwap = std::pair<const fsm::StatecraftFSM*, fsm::StatecraftFSM*>;
// Turns references to replaced hosts, wherever the running scene keeps them (component and
// action fields that hold a component, a destination's host, machine variables), to the hosts
// that took over, so that what sent events to a machine reaches its new one.
void redirectToNewHosts(engine::World& world, const fsm::TypeRegistry& registry, const std::vector<HostSwap>& swaps);

// The scene file a watch follows, looked at once per frame boundary: `changed` gives its text when
// it differs from what was last read. A file seen in the middle of a write (it changes while it is
// read) is taken at a later look, once it holds still; a file that cannot be read (gone for a
// moment while an editor saves) is looked at again later.
class SceneWatch {
public:
    // Follows `path`, whose text `text` the run read.
    void follow(const std::string& path, const std::string& text);
    bool changed(std::string& text);

private:
    std::string path_;
    std::string last_;
    struct ::stat seen_ {};
    bool known_ = false;
};

}  // namespace player
