// What only the check reports: each action's own configuration check, at the action; and which
// handled events need no sender in the file because code sends them.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "fsm/EngineTypes.h"
#include "scene/SceneLoader.h"
#include "support/GameRegistry.h"

namespace {

// Runs scene texts through checkSceneText and compares the formatted warnings, including line,
// column and JSON path. Most single-machine scenes are built by machineWith, which wraps a machine
// body as machine M of object A, so their messages speak of 'A/M' and their paths start at
// /objects/0/machines/0. The warnings helper then reduces the diagnostics to their warning texts.
// Separate tests cover when the action checks stay silent and how the type registry affects event
// warnings; the table at the end holds whole scenes with the full list of warnings expected from
// each.
std::string machineWith(const std::string& machineBody) {
    return R"({ "objects": [ { "name": "A", "machines": [ { "name": "M", )" + machineBody + R"( } ] } ] })";
}

// Keeps the order of the diagnostics and drops everything that isn't a warning. An empty result
// therefore doesn't mean that the scene has no errors; a test that cares about those has to count
// them separately.
std::vector<std::string> warnings(const std::vector<scene::Diagnostic>& diags) {
    std::vector<std::string> out;
    for (const scene::Diagnostic& d : diags)
        if (d.severity == scene::Diagnostic::Severity::Warning) out.push_back(d.format());
    return out;
}

// The expected position depends on the layout of the raw string: the action starts on its second
// line after eight spaces, hence 2:9. Reindenting the JSON changes the expected text.
TEST(CheckWarnings, AnActionsOwnCheckIsAWarningAtTheAction) {
    const std::string text = machineWith(R"("states": [ { "name": "S", "actions": [
        { "type": "CallMethod", "fields": { "component": "Projectile" } } ] } ])");
    const auto diags = scene::checkSceneText(text, "a.json", testing_support::gameRegistry());
    EXPECT_EQ(warnings(diags),
              (std::vector<std::string>{"a.json:2:9: warning: CallMethod in state 'S' of machine 'A/M': Method name is "
                                        "required (at /objects/0/machines/0/states/0/actions/0)"}));
}

TEST(CheckWarnings, ActionChecksAreQuietWhenTheActionIsSoundOrAlreadyInError) {
    const std::string sound = machineWith(R"("states": [ { "name": "S", "actions": [
        { "type": "CallMethod", "fields": { "component": "Projectile", "methodName": "Launch" } } ] } ])");
    EXPECT_TRUE(warnings(scene::checkSceneText(sound, "a.json", testing_support::gameRegistry())).empty());
    // This action also lacks methodName, which alone would give the warning of the test above. The
    // wrong type of component is already an error, so the action's own check adds nothing and the
    // single error stands alone.
    const std::string inError = machineWith(R"("states": [ { "name": "S", "actions": [
        { "type": "CallMethod", "fields": { "component": 3 } } ] } ])");
    const auto diags = scene::checkSceneText(inError, "a.json", testing_support::gameRegistry());
    EXPECT_EQ(scene::errorCount(diags), 1u);
    EXPECT_TRUE(warnings(diags).empty());
}

// CallMethod has no methodName here either, yet the load succeeds and reports no warning. A scene
// with such an action can still be loaded; the gap shows up only when the scene is checked.
TEST(CheckWarnings, ALoadDoesNotRunTheActionChecks) {
    const std::string text = machineWith(R"("states": [ { "name": "S", "actions": [ { "type": "CallMethod" } ] } ])");
    engine::World world;
    const scene::LoadResult r = scene::loadSceneText(text, "a.json", testing_support::gameRegistry(), world);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(warnings(r.diagnostics).empty());
}

// The event is declared under "events", and its transition leads from S back to S, so the missing
// sender is the one thing left to warn about.
TEST(CheckWarnings, EventsThatCodeSendsNeedNoSenderInTheFile) {
    const std::string text =
        machineWith(R"("events": ["Done Ad"], "states": [ { "name": "S", "transitions": { "Done Ad": "S" } } ])");
    // A registry with just the engine types knows of no code that sends the event, so the first
    // check must run before eventSentByCode to see the warning. The same registry and text are
    // then checked again, which shows that the declaration alone silences it.
    fsm::TypeRegistry bare;
    fsm::registerEngineTypes(bare);
    EXPECT_EQ(warnings(scene::checkSceneText(text, "a.json", bare)).size(), 1u);
    bare.eventSentByCode("Done Ad");
    EXPECT_TRUE(warnings(scene::checkSceneText(text, "a.json", bare)).empty());
    // The game declares the advertising service's answers.
    EXPECT_TRUE(warnings(scene::checkSceneText(text, "a.json", testing_support::gameRegistry())).empty());
}

// One scene with the complete list of warnings its check must give, in order. An empty list means
// that the scene must give none.
struct CheckedWarning {
    const char* name;
    const char* scene;
    std::vector<std::string> warnings;
};

class CheckedWarnings : public ::testing::TestWithParam<CheckedWarning> {};

TEST_P(CheckedWarnings, AreGivenByTheCheckOnly) {
    const CheckedWarning& c = GetParam();
    // Compares whole lists, so a missing warning, an extra one or a changed order fails the case.
    EXPECT_EQ(warnings(scene::checkSceneText(c.scene, "a.json", testing_support::gameRegistry())), c.warnings);
}

// Faulty scenes sit beside sound counterparts with an empty list, so a check that warns too
// eagerly fails too. Positions show where a warning is anchored: a field left out has no place in
// the text, so its warning points at the action, as in 2:9 for OwnerWithoutTheAnimator, while a
// written field is pointed at by its value, as in 2:64 for the gameObject of
// NamedObjectWithoutTheAudioSource. In the last case object B handles 'go' without declaring it,
// which adds a second warning unrelated to the misspelt FSMName.
const CheckedWarning kCheckedWarnings[] = {
    {"RequiredFieldLeftEmpty",
     R"({ "objects": [ { "name": "A", "machines": [ { "name": "M", "variables": [ { "name": "b", "type": "bool" } ],
        "states": [ { "name": "S", "actions": [
        { "type": "SetFsmBoolWithDelay", "fields": { "setValue": { "var": "b" } } } ] } ] } ] } ] })",
     {"a.json:3:9: warning: SetFsmBoolWithDelay in state 'S' of machine 'A/M': the required field 'variableName' is "
      "left out (at /objects/0/machines/0/states/0/actions/0)"}},
    {"RequiredFieldWithAResetValue",
     R"({ "objects": [ { "name": "A", "machines": [ { "name": "M", "variables": [ { "name": "b", "type": "bool" } ],
        "states": [ { "name": "S", "actions": [
        { "type": "SetFsmBoolWithDelay", "fields": { "variableName": "x", "setValue": { "var": "b" } } } ] } ] } ] } ] })",
     {}},
    {"RequiredVariablesLeftOut",
     R"({ "objects": [ { "name": "A", "machines": [ { "name": "M", "states": [ { "name": "S", "actions": [
        { "type": "FloatSwitchSetFloat" },
        { "type": "Vector3AddAdvanced", "fields": { "addVector": [1, 0, 0] } } ] } ] } ] } ] })",
     {"a.json:2:9: warning: FloatSwitchSetFloat in state 'S' of machine 'A/M': the required field 'floatVariable' is "
      "left out (at /objects/0/machines/0/states/0/actions/0)",
      "a.json:3:9: warning: Vector3AddAdvanced in state 'S' of machine 'A/M': the required field 'vector3Variable' is "
      "left out (at /objects/0/machines/0/states/0/actions/1)"}},
    {"RequiredTargetLeftOut",
     R"({ "objects": [ { "name": "A", "machines": [ { "name": "M", "states": [ { "name": "S", "actions": [
        { "type": "GetDirectionBetweenGameObjects" } ] } ] } ] } ] })",
     {"a.json:2:9: warning: GetDirectionBetweenGameObjects in state 'S' of machine 'A/M': the required field 'target' "
      "is left out (at /objects/0/machines/0/states/0/actions/0)"}},
    {"RequiredVariablesGiven",
     R"({ "objects": [ { "name": "A", "machines": [ { "name": "M",
        "variables": [ { "name": "f", "type": "float" }, { "name": "v", "type": "vector3" } ],
        "states": [ { "name": "S", "actions": [
        { "type": "FloatSwitchSetFloat", "fields": { "floatVariable": { "var": "f" } } },
        { "type": "Vector3AddAdvanced", "fields": { "vector3Variable": { "var": "v" }, "addVector": [1, 0, 0] } } ] } ] } ] } ] })",
     {}},
    {"OwnerWithoutTheAnimator",
     R"({ "objects": [ { "name": "A", "machines": [ { "name": "M", "states": [ { "name": "S", "actions": [
        { "type": "SetAnimatorTriggerIfBool", "fields": { "trigger": "go" } } ] } ] } ] } ] })",
     {"a.json:2:9: warning: field 'gameObject' of SetAnimatorTriggerIfBool in state 'S' of machine 'A/M': object 'A' "
      "has no Animator, so the action does nothing on it (at /objects/0/machines/0/states/0/actions/0)"}},
    {"NamedObjectWithoutTheAudioSource",
     R"({ "objects": [ { "name": "A", "machines": [ { "name": "M", "states": [ { "name": "S", "actions": [
        { "type": "AudioPlayRandom", "fields": { "gameObject": { "object": "B" } } } ] } ] } ] }, { "name": "B" } ] })",
     {"a.json:2:64: warning: field 'gameObject' of AudioPlayRandom in state 'S' of machine 'A/M': object 'B' has no "
      "AudioSource, so the action does nothing on it (at /objects/0/machines/0/states/0/actions/0/fields/gameObject)"}},
    {"TargetsThatCarryTheirComponents",
     R"({ "objects": [ { "name": "A", "components": [ { "type": "Animator" } ],
        "machines": [ { "name": "M", "states": [ { "name": "S", "actions": [
        { "type": "AnimatorCrossFadeIfBool", "fields": { "stateName": "Run" } },
        { "type": "AudioPlayRandom", "fields": { "gameObject": { "object": "B" } } } ] } ] } ] },
        { "name": "B", "components": [ { "type": "AudioSource" } ] } ] })",
     {}},
    {"MachineNameOfNoTargetMachine",
     R"({ "objects": [ { "name": "A", "machines": [ { "name": "M", "states": [ { "name": "S", "actions": [
        { "type": "SendEvents", "fields": { "gameObjects": [ "B" ], "FSMName": "Brian", "sendEvent": "go" } } ] } ] } ] },
        { "name": "B", "machines": [ { "name": "Brain", "states": [ { "name": "T", "transitions": { "go": "T" } } ] } ] } ] })",
     {"a.json:2:80: warning: SendEvents in state 'S' of machine 'A/M': FSMName 'Brian' names no machine of object 'B'; "
      "did you mean 'Brain'? (at /objects/0/machines/0/states/0/actions/0/fields/FSMName)",
      "a.json:3:107: warning: machine 'B/Brain' has a transition on 'go', an event it does not declare; expected it "
      "under \"events\" (at /objects/1/machines/0/states/0/transitions/go)"}},
};

// The case name becomes part of the test name, so each must be unique and made of letters, digits
// or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Check, CheckedWarnings, ::testing::ValuesIn(kCheckedWarnings),
                         [](const ::testing::TestParamInfo<CheckedWarning>& i) { return std::string(i.param.name); });

}  // namespace
