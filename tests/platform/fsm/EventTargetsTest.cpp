// How the runtime resolves a destination record to machines.
#include <gtest/gtest.h>

#include "fsm/EventTarget.h"
#include "support/EventRecorder.h"
#include "support/Fixture.h"

using fsm::EventTargetKind;
using testing_support::EventRecorder;
using testing_support::MachineFixture;

namespace {

// One row of the table: the fields describe a destination record and its sender, and `received` is
// what the send must produce.
struct Case {
    // Becomes the suffix of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* label;
    EventTargetKind kind;
    bool fromSub;        // resolve from the sub-machine "Sub" instead of "FSM"
    std::string object;  // "" for the owner, else a path
    // Names a machine on the target object or a sub-machine, depending on `kind`; for
    // SceneObjectMachines "" takes each machine of the object, as B gives both B1 and B2.
    std::string fsmName;
    bool children;
    bool excludeSelf;
    bool component;  // fsmComponent holds B's second machine
    // Entries are "machine:event" in order of delivery; empty means that nothing may be delivered.
    std::vector<std::string> received;
};

class EventTargets : public testing::TestWithParam<Case> {};

// Owner: FSM (sub-machine Sub); A: M1, M2; A/Kid: K; B: B1, B2.
TEST_P(EventTargets, Resolves) {
    const Case& c = GetParam();
    MachineFixture f;
    // Added before the machines of A and B, which is why a broadcast is expected to reach Sub
    // ahead of M1.
    fsm::StateMachine& sub = f.machine().addSubMachine("Sub");
    engine::SceneObject* a = f.object("A");
    f.addMachine(a, "M1");
    f.addMachine(a, "M2");
    f.addMachine(f.object("Kid", a), "K");
    engine::SceneObject* b = f.object("B");
    f.addMachine(b, "B1");
    fsm::StatecraftFSM* b2 = f.addMachine(b, "B2");
    f.begin();
    // Made after the machines have begun, so that what it holds comes from the send below.
    EventRecorder rec(f.world);

    fsm::EventTargetSpec record;
    record.target = c.kind;
    record.excludeSelf = c.excludeSelf;
    // With no path the record keeps its default object, which resolves to the sender's owner. The
    // lookup by path needs the objects created above.
    if (!c.object.empty())
        record.gameObject = {fsm::OwnerTarget::SpecifyObject, fsm::ObjectVar(fsm::ObjectRef(f.world.find(c.object)))};
    record.fsmName = c.fsmName;
    record.sendToChildren = c.children;
    // Left unset otherwise, which HostComponentMissing relies on to reach no machine.
    if (c.component) record.fsmComponent = fsm::AssetRef(b2);
    fsm::StateMachine& from = c.fromSub ? sub : f.machine();
    fsm::sendEventToDestination(from, record, fsm::events(f.world).getOrCreate("e"));
    // Compares whole vectors, so a wrong order, a machine reached twice or an extra one fails as
    // well as a missing one. BroadcastExcludeSelf, for example, drops FSM but still expects its
    // sub-machine Sub first.
    EXPECT_EQ(rec.received, c.received);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EventTargets,
    testing::Values(
        Case{"Self", EventTargetKind::Self, false, "", "", false, false, false, {"FSM:e"}},
        Case{"OwnerObject", EventTargetKind::SceneObjects, false, "", "", false, false, false, {"FSM:e"}},
        Case{"OwnerObjectExcludeSelf", EventTargetKind::SceneObjects, false, "", "", false, true, false, {}},
        Case{"ObjectWithoutChildren",
             EventTargetKind::SceneObjects,
             false,
             "A",
             "",
             false,
             false,
             false,
             {"M1:e", "M2:e"}},
        Case{"ObjectWithChildren",
             EventTargetKind::SceneObjects,
             false,
             "A",
             "",
             true,
             false,
             false,
             {"M1:e", "M2:e", "K:e"}},
        Case{"MachineByName", EventTargetKind::SceneObjectMachines, false, "B", "B2", false, false, false, {"B2:e"}},
        Case{"MachinesAllWhenNameEmpty",
             EventTargetKind::SceneObjectMachines,
             false,
             "B",
             "",
             false,
             false,
             false,
             {"B1:e", "B2:e"}},
        Case{"HostComponent", EventTargetKind::HostComponents, false, "", "", false, false, true, {"B2:e"}},
        Case{"HostComponentMissing", EventTargetKind::HostComponents, false, "", "", false, false, false, {}},
        Case{"BroadcastExcludeSelf",
             EventTargetKind::BroadcastAll,
             false,
             "",
             "",
             false,
             true,
             false,
             {"Sub:e", "M1:e", "M2:e", "K:e", "B1:e", "B2:e"}},
        Case{"HostMachineFromSub", EventTargetKind::HostMachine, true, "", "", false, false, false, {"FSM:e"}},
        Case{"HostMachineOfTopMachine", EventTargetKind::HostMachine, false, "", "", false, false, false, {}},
        Case{"SubMachineByName", EventTargetKind::SubMachine, false, "", "Sub", false, false, false, {"Sub:e"}},
        Case{"SubMachineMissing", EventTargetKind::SubMachine, false, "", "Nope", false, false, false, {}}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.label); });

TEST(EventTargetsNull, NullEventDeliversNothing) {
    MachineFixture f;
    f.begin();
    EventRecorder rec(f.world);
    // The record is left at its defaults, so the null event is the one thing set apart here; the
    // call must return normally and leave the recorder empty.
    fsm::sendEventToDestination(f.machine(), fsm::EventTargetSpec{}, nullptr);
    EXPECT_TRUE(rec.received.empty());
}

}  // namespace
