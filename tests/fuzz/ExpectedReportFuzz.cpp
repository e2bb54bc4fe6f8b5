// libFuzzer entry: arbitrary bytes as a stored report for --expect: read with a scene file's
// limits, then compared with the report of a small run and the differences formatted.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "fsm/Registry.h"
#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "scene/player/Expect.h"
#include "scene/player/Report.h"

namespace {

// Built on the first call and kept for the life of the process, so later fuzz inputs pay only for
// parsing and comparing. The registry and the world are locals of the lambda and are destroyed
// once the report has been made.
const player::Json& actualReport() {
    static const player::Json report = [] {
        fsm::TypeRegistry registry;
        game::registerGameTypes(registry);
        engine::World world;
        const scene::LoadResult r = scene::loadSceneText(
            R"({ "name": "fuzz", "objects": [ { "name": "A", "position": [1, 2, 3], "children": [ { "name": "B" } ],
                 "machines": [ { "name": "M", "variables": [ { "name": "n", "type": "int", "value": 3 } ],
                   "states": [ { "name": "S" } ] } ] } ] })",
            "fuzz.json", registry, world);
        // Three steps, matching the frame count given to RunFacts below. If the scene did not
        // load, no step is taken but a report is still built.
        for (int f = 0; f < 3 && r.ok; ++f) world.step(1.0f / 60.0f);
        return player::buildReport(world, &registry, player::RunFacts{"fuzz", 3, {}});
    }();
    return report;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    player::Json expected;
    std::vector<scene::Diagnostic> diags;
    // Refused input still has each diagnostic formatted, which runs the message code on text taken
    // from arbitrary bytes.
    if (!player::parseExpectedReport(text, "expected.json", expected, diags)) {
        for (const scene::Diagnostic& d : diags) (void)d.format();
        return 0;
    }
    // Any accepted document is compared, however little it resembles a real report. The formatted
    // text is thrown away, since only a crash or a sanitizer stop matters here.
    const std::vector<player::Difference> diffs = player::compareReports(expected, actualReport());
    (void)player::formatDifferences(diffs);
    return 0;
}
