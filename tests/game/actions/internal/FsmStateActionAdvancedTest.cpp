// FsmStateActionAdvanced: the phase that repeats the work, finishing when everyFrame is off, and
// the late and fixed update requests made in preprocess.
#include "game/actions/internal/FsmStateActionAdvanced.h"

#include <gtest/gtest.h>

#include "support/CountingAction.h"
#include "support/FieldLister.h"
#include "support/Fixture.h"

using game::FrameUpdateSelector;
using testing_support::CountingAction;
using testing_support::MachineFixture;

namespace {

// Does its work in enter and in OnActionUpdate, as the derived actions do.
class AdvancedProbe : public game::FsmStateActionAdvanced {
public:
    FSM_TYPE(AdvancedProbe)
    int work = 0;
    // Counted apart from work, so that a test can subtract it and see how often a phase hook did
    // the work.
    int workInEnter = 0;
    bool finishInEnter = true;  // the derived actions' enter: finish unless everyFrame
    // Null turns recording off. Since enter writes nothing here, an entry stands for one run of
    // OnActionUpdate.
    std::vector<std::string>* journal = nullptr;

    void enter() override {
        ++work;
        ++workInEnter;
        if (finishInEnter && !everyFrame) finish();
    }
    void OnActionUpdate() override {
        ++work;
        if (journal) journal->push_back("probe:work");
    }
};

struct Rig {
    MachineFixture f;
    AdvancedProbe* probe = nullptr;
    // Takes updateType as an int so that values outside the enumerators, such as 3 and -1, can be
    // cast in and tested. The settings must be in place before begin(), because preprocess and
    // enter already depend on them.
    explicit Rig(bool everyFrame, int updateType, bool finishInEnter = true) {
        // Two fixed steps per frame, so fixed-rate work is told apart from frame-rate work.
        f.dt = 0.04f;
        f.world.time().setFixedDeltaTime(0.02f);
        probe = &f.add<AdvancedProbe>();
        probe->everyFrame = everyFrame;
        probe->updateType = static_cast<FrameUpdateSelector>(updateType);
        probe->finishInEnter = finishInEnter;
    }
};

}  // namespace

TEST(FsmStateActionAdvanced, EveryFrameOffWorksOnceInEnterWhateverThePhase) {
    for (int updateType : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(updateType);
        Rig r(false, updateType);
        r.f.begin();
        EXPECT_TRUE(r.probe->finished());
        // Three more frames give every phase a chance to run again. The action finished in enter,
        // so the count has to stay at 1.
        r.f.frame(3);
        EXPECT_EQ(r.probe->work, 1);
    }
}

TEST(FsmStateActionAdvanced, EveryFrameOnRepeatsOnlyInTheChosenPhase) {
    struct Case {
        const char* name;
        int updateType;
        // At two steps per frame, three frames make six fixed steps: the fixed case ends at 1 + 6
        // = 7, the update and late cases at 1 + 3 = 4, and a value that matches no phase stays at
        // 1.
        int workAfterThreeFrames;  // including the one in enter
    };
    const std::vector<Case> cases = {
        {"OnUpdate: once per frame", 0, 1 + 3},
        {"OnLateUpdate: once per frame", 1, 1 + 3},
        {"OnFixedUpdate: once per physics step", 2, 1 + 6},
        {"value 3: never repeats", 3, 1},
        {"value -1: never repeats", -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(true, c.updateType);
        r.f.begin();
        r.f.frame(3);
        EXPECT_EQ(r.probe->work, c.workAfterThreeFrames);
        // With everyFrame on the action keeps running, even when its phase value matches no hook
        // and it does no further work.
        EXPECT_FALSE(r.probe->finished());
    }
}

// Here enter leaves the action running although everyFrame is off, so ending it falls to the base
// class. The first hook that runs finishes it and does the work only if it is the chosen phase. In
// the fixed case the second step of the same frame finds the action finished, hence 1 and not 2.
TEST(FsmStateActionAdvanced, NotFinishedInEnterFinishesAtFirstPhaseHook) {
    // Per frame the fixed steps come first, then update, then late update.
    struct Case {
        const char* name;
        int updateType;
        int workInHooks;
    };
    const std::vector<Case> cases = {
        {"OnUpdate: the update hook is the chosen one", 0, 1},
        {"OnLateUpdate: update comes first and finishes without work", 1, 0},
        {"OnFixedUpdate: the fixed step comes first and works", 2, 1},
        {"outside 0..2: finishes without work", 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r(false, c.updateType, /*finishInEnter=*/false);
        r.f.begin();
        EXPECT_FALSE(r.probe->finished());
        r.f.frame(3);
        EXPECT_TRUE(r.probe->finished());
        EXPECT_EQ(r.probe->work - r.probe->workInEnter, c.workInHooks);
    }
}

// The requests follow updateType alone: both everyFrame values must give the same flags, even
// though an action with everyFrame off is finished in enter and never uses the phase.
TEST(FsmStateActionAdvanced, PreprocessRequestsThePhaseItNeeds) {
    struct Case {
        int updateType;
        bool late, fixed;
    };
    const std::vector<Case> cases = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.updateType);
        for (bool everyFrame : {false, true}) {
            Rig r(everyFrame, c.updateType);
            r.f.begin();  // preprocess ran; no frame yet
            EXPECT_EQ(r.f.machine().handlesLateUpdate(), c.late);
            EXPECT_EQ(r.f.machine().handlesFixedUpdate(), c.fixed);
        }
    }
}

// The flags belong to the whole machine, so an action that needs neither phase must leave them as
// they are. Clearing them would cut off the other action's late and fixed updates.
TEST(FsmStateActionAdvanced, OnUpdateLeavesFlagsAnotherActionTurnedOn) {
    MachineFixture f;
    auto& asker = f.add<CountingAction>();
    asker.askLate = true;
    asker.askFixed = true;
    auto& probe = f.add<AdvancedProbe>();
    probe.everyFrame = true;
    probe.updateType = FrameUpdateSelector::OnUpdate;
    f.begin();
    EXPECT_TRUE(f.machine().handlesLateUpdate());
    EXPECT_TRUE(f.machine().handlesFixedUpdate());
}

TEST(FsmStateActionAdvanced, LateWorkFollowsEveryUpdateOfTheFrame) {
    std::vector<std::string> journal;  // outlives the machines, whose teardown calls exit
    MachineFixture f;
    auto& probe = f.add<AdvancedProbe>();
    probe.everyFrame = true;
    probe.updateType = FrameUpdateSelector::OnLateUpdate;
    probe.journal = &journal;
    // A machine created later, on another object: its update still comes before the late work.
    engine::SceneObject* other = f.object("Other");
    fsm::StatecraftFSM* host = f.addMachine(other, "Other");
    auto& counter = host->machine().addState("S").add<CountingAction>();
    counter.journal = &journal;
    counter.label = "other";
    f.begin();
    // Drops what was recorded while starting, so the comparison covers exactly one frame.
    journal.clear();
    f.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"other:update", "probe:work"}));
}

TEST(FsmStateActionAdvanced, LateRequestInSubMachineReachesEveryHost) {
    MachineFixture f;
    fsm::StateMachine& sub = f.machine().addSubMachine("Sub");
    fsm::StateMachine& subSub = sub.addSubMachine("SubSub");
    auto& hostAction = f.add<CountingAction>();
    auto& probe = subSub.addState("Deep").add<AdvancedProbe>();
    // Must come before the two settings below, because reset puts everyFrame back to false and
    // updateType back to OnUpdate.
    probe.reset();
    probe.everyFrame = true;
    probe.updateType = FrameUpdateSelector::OnLateUpdate;
    f.begin();
    EXPECT_TRUE(subSub.handlesLateUpdate());
    EXPECT_TRUE(sub.handlesLateUpdate());
    EXPECT_TRUE(f.machine().handlesLateUpdate());
    EXPECT_FALSE(f.machine().handlesFixedUpdate());
    f.frame(2);
    // One run in enter and one late update in each of the two frames, passed down through both
    // levels of machines.
    EXPECT_EQ(probe.work, 1 + 2);
    EXPECT_EQ(hostAction.lateUpdates, 2);  // the whole host machine gets late update
}

TEST(FsmStateActionAdvanced, FieldsAndReset) {
    AdvancedProbe p;
    p.everyFrame = true;
    p.updateType = FrameUpdateSelector::OnFixedUpdate;
    // Both fields were moved off their defaults first; otherwise a reset that did nothing would
    // pass.
    p.reset();
    EXPECT_FALSE(p.everyFrame);
    EXPECT_EQ(p.updateType, FrameUpdateSelector::OnUpdate);
    const auto l = testing_support::describeFields(p);
    // The exact list also shows that the probe's own members, such as work and journal, are not
    // reported as fields.
    EXPECT_EQ(l.names(), (std::vector<std::string>{"everyFrame", "updateType"}));
    EXPECT_EQ(l.find("updateType")->kind, "enum FrameUpdateSelector");
}
