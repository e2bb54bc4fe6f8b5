/*
 * Builds a world in its load phase with one machine and one state, lets a test add to it, then
 * ends the load, starts the machines and steps time. Further objects and machines belong between
 * construction and begin; frame comes after it.
 */
#include "support/Fixture.h"

namespace testing_support {

MachineFixture::MachineFixture(std::string ownerName, std::string machineName) {
    world.beginLoad();
    owner = world.createObject(std::move(ownerName));
    host = owner->addComponent<fsm::StatecraftFSM>(world, std::move(machineName));
    state = &machine().addState("State");
}

fsm::Variable& MachineFixture::var(const std::string& name, fsm::VarKind kind) {
    // An existing variable is returned as it is, whatever its kind; the argument counts just for a
    // new one.
    if (fsm::Variable* v = machine().variables().find(name)) return *v;
    return *machine().variables().add(name, kind);
}

fsm::StatecraftFSM* MachineFixture::addMachine(engine::SceneObject* on, std::string machineName) {
    return on->addComponent<fsm::StatecraftFSM>(world, std::move(machineName));
}

engine::SceneObject* MachineFixture::object(std::string name, engine::SceneObject* parent) {
    return world.createObject(std::move(name), parent);
}

void MachineFixture::begin() {
    world.endLoad();
    // Hosts that are disabled or inactive are passed over and not started here.
    for (engine::Component* c : world.components())
        if (auto* h = dynamic_cast<fsm::StatecraftFSM*>(c); h && h->isActiveAndEnabled()) h->machine().start();
}

void MachineFixture::frame(int count) {
    for (int i = 0; i < count; ++i) world.step(dt);
}

}  // namespace testing_support
