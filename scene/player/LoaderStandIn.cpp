// Stand-in for the scene loader until it lands on this branch: every load fails with one error.
// Delete this file when merging the loader.
#include "scene/SceneLoader.h"

namespace scene {

// Completes the nested type ahead of the special members below, which are defaulted here rather
// than where it is only declared.
struct Script::Step {};
Script::Script() = default;
Script::~Script() = default;
Script::Script(Script&&) noexcept = default;
Script& Script::operator=(Script&&) noexcept = default;
void Script::runDue(engine::World&, long, double, ScriptHost&) {}
std::size_t Script::size() const { return steps_.size(); }

std::string Diagnostic::format() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
           (severity == Severity::Error ? "error: " : "warning: ") + message + (path.empty() ? "" : " (at " + path + ")");
}

std::size_t LoadResult::errorCount() const {
    std::size_t n = 0;
    for (const Diagnostic& d : diagnostics) n += d.severity == Diagnostic::Severity::Error;
    return n;
}

LoadResult loadSceneText(std::string_view, const std::string& fileName, const fsm::TypeRegistry&, engine::World&,
                         const LoadLimits&) {
    LoadResult r;
    // No text is looked at, so line, column and path stay empty: x.json reports as "x.json:0:0:
    // error: ...".
    r.diagnostics.push_back({Diagnostic::Severity::Error, fileName, 0, 0, "", "the scene loader is not built in"});
    return r;
}

LoadResult loadSceneFile(const std::string& path, const fsm::TypeRegistry& registry, engine::World& world,
                         const LoadLimits& limits) {
    return loadSceneText({}, path, registry, world, limits);
}

std::vector<Diagnostic> checkSceneFile(const std::string& path, const fsm::TypeRegistry& registry,
                                       const LoadLimits& limits) {
    // A check has no world from its caller, so it uses one of its own that ends with the call.
    engine::World w;
    return loadSceneText({}, path, registry, w, limits).diagnostics;
}

}  // namespace scene
