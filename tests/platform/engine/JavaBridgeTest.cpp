/*
 * Exercises a world's Java bridge: finding classes, calling methods by name with typed arguments,
 * and recording those calls. The tests get to the vibrator as an app would, from the player class
 * to its current activity and on to getSystemService, and then compare what the bridge recorded
 * with what the vibrator was asked to do. Arguments are variants, and the alternative they hold
 * picks the Java overload, so an int32 and an int64 of the same value are different calls.
 * Failures show up as one line in the world's error log, not as C++ exceptions. Each test and
 * table row uses its own fixture, so counts and logs start empty.
 */
#include "engine/JavaBridge.h"

#include <gtest/gtest.h>

#include "engine/Vibrator.h"
#include "support/EventRecorder.h"
#include "support/Fixture.h"

using engine::JavaBridge;
using engine::JavaObject;
using engine::JavaValue;
using testing_support::logTexts;
using testing_support::MachineFixture;

namespace {

// Gives nullptr both for a value that holds no object and for one that holds a null object, so
// callers need a single check.
JavaObject* objectOf(const JavaValue& v) {
    auto* o = std::get_if<JavaObject*>(&v);
    return o ? *o : nullptr;
}

// Null when the player class cannot be found, as on desktop. Tests that call straight through the
// result rely on the fixture's default platform having that class.
JavaObject* activity(engine::World& w) {
    JavaObject* player = JavaBridge::of(w).findClass(JavaBridge::kPlayerClass);
    return player ? objectOf(player->getStatic(JavaBridge::kCurrentActivityField)) : nullptr;
}

// Asking twice must give the same object, which is also the one vibrator() returns, so requests
// made by either route end up in one place. An unknown service gives null without failing the
// call.
TEST(JavaBridge, ActivityHandsOutTheVibratorServiceOnce) {
    MachineFixture f;
    JavaObject* a = activity(f.world);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->className(), "android.app.Activity");
    JavaObject* v1 = objectOf(a->call("getSystemService", {std::string("vibrator")}));
    JavaObject* v2 = objectOf(a->call("getSystemService", {std::string("vibrator")}));
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1, v2);
    EXPECT_EQ(v1, JavaBridge::of(f.world).vibrator());
    EXPECT_EQ(v1->className(), "android.os.Vibrator");
    EXPECT_EQ(objectOf(a->call("getSystemService", {std::string("alarm")})), nullptr);
    // Two vibrator lookups and one for "alarm": the call that found nothing is counted as well.
    // Counts go by the short class name, not by the full one className() returns.
    EXPECT_EQ(JavaBridge::of(f.world).callCount("Activity", "getSystemService"), 3);
}

// In each row exactly one of requestText and error is filled: a call either starts a vibration or
// logs one error, not both.
struct OverloadCase {
    const char* label;
    std::vector<JavaValue> args;
    const char* requestText;  // "" when no vibration starts
    const char* error;        // "" when no error is logged
};

class VibrateOverloads : public testing::TestWithParam<OverloadCase> {};

TEST_P(VibrateOverloads, PickedByArgumentTypes) {
    const OverloadCase& c = GetParam();
    MachineFixture f;
    // Chained without a null check on the activity, as the fixture's default device provides one.
    JavaObject* vib = objectOf(activity(f.world)->call("getSystemService", {std::string("vibrator")}));
    ASSERT_NE(vib, nullptr);
    vib->call("vibrate", std::span<const JavaValue>(c.args));
    auto* v = JavaBridge::of(f.world).vibrator();
    // Tests the first character, so an empty string means that no request is expected.
    if (*c.requestText) {
        ASSERT_EQ(v->requests().size(), 1u);
        EXPECT_EQ(v->requests()[0].text(), c.requestText);
    } else {
        EXPECT_TRUE(v->requests().empty());
    }
    const auto errors = logTexts(f.world, engine::LogLevel::Error);
    if (*c.error) {
        // Must stop the test when it fails, because the next line indexes the first entry.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
    } else {
        EXPECT_TRUE(errors.empty()) << errors[0];
    }
    // The call is recorded even when no overload matched or the arguments were refused.
    EXPECT_EQ(JavaBridge::of(f.world).callCount("Vibrator", "vibrate"), 1);
}

// The first rows turn on types alone: 300 as int64 is a length, while 300 as int32 matches
// nothing, and a pattern needs an int32 repeat index. The rest have the right types but refused
// values. A repeat of -1 is accepted; for the pattern of two entries the valid indices are 0 and
// 1, so 2 is out of range. The labels become part of the test names, so they may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, VibrateOverloads,
    testing::Values(
        OverloadCase{"Length", {std::int64_t{300}}, "vibrate 300 ms", ""},
        OverloadCase{"Pattern",
                     {std::vector<std::int64_t>{0, 200, 100, 200}, std::int32_t{-1}},
                     "vibrate pattern 0,200,100,200 repeat -1",
                     ""},
        OverloadCase{"IntLengthHasNoOverload",
                     {std::int32_t{300}},
                     "",
                     "Java bridge: java.lang.NoSuchMethodError: Vibrator.vibrate(int)"},
        OverloadCase{"PatternWithLongRepeatHasNoOverload",
                     {std::vector<std::int64_t>{0, 100}, std::int64_t{0}},
                     "",
                     "Java bridge: java.lang.NoSuchMethodError: Vibrator.vibrate(long[], long)"},
        OverloadCase{"ZeroLengthRefused",
                     {std::int64_t{0}},
                     "",
                     "Java bridge: java.lang.IllegalArgumentException: timing must be positive (0)"},
        OverloadCase{"RepeatPastThePatternRefused",
                     {std::vector<std::int64_t>{0, 100}, std::int32_t{2}},
                     "",
                     "Java bridge: java.lang.ArrayIndexOutOfBoundsException: repeat index 2 outside the pattern of 2"},
        OverloadCase{"EmptyPatternRefused",
                     {std::vector<std::int64_t>{}, std::int32_t{-1}},
                     "",
                     "Java bridge: java.lang.IllegalArgumentException: the pattern is empty"},
        OverloadCase{"NegativeEntryRefused",
                     {std::vector<std::int64_t>{0, -5}, std::int32_t{-1}},
                     "",
                     "Java bridge: java.lang.IllegalArgumentException: pattern timings must not be negative (0,-5)"},
        OverloadCase{"AllZeroPatternRefused",
                     {std::vector<std::int64_t>{0, 0}, std::int32_t{0}},
                     "",
                     "Java bridge: java.lang.IllegalArgumentException: at least one pattern timing must be positive"}),
    [](const testing::TestParamInfo<OverloadCase>& i) { return std::string(i.param.label); });

// A device, a class to look up on it, and either a hit with an empty error or a miss with its log
// line.
struct ClassCase {
    const char* label;
    engine::RuntimePlatform platform;
    int apiLevel;
    const char* className;
    bool found;
    const char* error;
};

class ClassLookup : public testing::TestWithParam<ClassCase> {};

TEST_P(ClassLookup, DependsOnTheDevice) {
    const ClassCase& c = GetParam();
    MachineFixture f;
    // Platform and API level are set before the lookup, which must answer for the device as it is
    // now.
    f.world.screen().platform = c.platform;
    f.world.screen().androidApiLevel = c.apiLevel;
    EXPECT_EQ(JavaBridge::of(f.world).findClass(c.className) != nullptr, c.found);
    const auto errors = logTexts(f.world, engine::LogLevel::Error);
    if (*c.error) {
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], c.error);
    } else {
        EXPECT_TRUE(errors.empty());
    }
}

// Levels 26 and 25 sit on either side of the point where the effect class appears. The desktop row
// keeps level 30 to show that the platform decides first, and its message differs from the one for
// a class that is too new.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassLookup,
    testing::Values(
        ClassCase{"PlayerClass", engine::RuntimePlatform::Android, 30, JavaBridge::kPlayerClass, true, ""},
        ClassCase{"EffectsFrom26", engine::RuntimePlatform::Android, 26, JavaBridge::kVibrationEffectClass, true, ""},
        ClassCase{"NoEffectsAt25", engine::RuntimePlatform::Android, 25, JavaBridge::kVibrationEffectClass, false,
                  "Java bridge: java.lang.ClassNotFoundException: android.os.VibrationEffect (Android API level 25)"},
        ClassCase{"NothingOnDesktop", engine::RuntimePlatform::Desktop, 30, JavaBridge::kPlayerClass, false,
                  "Java bridge: no Java side on desktop (class org.engine.player.EnginePlayer)"}),
    [](const testing::TestParamInfo<ClassCase>& i) { return std::string(i.param.label); });

// Two frames of 0.25 s put the clock at 0.5, the time expected on the last call.
TEST(JavaBridge, CallsAreRecordedWithTimeAndArguments) {
    MachineFixture f;
    f.dt = 0.25f;
    f.begin();
    f.frame(2);
    JavaObject* vib = objectOf(activity(f.world)->call("getSystemService", {std::string("vibrator")}));
    JavaObject* effects = JavaBridge::of(f.world).findClass(JavaBridge::kVibrationEffectClass);
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(std::get<std::int32_t>(effects->getStatic("DEFAULT_AMPLITUDE")), -1);
    // The effect comes back as an object and is handed to vibrate as an argument, which selects a
    // further overload besides length and pattern.
    JavaObject* oneShot = objectOf(effects->call("createOneShot", {std::int64_t{85}, std::int32_t{-1}}));
    vib->call("vibrate", {oneShot});
    const auto& calls = JavaBridge::of(f.world).calls();
    // getSystemService, createOneShot and vibrate; looking up a class and reading a static field
    // leave no record.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].text(), "Activity.getSystemService(\"vibrator\")");
    EXPECT_EQ(calls[1].text(), "VibrationEffect.createOneShot(85, -1)");
    EXPECT_EQ(calls[2].text(), "Vibrator.vibrate(OneShot(85 ms, amplitude -1))");
    EXPECT_DOUBLE_EQ(calls[2].time, 0.5);
    EXPECT_EQ(JavaBridge::of(f.world).vibrator()->requests().at(0).text(), "vibrate 85 ms");
}

}  // namespace
