// Load checks that catch wrong wiring of the game's actions: an array of the wrong element type, an
// empty machine name on an object with several machines, a field the action sets itself, and a
// layer index out of range.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "scene/SceneLoader.h"
#include "support/GameRegistry.h"

namespace {

const fsm::TypeRegistry& gameRegistry() { return testing_support::gameRegistry(); }

// A scene whose object "Searcher" has a machine "Brain" running `action` in its state "Look", with
// `vars` as its variables; `machinesBefore` are machines the searcher carries before it. The object
// "Target" has two machines.
std::string sceneWith(const std::string& action, const std::string& vars = "", const std::string& machinesBefore = "") {
    // The pieces are pasted in as raw JSON. `machinesBefore` must end with a comma, because Brain
    // follows it directly in the array; `vars` and `action` stand alone in their brackets and take
    // none. Left empty, all three still give valid JSON.
    return R"({"objects": [
  {"name": "Target", "machines": [
     {"name": "First", "variables": [{"name": "flag", "type": "bool"}], "states": [{"name": "S"}]},
     {"name": "Second", "variables": [{"name": "flag", "type": "bool"}], "states": [{"name": "S"}]}]},
  {"name": "Searcher", "machines": [)" +
           machinesBefore + R"(
     {"name": "Brain", "variables": [)" +
           vars + R"(], "states": [{"name": "Look", "actions": [)" + action + R"(]}]}]}
]})";
}

// The json member owns its text because sceneWith() builds it at run time; the other members point
// at string literals.
struct Case {
    const char* name;
    std::string json;
    const char* severity;  // "error", "warning" or "" (nothing at all)
    const char* message;   // the start of the one diagnostic
};

}  // namespace

TEST(WiringChecks, EachGivesItsOneDiagnostic) {
    // Both variables are called "hits", so the one action text in `overlap` works with either and
    // the element type is the only difference between the first two cases.
    const std::string floats = R"({"name": "hits", "type": "array", "elementType": "float"})";
    const std::string objects = R"({"name": "hits", "type": "array", "elementType": "object"})";
    const std::string overlap =
        R"({"type": "GetOverlapSphere", "fields": {"array": {"var": "hits"}, "onFoundGameObject": ""}})";
    // Left open inside "fields" on purpose of the cases below: each closes it with "}}", alone for
    // an absent fsmName or after adding a value for it. It aims at Target, whose two machines make
    // an empty name ambiguous.
    const std::string setter = R"({"type": "SetFsmBoolWithDelay", "fields": {"gameObject": {"object": "Target"},
        "variableName": "flag", "setValue": true, "delay": 1)";
    // Most faults stand beside a close neighbour that must stay silent. Layer 31 is the last one
    // accepted, while 256 and -1 fall outside 0..31 on either side. Where gameObject is absent the
    // owner, Searcher, is meant: alone, Brain is the obvious machine, but with Other placed before
    // it the first machine is Other, although the action runs in Brain.
    const std::vector<Case> cases = {
        {"overlap hits into an array of floats", sceneWith(overlap, floats), "error",
         "field 'array' of GetOverlapSphere in state 'Look' of machine 'Searcher/Brain' names the variable 'hits', an "
         "array of float; expected an array of object"},
        {"overlap hits into an array of objects", sceneWith(overlap, objects), "", ""},
        {"empty machine name on an object with two machines", sceneWith(setter + "}}"), "warning",
         "field 'fsmName' of SetFsmBoolWithDelay in state 'Look' of machine 'Searcher/Brain' is empty, which means the "
         "first machine of object 'Target', 'First'; the object has 2 machines (First, Second): name the one meant"},
        {"empty machine name written out", sceneWith(setter + R"(, "fsmName": ""}})"), "warning",
         "field 'fsmName' of SetFsmBoolWithDelay in state 'Look' of machine 'Searcher/Brain' is empty"},
        {"a named machine", sceneWith(setter + R"(, "fsmName": "Second"}})"), "", ""},
        {"the owner with one machine",
         sceneWith(R"({"type": "SetFsmBoolWithDelay", "fields": {"variableName": "flag", "setValue": true}})",
                   R"({"name": "flag", "type": "bool"})"),
         "", ""},
        {"the owner with two machines: the warning names them",
         sceneWith(R"({"type": "AddToFsmIntIfBool", "fields": {"variableName": "n", "add": 1}})", "",
                   R"({"name": "Other", "states": [{"name": "S"}]},)"),
         "warning",
         "field 'fsmName' of AddToFsmIntIfBool in state 'Look' of machine 'Searcher/Brain' is empty, which means the "
         "first machine of object 'Searcher', 'Other'"},
        {"LayerIgnore set in the scene",
         sceneWith(R"({"type": "FindClosest2", "fields": {"withTag": "Enemy", "LayerIgnore": 3}})"), "warning",
         "field 'LayerIgnore' of FindClosest2 in state 'Look' of machine 'Searcher/Brain' is set by the action when "
         "its "
         "machine initialises; the value given here has no effect"},
        {"layerMask written as a bit mask",
         sceneWith(
             R"({"type": "GetOverlapSphere", "fields": {"array": {"var": "hits"}, "layerMask": 256, "onFoundGameObject": ""}})",
             objects),
         "warning",
         "field 'layerMask' of GetOverlapSphere in state 'Look' of machine 'Searcher/Brain' holds a layer index "
         "(0..31), "
         "not a bit mask; 256 is no layer, so the search finds nothing"},
        {"layerMask 31 is a layer",
         sceneWith(
             R"({"type": "GetOverlapSphere", "fields": {"array": {"var": "hits"}, "layerMask": 31, "onFoundGameObject": ""}})",
             objects),
         "", ""},
        {"layerMask -1",
         sceneWith(
             R"({"type": "GetOverlapSphere", "fields": {"array": {"var": "hits"}, "layerMask": -1, "onFoundGameObject": ""}})",
             objects),
         "warning",
         "field 'layerMask' of GetOverlapSphere in state 'Look' of machine 'Searcher/Brain' holds a layer index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the text without a world, so each verdict comes from the file alone and no state
        // passes from one case to the next.
        const std::vector<scene::Diagnostic> d = scene::checkSceneText(c.json, "wiring.json", gameRegistry());
        // Holds pointers into `d`, which is const and lives as long as this pass of the loop, so
        // they stay valid.
        std::vector<const scene::Diagnostic*> found;
        // Notes on events that nothing in the file sends are dropped before counting, since these
        // small scenes do not try to be complete; without this the count of one below could fail
        // for an unrelated reason.
        for (const scene::Diagnostic& x : d)
            if (x.message.find("nothing in the file") == std::string::npos) found.push_back(&x);  // unsent events
        // An empty severity begins with the terminating zero, so this is the branch for cases that
        // expect silence. Each leftover diagnostic is reported as its own failure, and the
        // continue keeps found[0] below from being read on an empty list.
        if (!*c.severity) {
            for (const scene::Diagnostic* x : found) ADD_FAILURE() << x->format();
            continue;
        }
        // Exactly one is required, so a second diagnostic fails the case even if the first is
        // right. This also guards found[0]; being an ASSERT, it ends the whole test and the
        // remaining cases do not run. back() is used only when the list is not empty.
        ASSERT_EQ(found.size(), 1u) << (found.empty() ? std::string("nothing") : found.back()->format());
        const bool error = found[0]->severity == scene::Diagnostic::Severity::Error;
        // Whatever is not an Error counts as "warning" here. The std::string makes this a
        // comparison of text and not of pointers.
        EXPECT_EQ(error ? "error" : "warning", std::string(c.severity));
        // Compares only the length the case gives, which is why the written-out empty name can
        // stop after "is empty" while the case before it spells out the full sentence.
        EXPECT_EQ(found[0]->message.substr(0, std::string(c.message).size()), c.message) << found[0]->format();
    }
}
