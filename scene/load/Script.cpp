/*
 * Runs a script's steps against the world and remembers which ones have run. Script::runDue picks
 * the steps whose frame or time has come, and runStep visits each part of a step with Runner,
 * which turns it into input, variable, event, save or service calls. Targets are looked up when a
 * step runs, and a part whose target is gone does nothing. A scene load goes through the host
 * after the step's other parts. When a script takes over from a running one, carryProgress must
 * set its done flags before the next runDue, or steps already run would run again.
 */
#include "scene/load/Script.h"

#include <algorithm>

#include "engine/Dropdown.h"
#include "engine/World.h"
#include "fsm/Runtime.h"
#include "fsm/StateMachine.h"
#include "game/actions/SaveData/SaveKeyValue.h"
#include "scene/load/JsonCursor.h"  // quote
#include "scene/load/ValueWriter.h"

namespace scene {

// Values are equal when their JSON forms are, with numbers written by Numbers::Exact.
bool StepValue::operator==(const StepValue& other) const {
    return valueJson(value, Numbers::Exact) == valueJson(other.value, Numbers::Exact);
}

bool step::HttpAnswer::operator==(const HttpAnswer& o) const {
    return answer.result == o.answer.result && answer.status == o.answer.status && answer.error == o.answer.error &&
           answer.body == o.answer.body;
}

// The four-iterator std::equal also compares lengths, so a list that is only the beginning of the
// other is not equal, and order counts.
bool step::Ads::operator==(const Ads& o) const {
    auto same = [](const std::vector<sdk::ads::AdOutcome>& a, const std::vector<sdk::ads::AdOutcome>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.kind == y.kind && x.latency == y.latency && x.seconds == y.seconds &&
                   x.closeAfter == y.closeAfter && x.code == y.code && x.error == y.error;
        });
    };
    return same(interstitial, o.interstitial) && same(rewarded, o.rewarded);
}

// Walks from the host's own machine down through the names in subs. An empty subs gives the host's
// machine itself; a missing host or an unknown name on the way gives null, which callers must
// check.
fsm::StateMachine* MachineAt::resolve() const {
    fsm::StatecraftFSM* h = host.get();
    fsm::StateMachine* m = h ? &h->machine() : nullptr;
    for (std::size_t i = 0; m && i < subs.size(); ++i) m = m->findSubMachine(subs[i]);
    return m;
}

namespace {

// What each kind of step part does at run time; a kind without its overload does not compile.
struct Runner {
    engine::World& w;
    ScriptHost& host;

    void operator()(const step::Axes& s) const {
        for (const step::Axes::Axis& a : s.axes) {
            // Reading decides which of the two values is written; the setters for a single reading
            // are given only that one.
            if (s.reading == step::Axes::Reading::Both) w.input().setAxis(a.name, a.smoothed, a.raw);
            else if (s.reading == step::Axes::Reading::Raw) w.input().setAxisRaw(a.name, a.raw);
            else w.input().setAxisSmoothed(a.name, a.smoothed);
        }
    }
    void operator()(const step::Set& s) const {
        fsm::StateMachine* sm = s.at.to.resolve();
        fsm::Variable* v = sm ? sm->variables().find(s.variable) : nullptr;
        if (!v) return;
        if (v->kind() == fsm::VarKind::Array) {
            std::vector<fsm::Value> elements;
            for (const StepValue& e : s.elements) elements.push_back(e.value);
            // The list replaces the whole array, so an empty one clears it.
            v->elements() = std::move(elements);
        } else if (fsm::valueFitsKind(s.value.value, v->kind())) {
            // Reached only when the value fits the variable's kind; otherwise the variable keeps
            // what it had.
            v->set(s.value.value);
        }
    }
    void operator()(const step::Call& s) const {
        engine::Component* target = s.target.to.get();
        if (!target || !s.op.to.invoke) return;
        std::vector<fsm::Value> args;
        for (const StepValue& a : s.args) args.push_back(a.value);
        s.op.to.invoke(*target, args);
    }
    void operator()(const step::Event& s) const {
        if (fsm::StateMachine* sm = s.at.to.resolve()) sm->sendEvent(fsm::events(w).getOrCreate(s.name));
    }
    void operator()(const step::Broadcast& s) const { fsm::broadcastEventByName(w, s.name); }
    void operator()(const step::Dropdown& s) const;
    void operator()(const step::Pause& s) const { w.sendApplicationPause(s.paused); }
    void operator()(const step::Focus& s) const { w.sendApplicationFocus(s.focused); }
    void operator()(const step::Quit&) const {
        w.sendApplicationQuit();
        host.quit();
    }
    void operator()(const step::HttpAnswer& s) const;
    void operator()(const step::LoadScene&) const {}  // runStep asks the host last
    void operator()(const step::SaveKeys& s) const {
        for (const step::SaveKeys::Key& k : s.keys) {
            // A key without a value is erased. A value that saveValueOf cannot turn into the
            // wanted kind is skipped, leaving that key as it was.
            if (!k.value) sdk::SaveData::of(w).erase(k.key);
            else if (std::optional<sdk::SaveValue> v = game::saveValueOf(k.value->value, k.kind))
                sdk::SaveData::of(w).set(k.key, *v);
        }
    }
    void operator()(const step::Ads& s) const {
        sdk::ads::ads(w).script(sdk::ads::AdFormat::Interstitial, s.interstitial);
        sdk::ads::ads(w).script(sdk::ads::AdFormat::Rewarded, s.rewarded);
    }
};

// Options are often filled at start-up, so the pick is checked when it runs: an option the
// dropdown lacks is a warning and changes nothing.
void Runner::operator()(const step::Dropdown& s) const {
    auto* d = dynamic_cast<engine::Dropdown*>(s.target.to.get());
    if (!d) return;
    const auto& options = d->options();
    std::int32_t pick = s.index;
    // Text wins over the index. With options Low and High, the text High picks 1; a text not found
    // becomes -1 and fails the range check below.
    if (s.text) {
        const auto it = std::find(options.begin(), options.end(), *s.text);
        pick = it == options.end() ? -1 : static_cast<std::int32_t>(it - options.begin());
    }
    if (pick < 0 || pick >= static_cast<std::int32_t>(options.size())) {
        w.log().warning("script dropdown: " + quote(s.object) + " has no option " +
                        (s.text ? quote(*s.text) : std::to_string(s.index)) + " (" + std::to_string(options.size()) +
                        " options); nothing picked");
        return;
    }
    d->setValue(pick);
}

void Runner::operator()(const step::HttpAnswer& s) const {
    const engine::HttpAnswer& answer = s.answer;
    engine::CannedHttpTransport* canned = w.service<engine::Http>().transport().canned();
    if (!canned) {
        w.effects().note("http", "canned answer not used: requests go to the network");
        return;
    }
    canned->setAnswer(answer);
    std::string text = "answers from now on: " + std::string(engine::httpResultName(answer.result));
    if (answer.status != 0) text += " " + std::to_string(answer.status);
    if (!answer.error.empty()) text += ": " + answer.error;
    if (!answer.body.empty()) text += ", " + std::to_string(answer.body.size()) + " bytes";
    w.effects().note("http", text);
}

}  // namespace

bool runStep(const Step& step, engine::World& world, ScriptHost& host) {
    // Points into the step, and the last LoadScene wins if there are several. The load waits until
    // the loop ends, so parts listed after it still run in the old scene.
    const step::LoadScene* load = nullptr;
    for (const StepOp& op : step.ops) {
        if (const auto* l = std::get_if<step::LoadScene>(&op)) load = l;
        std::visit(Runner{world, host}, op);
    }
    if (!load) return false;
    // The host may replace the script this step belongs to: nothing of it is touched afterwards.
    const std::string path = load->path;
    host.loadScene(path);
    return true;
}

// steps_ and done_ run in parallel: the same index means the same step, so both must grow
// together.
void Script::addStep(Step step) {
    steps_.push_back(std::move(step));
    done_.push_back(false);
}

// Takes over the flags of equal steps from the running script. A step with no equal there counts
// as done if its moment is already past, so a new step for frame 5 does not fire at frame 10,
// while one for frame 10 still does.
void Script::carryProgress(const Script& running, long frame, double time) {
    std::vector<bool> taken(running.steps_.size(), false);
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const Step& s = steps_[i];
        bool paired = false;
        for (std::size_t j = 0; j < running.steps_.size() && !paired; ++j)
            if (!taken[j] && running.steps_[j] == s) {
                // Each running step is used once, so of two identical steps, one done and one
                // waiting, the new script gets one of each.
                taken[j] = paired = true;
                done_[i] = running.done_[j];
            }
        if (!paired) done_[i] = s.frame >= 0 ? s.frame < frame : s.time + 1e-9 < time;
    }
}

void Script::runDue(engine::World& world, long frame, double time, ScriptHost& host) {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (done_[i]) continue;
        const Step& s = steps_[i];
        // A negative frame means the step goes by time. Frames that were skipped don't lose a
        // step, since anything overdue runs too; the small margin absorbs floating-point rounding
        // in the summed time.
        const bool due = s.frame >= 0 ? frame >= s.frame : time + 1e-9 >= s.time;
        if (!due) continue;
        // Set before the step runs, because a scene load in it may replace this script.
        done_[i] = true;
        // After a load, steps_ and s may no longer exist, so the loop must stop without touching
        // them.
        if (runStep(s, world, host)) return;
    }
}

}  // namespace scene
