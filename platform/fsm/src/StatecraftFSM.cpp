/*
 * Connects a state machine to the engine's component callbacks. Awake initializes the machine and
 * works out which frame phases it needs; start, the update callbacks and destruction are then
 * handed straight to it.
 */
#include "fsm/StatecraftFSM.h"

namespace fsm {

StatecraftFSM::StatecraftFSM(engine::World& world, std::string machineName) : machine_(world, std::move(machineName)) {}
StatecraftFSM::StatecraftFSM(engine::World& world, NameId machineName) : machine_(world, machineName) {}

StatecraftFSM::~StatecraftFSM() = default;

void StatecraftFSM::initialize() {
    machine_.initialize(*this, gameObject());
    refreshFramePhases();
}

void StatecraftFSM::refreshFramePhases() {
    // Update is requested unconditionally, the fixed and late phases only when the machine says it
    // handles them.
    std::uint8_t phases = PhaseUpdate;
    if (machine_.handlesFixedUpdate()) phases |= PhaseFixed;
    if (machine_.handlesLateUpdate()) phases |= PhaseLate;
    setFramePhases(phases);
}

void StatecraftFSM::awake() { initialize(); }

void StatecraftFSM::start() { machine_.start(); }
void StatecraftFSM::update() { machine_.stepUpdate(); }
void StatecraftFSM::lateUpdate() { machine_.stepLateUpdate(); }
void StatecraftFSM::fixedUpdate() { machine_.stepFixedUpdate(); }
void StatecraftFSM::onDestroy() { machine_.stop(); }

}  // namespace fsm
