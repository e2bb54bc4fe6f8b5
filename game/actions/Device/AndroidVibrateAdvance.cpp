/*
 * On entering, either cancels the vibration or starts one; after a start on Android it stays
 * active so that update can watch the cancel flag. The static calls share one set of Java handles
 * kept as a world service, so the instances in a world drive the same vibrator object. Where that
 * handle is null, the calls do nothing. Off Android, an entry that does not cancel sends
 * notAndroidEvent and finishes at once.
 */
#include "game/actions/Device/AndroidVibrateAdvance.h"

namespace game {

namespace {
// Gives null when the Java value holds something other than an object, which lets handles stop at
// that step.
engine::JavaObject* objectOf(const engine::JavaValue& v) {
    auto* o = std::get_if<engine::JavaObject*>(&v);
    return o ? *o : nullptr;
}
}  // namespace

void AndroidVibrateAdvance::describe(fsm::FieldVisitor& v) {
    v.field("milliseconds", &milliseconds, {.tooltip = "0 or null = off", .section = "Setup"});
    v.field("repeat", &repeat, {.section = "or Pattern Setup"});
    v.field("setPattern", &setPattern);
    v.field("cancelVibrator", &cancelVibrator, {.section = "Option"});
    v.field("disableSleepTimeout", &disableSleepTimeout);
    v.field("notAndroid", &notAndroid, {.section = "Output"});
    v.field("notAndroidEvent", &notAndroidEvent);
    v.field("vibratorCancelled", &vibratorCancelled);
}

void AndroidVibrateAdvance::reset() {
    milliseconds = fsm::IntVar::none();
    repeat = -1;
    setPattern.clear();
    cancelVibrator = false;
    disableSleepTimeout = true;
    notAndroid = false;
    notAndroidEvent = fsm::EventRef();
    // vibratorCancelled is left as it is.
}

// Walks from the player class to its current activity and on to the vibrator service, stopping at
// the first null. Off Android, obtained stays false and the handles stay null.
AndroidVibrateAdvance::JavaHandles& AndroidVibrateAdvance::handles(engine::World& world) {
    JavaHandles& h = world.service<JavaHandles>();
    if (h.obtained || !isAndroid(world)) return h;
    h.obtained = true;  // once, also when a step fails: the log already says why
    auto& bridge = engine::JavaBridge::of(world);
    h.playerClass = bridge.findClass(engine::JavaBridge::kPlayerClass);
    if (!h.playerClass) return h;
    h.currentActivity = objectOf(h.playerClass->getStatic(engine::JavaBridge::kCurrentActivityField));
    if (!h.currentActivity) return h;
    h.vibrator = objectOf(h.currentActivity->call("getSystemService", {std::string("vibrator")}));
    return h;
}

bool AndroidVibrateAdvance::isAndroid(engine::World& world) {
    // The Android build knows it is one; the device is not asked.
    return world.screen().platform == engine::RuntimePlatform::Android;
}

void AndroidVibrateAdvance::Cancel(engine::World& world) {
    if (engine::JavaObject* v = handles(world).vibrator) v->call("cancel");
}

void AndroidVibrateAdvance::Vibrate(engine::World& world, std::int64_t ms) {
    if (engine::JavaObject* v = handles(world).vibrator) v->call("vibrate", {ms});
}

void AndroidVibrateAdvance::Vibrate(engine::World& world, const std::vector<std::int64_t>& pattern,
                                    std::int32_t repeatIndex) {
    if (engine::JavaObject* v = handles(world).vibrator) v->call("vibrate", {pattern, repeatIndex});
}

// The event is sent even when no vibrator was reached, since Cancel reports nothing back.
void AndroidVibrateAdvance::cancelAndFinish() {
    Cancel(world());
    sendEvent(vibratorCancelled);
    finish();
}

void AndroidVibrateAdvance::enter() {
    // Cancelling wins over starting: with the flag already true, neither the sleep timeout nor
    // notAndroid is touched.
    if (cancelVibrator.value()) {
        cancelAndFinish();
        return;
    }
    if (disableSleepTimeout.value()) world().screen().setSleepTimeout(engine::Screen::kNeverSleep);
    notAndroid.setValue(true);
    if (isAndroid(world())) {
        // A length of none or 0 selects the pattern instead; 500 gives a single vibration of 500
        // ms.
        if (!milliseconds.isNone() && milliseconds.value() != 0) {
            Vibrate(world(), static_cast<std::int64_t>(milliseconds.value()));
        } else {
            // Android reads the entries as alternating waits and pulses, beginning with a wait,
            // and a repeat of -1 plays them once: {0, 200, 100, 200} pulses twice.
            std::vector<std::int64_t> pattern;
            pattern.reserve(setPattern.size());
            for (const fsm::IntVar& entry : setPattern) pattern.push_back(static_cast<std::int64_t>(entry.value()));
            Vibrate(world(), pattern, repeat.value());
        }
        return;  // stays active, so update can cancel
    }
    sendEvent(notAndroidEvent);
    finish();
}

void AndroidVibrateAdvance::update() {
    if (cancelVibrator.value()) cancelAndFinish();
}

}  // namespace game
