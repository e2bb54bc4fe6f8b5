/*
 * Checks the haptics component through the vibration requests and Java calls recorded by the
 * world's JavaBridge. One table invokes operations by their registered names and expects a single
 * one-shot vibration of a given length. The other starts the component on Android and on desktop
 * and compares the log line, the number of Java calls and whether a hit vibrates.
 */
#include "game/scripts/VibrationManager.h"

#include <gtest/gtest.h>

#include "engine/Vibrator.h"
#include "support/EventRecorder.h"
#include "support/Fixture.h"
#include "tests/game/scripts/ScriptTestSupport.h"

using engine::JavaBridge;
using game::VibrationManager;
using testing_support::logTexts;
using testing_support::MachineFixture;

namespace {

// The operation name serves both for the registry lookup and as the test's name, so it must be
// unique in the table and a valid identifier.
struct LengthCase {
    const char* operation;
    std::int64_t milliseconds;
};

class VibrationLengths : public testing::TestWithParam<LengthCase> {};

TEST_P(VibrationLengths, OneVibrationOfTheMomentsLength) {
    const LengthCase& c = GetParam();
    // The platform isn't set here, so these cases rely on the fixture's default being one that
    // vibrates.
    MachineFixture f;
    auto* vm = f.owner->addComponent<VibrationManager>();
    f.begin();
    f.frame();
    const fsm::Operation* op = script_tests::operation("VibrationManager", c.operation);
    ASSERT_NE(op, nullptr);
    op->invoke(*vm, {});
    const engine::Vibrator* v = JavaBridge::of(f.world).vibrator();
    ASSERT_NE(v, nullptr);
    // Guards the indexing below and fails if one moment triggers two vibrations.
    ASSERT_EQ(v->requests().size(), 1u);
    EXPECT_TRUE(v->requests()[0].oneShot);
    // A one-shot is recorded as a two-entry pattern: HitNormal gives {0, 60} and the text "vibrate
    // 60 ms".
    EXPECT_EQ(v->requests()[0].pattern, (std::vector<std::int64_t>{0, c.milliseconds}));
    EXPECT_EQ(v->requests()[0].text(), "vibrate " + std::to_string(c.milliseconds) + " ms");
}

INSTANTIATE_TEST_SUITE_P(Cases, VibrationLengths,
                         testing::Values(LengthCase{"HitNormal", 60}, LengthCase{"HitHeavy", 85},
                                         LengthCase{"HitThrowable", 50}, LengthCase{"HitDefenseEnemy", 75},
                                         LengthCase{"HitDefenseSpecialAttack", 75},
                                         LengthCase{"HitDefenseProjectile", 75}, LengthCase{"Damage", 100},
                                         LengthCase{"DamageLow", 60}, LengthCase{"AbilityStart", 125},
                                         LengthCase{"SpringPlatform", 125}),
                         [](const testing::TestParamInfo<LengthCase>& i) { return std::string(i.param.operation); });

struct StartCase {
    const char* label;
    engine::RuntimePlatform platform;
    const char* line;
    int javaCalls;
};

class VibrationManagerStart : public testing::TestWithParam<StartCase> {};

TEST_P(VibrationManagerStart, PreparesTheHelperAndSaysWhetherMobile) {
    const StartCase& c = GetParam();
    MachineFixture f;
    // Set before the component is added, so its start-up already sees the case's platform.
    f.world.screen().platform = c.platform;
    auto* vm = f.owner->addComponent<VibrationManager>();
    f.begin();
    f.frame(3);
    // After three frames the log must hold this one Info line, so repeating it per frame would
    // fail.
    EXPECT_EQ(logTexts(f.world, engine::LogLevel::Info), std::vector<std::string>{c.line});
    // Counted before HitHeavy, so the number covers start-up alone: 2 calls on Android, 0 on
    // desktop.
    EXPECT_EQ(static_cast<int>(JavaBridge::of(f.world).calls().size()), c.javaCalls);
    vm->HitHeavy();
    const engine::Vibrator* v = JavaBridge::of(f.world).vibrator();
    // On desktop both a null vibrator and one without requests pass. Android needs a vibrator with
    // at least one request.
    EXPECT_EQ(v && !v->requests().empty(), c.platform == engine::RuntimePlatform::Android);
}

INSTANTIATE_TEST_SUITE_P(Cases, VibrationManagerStart,
                         testing::Values(StartCase{"Android", engine::RuntimePlatform::Android,
                                                   "VibrationManager: haptics ready; mobile platform: True", 2},
                                         StartCase{"Desktop", engine::RuntimePlatform::Desktop,
                                                   "VibrationManager: haptics ready; mobile platform: False", 0}),
                         [](const testing::TestParamInfo<StartCase>& i) { return std::string(i.param.label); });

}  // namespace
