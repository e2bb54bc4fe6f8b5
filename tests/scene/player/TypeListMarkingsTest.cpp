// What `play --list` tells a designer about a field besides its kind: reset value, enum members,
// slider range and the markings that change what a scene may write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "scene/player/TypeList.h"

// Registers the game's types, lists them as one text and looks for sample field lines in it,
// covering defaults, enum members, ranges and notes on what a scene may write. A line is sought
// anywhere in the text, so neither its order nor the type it belongs to is checked.
TEST(TypeList, FieldLinesCarryResetValuesMembersRangesAndMarkings) {
    fsm::TypeRegistry r;
    game::registerGameTypes(r);
    const std::string list = player::listTypes(r);
    // The newline at the end of each entry matters: an additional marking after the expected ones
    // would make the search fail. The two gameObject lines differ just in the component they
    // demand.
    const std::vector<std::string> lines = {
        "  mapToPlane enum AxisPlane = \"XZ\" {XZ 0, XY 1, YZ 2} (required)\n",
        "  storeVector Vector3Var = unset (required) (must name a variable)\n",
        "  delay FloatVar = unset (range 0..10)\n",
        "  speed FloatVar = 5 (range 0.5..15)\n",
        "  fsmName StringVar = \"\" (a machine on gameObject; empty: its first machine)\n",
        "  array ArrayVar = unset (required) (must name a variable) (array of object)\n",
        "  layerMask IntVar = unset (layer index 0..31, not a bit mask)\n",
        "  LayerIgnore int = 0 (set by the action on initialise)\n",
        "  withTag StringVar = \"Untagged\" (required)\n",
        "  fromPosition Vector3Var = none\n",
        "  weights list<FloatVar> = [1, 1, 1] (range 0..1)\n",
        "  volume FloatVar = 1 (range 0..1)\n",
        "  gameObject OwnerTarget = \"owner\" (required) (the object must have the component AudioSource)\n",
        "  gameObject OwnerTarget = \"owner\" (required) (the object must have the component Animator)\n",
    };
    for (const std::string& line : lines) EXPECT_NE(list.find(line), std::string::npos) << line;
}
