#pragma once
// Vibrates the phone through Android's vibrator service, reached over the engine's Java bridge:
// one vibration of a length, or a pattern of waits and pulses with a repeat index; or cancels the
// vibration, on enter or once the cancel flag turns true while the state is active. It can keep
// the screen from sleeping (a sleeping screen stops the motor); nothing sets that back.
#include <cstdint>
#include <vector>

#include "engine/JavaBridge.h"
#include "fsm/StateAction.h"

namespace game {

class AndroidVibrateAdvance : public fsm::StateAction {
public:
    FSM_TYPE(AndroidVibrateAdvance)

    fsm::IntVar milliseconds;
    fsm::IntVar repeat;
    std::vector<fsm::IntVar> setPattern;
    fsm::BoolVar cancelVibrator;
    fsm::BoolVar disableSleepTimeout;
    fsm::BoolVar notAndroid;
    fsm::EventRef notAndroidEvent;
    fsm::EventRef vibratorCancelled;

    void describe(fsm::FieldVisitor& v) override;
    void reset() override;
    void enter() override;
    void update() override;

    // Shared by every instance in the world. Off Android none of them makes a Java call.
    static bool isAndroid(engine::World& world);
    static void Cancel(engine::World& world);
    static void Vibrate(engine::World& world, std::int64_t milliseconds);
    static void Vibrate(engine::World& world, const std::vector<std::int64_t>& pattern, std::int32_t repeat);

    // The Java handles, obtained the first time an instance needs them and kept for the world's life.
    struct JavaHandles : engine::WorldService {
        explicit JavaHandles(engine::World&) {}
        bool obtained = false;
        engine::JavaObject* playerClass = nullptr;
        engine::JavaObject* currentActivity = nullptr;
        engine::JavaObject* vibrator = nullptr;
    };
    static JavaHandles& handles(engine::World& world);

private:
    void cancelAndFinish();
};

}  // namespace game
