#pragma once
// The haptics helper: vibrates an Android phone for a length. It prepares itself once per world
// (the activity, its vibrator service and application context, and from Android API level 26 on
// the vibration-effect class), then hands each request to the vibrator through the Java bridge: a
// one-shot effect at the default amplitude from level 26, the plain length call below it, and
// nothing off mobile platforms.
#include <cstdint>

#include "engine/JavaBridge.h"
#include "engine/World.h"

namespace sdk {

class Haptics : public engine::WorldService {
public:
    explicit Haptics(engine::World& world) : world_(world) {}
    static Haptics& of(engine::World& world) { return world.service<Haptics>(); }

    // Later calls do nothing.
    void initialise();
    bool initialised() const { return initialised_; }
    // Prepares the helper first when nobody has.
    void vibrate(std::int64_t milliseconds);

    engine::JavaObject* activity() const { return activity_; }
    engine::JavaObject* vibrator() const { return vibrator_; }
    engine::JavaObject* context() const { return context_; }
    engine::JavaObject* vibrationEffectClass() const { return vibrationEffect_; }

private:
    engine::World& world_;
    bool initialised_ = false;
    engine::JavaObject* activity_ = nullptr;
    engine::JavaObject* vibrator_ = nullptr;
    engine::JavaObject* context_ = nullptr;
    engine::JavaObject* vibrationEffect_ = nullptr;
};

}  // namespace sdk
