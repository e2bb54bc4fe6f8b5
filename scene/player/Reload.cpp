#include "scene/player/Reload.h"

#include <ctime>

#include "engine/World.h"
#include "scene/load/JsonDocument.h"

namespace player {

namespace {

void carryVariables(const fsm::VariableSet& from, fsm::VariableSet& to) {
    for (const fsm::Variable* v : from.all()) {
        fsm::Variable* n = to.find(v->name(), v->kind());
        if (!n) continue;
        if (v->kind() != fsm::VarKind::Array) n->set(v->value());
        else if (n->elementKind == v->elementKind) n->elements() = v->elements();
    }
}

bool sameStat(const struct ::stat& a, const struct ::stat& b) {
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A file's times are kept to the kernel's tick, so two writes in one tick leave the same times:
// a file changed in the last two seconds is read again at each look.
bool recent(const struct ::stat& s) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - s.st_mtim.tv_sec < 2 && now.tv_sec - s.st_ctim.tv_sec < 2;
}

}  // namespace

void replaceMachine(fsm::StatecraftFSM& running, fsm::StatecraftFSM& edited) {
    fsm::StateMachine& was = running.machine();
    fsm::StateMachine& now = edited.machine();
    carryVariables(was.variables(), now.variables());
    fsm::State* start = now.startState();
    if (const fsm::State* active = was.activeState())
        if (fsm::State* same = now.findState(active->name())) now.setStartState(same);
    was.stop();
    running.setEnabled(false);
    running.world().destroy(&running);
    // Woken with the edit (its host was made while the world held activation back); an edited
    // machine on an object that is not active enters the state when the object wakes.
    if (!now.initialized()) return;
    now.start();
    now.setStartState(start);
}

void SceneWatch::follow(const std::string& path, const std::string& text) {
    path_ = path;
    last_ = text;
    known_ = ::stat(path.c_str(), &seen_) == 0;
}

bool SceneWatch::changed(std::string& text) {
    struct ::stat before {};
    if (::stat(path_.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return false;
    if (known_ && sameStat(before, seen_) && !recent(before)) return false;
    std::vector<scene::Diagnostic> ignored;
    std::string read;
    if (!scene::readSceneFile(path_, read, scene::LoadLimits{}.maxBytes, ignored)) return false;
    struct ::stat after {};
    if (::stat(path_.c_str(), &after) != 0 || !sameStat(before, after)) return false;  // written as it was read
    seen_ = after;
    known_ = true;
    if (read == last_) return false;
    last_ = read;
    text = std::move(read);
    return true;
}

}  // namespace player
