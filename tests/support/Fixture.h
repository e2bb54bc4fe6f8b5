#pragma once
// A small world with one object carrying one machine whose state holds the actions under test.
//
//   MachineFixture f;
//   auto& a = f.add<GetAxisAdvanced>();      // reset applied
//   a.store = fsm::FloatVar::named("out");
//   f.var("out", fsm::VarKind::Float);
//   f.begin();                               // initialise and enter the state
//   f.frame();                               // one frame of f.dt seconds
#include <memory>
#include <string>

#include "engine/World.h"
#include "fsm/Runtime.h"
#include "fsm/StateMachine.h"
#include "fsm/StatecraftFSM.h"

namespace testing_support {

class MachineFixture {
public:
    explicit MachineFixture(std::string ownerName = "Owner", std::string machineName = "FSM");

    engine::World world;
    engine::SceneObject* owner = nullptr;
    fsm::StatecraftFSM* host = nullptr;
    fsm::State* state = nullptr;
    float dt = 1.0f / 60.0f;

    fsm::StateMachine& machine() { return host->machine(); }

    template <class A>
    A& add(fsm::State* in = nullptr) {
        A& a = (in ? in : state)->add<A>();
        a.reset();
        return a;
    }
    fsm::Variable& var(const std::string& name, fsm::VarKind kind);
    template <class T>
    T& value(const std::string& name) {
        return *machine().variables().find(name)->storage<T>();
    }

    // Another object with its own machine in the same world (created before begin()).
    fsm::StatecraftFSM* addMachine(engine::SceneObject* on, std::string machineName);
    engine::SceneObject* object(std::string name, engine::SceneObject* parent = nullptr);

    // Wakes every component (machines initialise) and starts the machines (start states entered).
    void begin();
    void frame(int count = 1);
};

}  // namespace testing_support
