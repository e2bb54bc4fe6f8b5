/*
 * Subscribes to a world's effects for its own lifetime, so a test can run the world and then
 * search the collected notes.
 */
#pragma once
// Records every effect a world notes as "source: text", in order.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/World.h"

namespace testing_support {

class EffectRecorder {
public:
    explicit EffectRecorder(engine::World& world) : world_(world) {
        id_ = world_.effects().addSink(
            [this](const engine::Effect& e) { notes.push_back(std::string(e.source) + ": " + std::string(e.text)); });
    }
    ~EffectRecorder() { world_.effects().removeSink(id_); }
    // The sink captures this object's address, and a copy would remove the same id again.
    EffectRecorder(const EffectRecorder&) = delete;
    EffectRecorder& operator=(const EffectRecorder&) = delete;

    // Notes that contain `part`.
    int count(const std::string& part) const {
        // A note counts once however often it contains the text; an empty part matches every note.
        return static_cast<int>(std::count_if(notes.begin(), notes.end(),
                                              [&](const std::string& n) { return n.find(part) != std::string::npos; }));
    }

    std::vector<std::string> notes;

private:
    // Must outlive the recorder, whose destructor uses it.
    engine::World& world_;
    int id_ = 0;
};

}  // namespace testing_support
