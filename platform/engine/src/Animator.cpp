/*
 * Plays an animator controller by names and clocks: a layer has a current state and, while it
 * fades, a next state, each with its own time in state lengths. setTrigger only raises a flag,
 * which lateUpdate turns into a transition; crossFade acts at once. Both paths end in startFade,
 * and lateUpdate then moves the clocks on and makes the next state current when the fade is over.
 * Methods that read or change this play state call ready() first; startFade and layerLabel count
 * on their caller for that.
 */
#include "engine/Animator.h"

#include <cmath>

#include "engine/EffectText.h"
#include "engine/Observe.h"
#include "engine/World.h"

namespace engine {

int AnimatorController::findState(int layer, std::string_view stateName) const {
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::findTrigger(std::string_view triggerName) const {
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i] == triggerName) return static_cast<int>(i);
    return -1;
}

// Builds the play state on first use and again when the controller pointer changes, which drops
// running fades and set triggers. The getters call it too, so a mere query can do this reset.
// Changes inside the same controller go unnoticed, so its layers, states and triggers must keep
// their number and order while an Animator plays it.
bool Animator::ready() const {
    const AnimatorController* c = controller.get();
    if (!c) return false;
    if (builtFor_.get() != c) {
        builtFor_ = const_cast<AnimatorController*>(c);
        layers_.assign(c->layers.size(), LayerPlay{});
        for (std::size_t i = 0; i < c->layers.size(); ++i) {
            const AnimatorLayerInfo& l = c->layers[i];
            const int n = static_cast<int>(l.states.size());
            // A layer without states gets -1 and is skipped from then on; a default outside the
            // list falls back to the first state, so with 3 states a default of 5 becomes 0.
            layers_[i].current = n == 0 ? -1 : (l.defaultState >= 0 && l.defaultState < n ? l.defaultState : 0);
        }
        triggers_.assign(c->triggers.size(), 0);
    }
    return true;
}

void Animator::note(const std::string& text) const {
    const Effects& fx = world().effects();
    if (fx.listened()) fx.note(gameObject().path(), text);
}

std::string Animator::layerLabel(int layer) const {
    const std::string& n = controller->layers[static_cast<std::size_t>(layer)].name;
    return n.empty() ? "layer " + std::to_string(layer) : "layer " + n;
}

// Unlike a trigger's transition, this may interrupt a fade: the target is replaced while the
// source state stays current. A bad layer or state name only logs a warning and leaves the
// playback as it was.
void Animator::crossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    auto where = [this] { return "Animator on \"" + gameObject().path() + "\""; };
    if (!ready()) {
        world().log().warning(where() + " has no controller; cross-fade to \"" + std::string(stateName) + "\" ignored");
        return;
    }
    const AnimatorController& c = *controller;
    int state = -1;
    if (layer == -1) {
        // Layer -1 takes the first layer that has the state and stores its index in layer. If none
        // has it, layer is still -1, which the warning below relies on for its wording.
        for (int l = 0; l < static_cast<int>(c.layers.size()) && state < 0; ++l)
            if ((state = c.findState(l, stateName)) >= 0) layer = l;
    } else if (layer < 0 || layer >= static_cast<int>(c.layers.size())) {
        world().log().warning(where() + ": no layer " + std::to_string(layer) + "; cross-fade to \"" +
                              std::string(stateName) + "\" ignored");
        return;
    } else {
        state = c.findState(layer, stateName);
    }
    if (state < 0) {
        world().log().warning(where() + ": no state \"" + std::string(stateName) + "\"" +
                              (layer == -1 ? std::string(" in any layer") : " in " + layerLabel(layer)) +
                              "; cross-fade ignored");
        return;
    }
    const float start = std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0.0f;
    if (world().effects().listened()) {
        const LayerPlay& lp = layers_[static_cast<std::size_t>(layer)];
        const std::string from =
            lp.current >= 0
                ? c.layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(lp.current)].name
                : "";
        note("cross-fade " + from + " -> " + std::string(stateName) + " over " +
             numberText(normalizedTransitionDuration) + " (" + layerLabel(layer) +
             (std::isfinite(normalizedTimeOffset) ? ", from " + numberText(start) : "") + ")");
    }
    startFade(layer, state, normalizedTransitionDuration, start);
}

// The duration is a fraction of the current state's length, not the target's: 0.25 of a 2 second
// state fades for 0.5 seconds. Zero, negative or non-finite durations, and a source of zero
// length, give no fade.
void Animator::startFade(int layer, int to, float normalizedDuration, float startTime) {
    LayerPlay& lp = layers_[static_cast<std::size_t>(layer)];
    const auto& states = controller->layers[static_cast<std::size_t>(layer)].states;
    const float sourceLength = lp.current >= 0 ? states[static_cast<std::size_t>(lp.current)].length : 0.0f;
    const float seconds =
        std::isfinite(normalizedDuration) && normalizedDuration > 0 ? normalizedDuration * sourceLength : 0.0f;
    // Written as a negation so that a NaN length also lands here. Clearing next ends any fade that
    // was under way.
    if (!(seconds > 0)) {  // no time to blend: the state starts at once
        lp.current = to;
        lp.time = startTime;
        lp.next = -1;
        return;
    }
    lp.next = to;
    lp.nextTime = startTime;
    lp.fadeElapsed = 0;
    lp.fadeLength = seconds;
}

void Animator::setTrigger(std::string_view triggerName) {
    if (!ready()) {
        world().log().warning("Animator on \"" + gameObject().path() + "\" has no controller; trigger \"" +
                              std::string(triggerName) + "\" ignored");
        return;
    }
    const int t = controller->findTrigger(triggerName);
    if (t < 0) {
        world().log().warning("Animator on \"" + gameObject().path() + "\": no trigger parameter \"" +
                              std::string(triggerName) + "\"");
        return;
    }
    triggers_[static_cast<std::size_t>(t)] = 1;
    if (world().effects().listened()) note("trigger " + std::string(triggerName) + " set");
}

void Animator::resetTrigger(std::string_view triggerName) {
    if (!ready()) return;
    const int t = controller->findTrigger(triggerName);
    if (t >= 0) triggers_[static_cast<std::size_t>(t)] = 0;
}

bool Animator::isTriggerSet(std::string_view triggerName) const {
    if (!ready()) return false;
    const int t = controller->findTrigger(triggerName);
    return t >= 0 && triggers_[static_cast<std::size_t>(t)] != 0;
}

int Animator::layerCount() const { return ready() ? static_cast<int>(layers_.size()) : 0; }

// During a fade this is still the state being left. The view points into the controller's own
// string, so it must not outlive it.
std::string_view Animator::currentStateName(int layer) const {
    if (!ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const int s = layers_[static_cast<std::size_t>(layer)].current;
    return s < 0 ? std::string_view()
                 : controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)].name;
}

std::string_view Animator::nextStateName(int layer) const {
    if (!ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
    const int s = layers_[static_cast<std::size_t>(layer)].next;
    return s < 0 ? std::string_view()
                 : controller->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)].name;
}

// Counted in state lengths and not wrapped: from a start at 0, 2.5 means halfway through the third
// pass.
float Animator::normalizedTime(int layer) const {
    if (!ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
    return layers_[static_cast<std::size_t>(layer)].time;
}

void Animator::lateUpdate() {
    if (!ready()) return;
    const AnimatorController& c = *controller;
    // speed scales the fades as well as the states, so at speed 0 a fade stands still and its
    // layer takes no triggered transition until time moves again.
    const float dt = world().time().deltaTime() * speed;
    // Triggers first, so a trigger set this frame starts its transition now.
    for (const AnimatorTransitionInfo& tr : c.transitions) {
        if (tr.layer < 0 || tr.layer >= static_cast<int>(layers_.size())) continue;
        if (tr.trigger < 0 || tr.trigger >= static_cast<int>(triggers_.size()) ||
            !triggers_[static_cast<std::size_t>(tr.trigger)])
            continue;
        LayerPlay& lp = layers_[static_cast<std::size_t>(tr.layer)];
        // The trigger is left set here, so it waits and can fire once the fade is over.
        if (lp.next >= 0 || lp.current < 0) continue;  // a layer takes a transition once it has finished fading
        if (tr.from >= 0 && tr.from != lp.current) continue;
        const auto& states = c.layers[static_cast<std::size_t>(tr.layer)].states;
        if (tr.to < 0 || tr.to >= static_cast<int>(states.size())) continue;
        // Used up only after all checks have passed. The first fitting transition in list order
        // takes the trigger, so a later one on the same trigger, even in another layer, does not
        // see it in this pass.
        triggers_[static_cast<std::size_t>(tr.trigger)] = 0;
        if (world().effects().listened())
            note("trigger " + c.triggers[static_cast<std::size_t>(tr.trigger)] + ": " +
                 states[static_cast<std::size_t>(lp.current)].name + " -> " +
                 states[static_cast<std::size_t>(tr.to)].name + " (" + layerLabel(tr.layer) + ")");
        startFade(tr.layer, tr.to, tr.duration, 0.0f);
    }
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        LayerPlay& lp = layers_[i];
        if (lp.current < 0) continue;
        const auto& states = c.layers[i].states;
        auto advance = [&](int state, float& t) {
            const float len = states[static_cast<std::size_t>(state)].length;
            // A 0.5 second step in a 2 second state adds 0.25. A state of zero length keeps its
            // time, which also avoids a division by zero.
            if (len > 0) t += dt / len;
        };
        advance(lp.current, lp.time);
        if (lp.next < 0) continue;
        advance(lp.next, lp.nextTime);
        // A fade begun by a trigger above already counts this frame's step: with a length of 0.5
        // and steps of 0.2 it ends in its third frame, at 0.6.
        lp.fadeElapsed += dt;
        if (lp.fadeElapsed >= lp.fadeLength) {
            // The new state keeps the time it gathered while fading in, so it does not start over.
            lp.current = lp.next;
            lp.time = lp.nextTime;
            lp.next = -1;
            if (world().effects().listened())
                note("in " + states[static_cast<std::size_t>(lp.current)].name + " (" +
                     layerLabel(static_cast<int>(i)) + ")");
        }
    }
}

void Animator::reportState(StateWriter& out) const {
    if (!ready()) return;
    const AnimatorController& c = *controller;
    out.beginList("layers");
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const LayerPlay& lp = layers_[i];
        const auto& states = c.layers[i].states;
        out.beginObject("");
        out.value("layer", c.layers[i].name);
        out.value("state", lp.current >= 0 ? std::string_view(states[static_cast<std::size_t>(lp.current)].name)
                                           : std::string_view());
        out.value("normalizedTime", lp.time);
        if (lp.next >= 0) {
            out.value("fadingTo", states[static_cast<std::size_t>(lp.next)].name);
            out.value("fade", lp.fadeLength > 0 ? lp.fadeElapsed / lp.fadeLength : 1.0f);
        }
        out.end();
    }
    out.end();
    out.beginList("triggersSet");
    for (std::size_t t = 0; t < triggers_.size(); ++t)
        if (triggers_[t]) out.value("", c.triggers[t]);
    out.end();
}

}  // namespace engine
