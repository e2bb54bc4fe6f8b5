// Registration follows the tree: each action is registered under the category its folder names,
// each action and component header is registered, and nothing is registered that has no header.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "fsm/EngineTypes.h"
#include "support/FieldLister.h"
#include "support/GameRegistry.h"
#include "support/SourceTree.h"

namespace {

using testing_support::gameRegistry;

// Actions that have no configuration fields by design.
const std::set<std::string> kActionsWithoutFields = {"PoolerDestroySelf"};

// Where an action of a header is registered, for the failure that finds it is not (the README's
// "Adding an action" has the steps).
std::string whereToRegister(const testing_support::TypeHeader& h) {
    if (h.category.empty())
        return "add r.action<" + h.type + ">(\"\"); to game/actions/RegisterTopLevel.cpp (actions without a category)";
    const std::string fn = "register" + h.category + "Types";
    return "add r.action<" + h.type + ">(\"" + h.category + "\"); to game/actions/" + h.category + "/Register" +
           h.category + ".cpp; a new category folder also needs " + fn + " declared in game/GameTypes.h and called " +
           "in registerGameTypes (game/GameTypes.cpp)";
}

// The runtime's own types, which live in platform/fsm, not in a game folder.
std::set<std::string> runtimeTypes() {
    fsm::TypeRegistry r;
    fsm::registerEngineTypes(r);
    std::set<std::string> out;
    for (const fsm::TypeInfo& t : r.types()) out.insert(t.name);
    return out;
}

TEST(RegisteredFolders, EachActionHeaderIsRegisteredUnderItsFolder) {
    const auto headers = testing_support::gameActionHeaders();
    ASSERT_FALSE(headers.empty());
    for (const testing_support::TypeHeader& h : headers) {
        SCOPED_TRACE(h.file);
        EXPECT_EQ(std::filesystem::path(h.file).stem().string(), h.type) << "a header is named after its action";
        const fsm::TypeInfo* t = gameRegistry().find(h.type);
        ASSERT_NE(t, nullptr) << h.type << " is not registered: " << whereToRegister(h);
        EXPECT_EQ(t->kind, fsm::TypeKind::Action);
        EXPECT_EQ(t->category, h.category) << h.type << " is registered under another category than its folder";
        auto action = gameRegistry().createAction(h.type);
        ASSERT_NE(action, nullptr);
        // An action without configuration is rare and named here; every other one describes fields.
        const bool noFields = kActionsWithoutFields.count(h.type) == 1;
        EXPECT_EQ(testing_support::describeFields(*action).fields.empty(), noFields)
            << h.type << (noFields ? " was expected to have no fields" : " describes no field");
    }
}

TEST(RegisteredFolders, EachComponentHeaderOfTheGameIsRegistered) {
    for (const testing_support::TypeHeader& h : testing_support::gameComponentHeaders()) {
        SCOPED_TRACE(h.file);
        const fsm::TypeInfo* t = gameRegistry().find(h.type);
        ASSERT_NE(t, nullptr) << h.type << " is not registered: add r.component<" << h.type
                              << ">() to game/scripts/RegisterScripts.cpp";
        EXPECT_EQ(t->kind, fsm::TypeKind::Component);
    }
}

TEST(RegisteredFolders, EveryRegisteredTypeHasAHeader) {
    std::set<std::string> declared = runtimeTypes();
    for (const auto& h : testing_support::gameActionHeaders()) declared.insert(h.type);
    for (const auto& h : testing_support::gameComponentHeaders()) declared.insert(h.type);
    for (const fsm::TypeInfo& t : gameRegistry().types())
        EXPECT_TRUE(declared.count(t.name)) << t.name << " is registered but no header in its folder declares it";
}

}  // namespace
