// The frame driver's order, component hooks and the main-thread queue.
#include <gtest/gtest.h>

#include <thread>

#include "engine/World.h"

namespace {

// Steps a World by hand and compares the strings its hooks leave in a journal with an exact
// expected sequence. A component writes down the hooks it receives, and fixed-step hooks and
// posted main-thread work write into the same vector, so one list shows how they interleave. A
// test attaches the journal once the component exists, steps the world, and clears the journal
// when only the following calls matter. The clock test needs no component and reads the world's
// time directly.
class Recorder : public engine::Component {
public:
    const char* typeName() const override { return "Recorder"; }
    std::vector<std::string>* journal = nullptr;
    std::string name = "r";
    void note(const std::string& what) {
        if (journal) journal->push_back(name + ":" + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixed"); }
    void update() override {
        note("update");
        if (destroyOnUpdate) world().destroy(&gameObject());
        // The flag is cleared before the routine starts, because update runs every frame and would
        // otherwise start another routine each time.
        if (routineOnFirstUpdate) {
            routineOnFirstUpdate = false;
            startRoutine(tick());
        }
    }
    void lateUpdate() override { note("late"); }
    void onGUI() override { note("gui"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    bool routineOnFirstUpdate = false;
    bool destroyOnUpdate = false;
    engine::Routine tick() {
        for (;;) {
            // The wait comes before the note, so a routine started in one frame's update first
            // reports in the next frame.
            co_await engine::nextFrame();
            note("routine");
        }
    }
};

}  // namespace

TEST(World, FrameOrder) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    engine::World w;
    w.time().setFixedDeltaTime(0.05f);
    w.beginLoad();
    auto* r = w.createObject("R")->addComponent<Recorder>();
    // The journal is attached after addComponent, yet "r:awake" is expected in it: between
    // beginLoad and endLoad the component is not woken.
    r->journal = &journal;
    r->routineOnFirstUpdate = true;
    w.endLoad();
    w.addFixedStepHook([&] { journal.push_back("physics"); });
    w.mainThread().post([&] { journal.push_back("queue"); });
    w.step(0.1f);  // two fixed steps
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:enable", "queue", "r:start", "r:fixed", "physics",
                                                 "r:fixed", "physics", "r:update", "r:late", "r:gui"}));
    journal.clear();
    r->destroyOnUpdate = true;
    w.step(0.05f);
    // A component whose destruction was asked for gets no further hooks; its routines run out the
    // frame, and the destruction completes at the end of the frame, after every other phase.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"r:fixed", "physics", "r:update", "r:routine", "r:disable", "r:destroy"}));
}

TEST(World, ClocksFollowTheDriver) {
    engine::World w;
    w.time().setTimeScale(0.5f);
    w.step(0.1f);
    w.step(0.1f);
    EXPECT_FLOAT_EQ(w.time().deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(w.time().unscaledDeltaTime(), 0.1f);
    // Scaled time adds up 2 * 0.1 * 0.5 = 0.1, while real time below adds up 2 * 0.1 = 0.2.
    EXPECT_NEAR(w.time().time(), 0.1, 1e-6);
    EXPECT_NEAR(w.time().realtimeSinceStartup(), 0.2, 1e-6);
    EXPECT_EQ(w.time().frameCount(), 2);
}

TEST(World, MainThreadQueueRunsPostedWorkAtTheStartOfTheNextFrame) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    engine::World w;
    w.beginLoad();
    auto* r = w.createObject("R")->addComponent<Recorder>();
    r->journal = &journal;
    w.endLoad();
    w.step(0.02f);
    journal.clear();
    const std::thread::id mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    std::thread worker([&] {
        w.mainThread().post([&] {
            ranOn = std::this_thread::get_id();
            journal.push_back("posted");
        });
    });
    // Joining first guarantees that the post has happened and that no other thread touches the
    // journal while it is read.
    worker.join();
    EXPECT_TRUE(journal.empty());  // nothing runs on the poster's thread
    w.step(0.02f);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "posted");
    EXPECT_EQ(ranOn, mainId);
}

TEST(World, InactiveAndDisabledComponentsGetNoFrameHooks) {
    std::vector<std::string> journal;  // outlives the world, whose teardown still reports
    engine::World w;
    auto* a = w.createObject("A")->addComponent<Recorder>();
    a->journal = &journal;
    a->name = "a";
    w.step(0.02f);
    journal.clear();
    a->setEnabled(false);
    w.step(0.02f);
    a->setEnabled(true);
    a->gameObject().setActive(false);
    w.step(0.02f);
    a->gameObject().setActive(true);
    w.step(0.02f);
    // The two steps taken while the component was off add nothing, and only the last step adds
    // frame hooks. There is no "a:start", since start ran in the first step and is not repeated on
    // enabling.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:disable", "a:enable", "a:disable", "a:enable", "a:fixed",
                                                 "a:update", "a:late", "a:gui"}));
}
