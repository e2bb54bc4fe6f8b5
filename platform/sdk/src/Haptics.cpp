/*
 * Vibrates an Android device through Java calls. The first vibrate() looks up the activity and its
 * vibrator service once and keeps them for later calls. Where a lookup yields nothing, the calls
 * that depend on it quietly do nothing.
 */
#include "sdk/Haptics.h"

namespace sdk {

namespace {
// Null both when the value holds another type and when it holds a null object, so callers need one
// test.
engine::JavaObject* objectOf(const engine::JavaValue& v) {
    auto* o = std::get_if<engine::JavaObject*>(&v);
    return o ? *o : nullptr;
}
}  // namespace

void Haptics::initialise() {
    if (initialised_) return;
    // Set before the lookups, so a failed one is not tried again.
    initialised_ = true;
    if (!world_.screen().isMobilePlatform()) return;
    auto& bridge = engine::JavaBridge::of(world_);
    engine::JavaObject* player = bridge.findClass(engine::JavaBridge::kPlayerClass);
    if (!player) return;
    activity_ = objectOf(player->getStatic(engine::JavaBridge::kCurrentActivityField));
    if (!activity_) return;
    vibrator_ = objectOf(activity_->call("getSystemService", {std::string("vibrator")}));
    context_ = objectOf(activity_->call("getApplicationContext"));
    if (world_.screen().androidApiLevel >= engine::JavaBridge::kVibrationEffectApiLevel)
        vibrationEffect_ = bridge.findClass(engine::JavaBridge::kVibrationEffectClass);
}

void Haptics::vibrate(std::int64_t milliseconds) {
    if (!world_.screen().isMobilePlatform()) return;
    initialise();
    if (!vibrator_) return;
    // From this API level on the duration is wrapped in an effect object; below it the vibrator
    // takes the milliseconds directly.
    if (world_.screen().androidApiLevel >= engine::JavaBridge::kVibrationEffectApiLevel) {
        if (!vibrationEffect_) return;
        engine::JavaObject* effect =
            objectOf(vibrationEffect_->call("createOneShot", {milliseconds, std::int32_t{-1}}));
        if (effect) vibrator_->call("vibrate", {effect});
    } else {
        vibrator_->call("vibrate", {milliseconds});
    }
}

}  // namespace sdk
