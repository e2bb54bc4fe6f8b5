// The immediate-mode GUI: labels of the frame, and a note only when a label's text changes.
#include "engine/Gui.h"

#include <gtest/gtest.h>

#include "support/EffectRecorder.h"

namespace {

// Draws the texts it is given, one label each, in the GUI phase.
class LabelDrawer : public engine::Component {
public:
    static constexpr const char* kTypeName = "LabelDrawer";
    const char* typeName() const override { return kTypeName; }
    std::vector<std::string> texts;
    void onGUI() override {
        float y = 0;
        for (const std::string& t : texts) {
            engine::gui(world()).label({10, y, 100, 20}, t, engine::GUIStyle{});
            y += 20;
        }
    }
};

TEST(Gui, NotesALabelOnlyWhenItsTextChanges) {
    engine::World world;
    testing_support::EffectRecorder fx(world);
    auto* drawer = world.createObject("Hud")->addComponent<LabelDrawer>();
    drawer->texts = {"Score 1", "Lives 3"};
    world.step(0.1f);
    world.step(0.1f);
    drawer->texts = {"Score 2", "Lives 3"};
    world.step(0.1f);
    const std::vector<std::string> want = {"gui: label \"Score 1\" at 10, 0 (100 x 20)",
                                           "gui: label \"Lives 3\" at 10, 20 (100 x 20)",
                                           "gui: label \"Score 2\" at 10, 0 (100 x 20)"};
    EXPECT_EQ(fx.notes, want);
}

TEST(Gui, KeepsTheLabelsOfTheLastFrameThatDrew) {
    engine::World world;
    auto* drawer = world.createObject("Hud")->addComponent<LabelDrawer>();
    drawer->texts = {"A", "B", "C"};
    world.step(0.1f);
    drawer->texts = {"D"};
    world.step(0.1f);
    engine::Gui& g = engine::gui(world);
    ASSERT_EQ(g.labels().size(), 1u);
    EXPECT_EQ(g.labels()[0].text, "D");
    EXPECT_EQ(g.labelsOfFrame(1).size(), 1u);
    drawer->setEnabled(false);
    world.step(0.1f);
    EXPECT_TRUE(g.labelsOfFrame(2).empty());  // the frame that drew nothing
    EXPECT_EQ(g.labels().size(), 1u);
}

}  // namespace
