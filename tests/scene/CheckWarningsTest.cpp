// What only the check reports: each action's own configuration check, at the action; and which
// handled events need no sender in the file because code sends them.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "fsm/EngineTypes.h"
#include "scene/SceneLoader.h"
#include "support/GameRegistry.h"

namespace {

std::string machineWith(const std::string& machineBody) {
    return R"({ "objects": [ { "name": "A", "machines": [ { "name": "M", )" + machineBody + R"( } ] } ] })";
}

std::vector<std::string> warnings(const std::vector<scene::Diagnostic>& diags) {
    std::vector<std::string> out;
    for (const scene::Diagnostic& d : diags)
        if (d.severity == scene::Diagnostic::Severity::Warning) out.push_back(d.format());
    return out;
}

TEST(CheckWarnings, AnActionsOwnCheckIsAWarningAtTheAction) {
    const std::string text = machineWith(R"("states": [ { "name": "S", "actions": [
        { "type": "CallMethod", "fields": { "component": "Projectile" } } ] } ])");
    const auto diags = scene::checkSceneText(text, "a.json", testing_support::gameRegistry());
    EXPECT_EQ(warnings(diags), (std::vector<std::string>{
                                   "a.json:2:9: warning: CallMethod in state 'S' of machine 'A/M': Method name is "
                                   "required (at /objects/0/machines/0/states/0/actions/0)"}));
}

TEST(CheckWarnings, ActionChecksAreQuietWhenTheActionIsSoundOrAlreadyInError) {
    const std::string sound = machineWith(R"("states": [ { "name": "S", "actions": [
        { "type": "CallMethod", "fields": { "component": "Projectile", "methodName": "Launch" } } ] } ])");
    EXPECT_TRUE(warnings(scene::checkSceneText(sound, "a.json", testing_support::gameRegistry())).empty());
    const std::string inError = machineWith(R"("states": [ { "name": "S", "actions": [
        { "type": "CallMethod", "fields": { "component": 3 } } ] } ])");
    const auto diags = scene::checkSceneText(inError, "a.json", testing_support::gameRegistry());
    EXPECT_EQ(scene::errorCount(diags), 1u);
    EXPECT_TRUE(warnings(diags).empty());
}

TEST(CheckWarnings, ALoadDoesNotRunTheActionChecks) {
    const std::string text = machineWith(R"("states": [ { "name": "S", "actions": [ { "type": "CallMethod" } ] } ])");
    engine::World world;
    const scene::LoadResult r = scene::loadSceneText(text, "a.json", testing_support::gameRegistry(), world);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(warnings(r.diagnostics).empty());
}

TEST(CheckWarnings, EventsThatCodeSendsNeedNoSenderInTheFile) {
    const std::string text =
        machineWith(R"("events": ["Done Ad"], "states": [ { "name": "S", "transitions": { "Done Ad": "S" } } ])");
    fsm::TypeRegistry bare;
    fsm::registerEngineTypes(bare);
    EXPECT_EQ(warnings(scene::checkSceneText(text, "a.json", bare)).size(), 1u);
    bare.eventSentByCode("Done Ad");
    EXPECT_TRUE(warnings(scene::checkSceneText(text, "a.json", bare)).empty());
    // The game declares the advertising service's answers.
    EXPECT_TRUE(warnings(scene::checkSceneText(text, "a.json", testing_support::gameRegistry())).empty());
}

}  // namespace
