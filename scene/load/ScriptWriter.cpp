/*
 * Turns steps held in memory into the JSON of the scene file. writeScript walks the steps in order
 * and hands each to writeStep, which writes when the step is due and then visits its parts with a
 * Writer, whose overloads add their member to the step's object. Members are set by key, so a
 * later part with the same key replaces an earlier one in that step. Variable, argument and save
 * values go through exact and are not rounded on the way.
 */
#include "scene/load/ScriptWriter.h"

#include "game/actions/SaveData/SaveKeyValue.h"

namespace scene {

namespace {

// The float is widened to a double and not rounded: 0.1f goes out as 0.10000000149011612, which
// narrows back to the same float.
OrderedJson exact(const StepValue& v) { return valueJson(v.value, Numbers::Exact); }

// A machine without a name is written by leaving "machine" out, not as an empty text.
void writeMachine(OrderedJson& out, const MachineName& m) {
    out["object"] = m.object;
    if (!m.machine.empty()) out["machine"] = m.machine;
}

// The member each kind of part is written as, with its value; a kind without its overload does
// not compile.
struct Writer {
    // The step's object, owned by writeStep; the parts of one step add to the same one.
    OrderedJson& out;

    void operator()(const step::Axes& s) const {
        // One reading holds for the whole part, so its axes share a single key.
        const char* key = s.reading == step::Axes::Reading::Both  ? "axis"
                          : s.reading == step::Axes::Reading::Raw ? "axisRaw"
                                                                  : "axisSmoothed";
        OrderedJson axes = OrderedJson::object();
        for (const step::Axes::Axis& a : s.axes) {
            // Used only for an axis that is not a pair; Both falls to the raw number here. A pair
            // is written as [smoothed, raw], so 0.5 smoothed and 1 raw give [0.5, 1.0].
            const float one = s.reading == step::Axes::Reading::Smoothed ? a.smoothed : a.raw;
            axes[a.name] = a.pair ? OrderedJson::array({static_cast<double>(a.smoothed), static_cast<double>(a.raw)})
                                  : OrderedJson(static_cast<double>(one));
        }
        out[key] = std::move(axes);
    }
    void operator()(const step::Set& s) const {
        OrderedJson set = OrderedJson::object();
        writeMachine(set, s.machine);
        set["variable"] = s.variable;
        // An array keeps its values in elements and any other kind keeps its one value in value,
        // so the kind decides which of the two is read.
        if (s.kind == fsm::VarKind::Array) {
            OrderedJson list = OrderedJson::array();
            for (const StepValue& e : s.elements) list.push_back(exact(e));
            set["value"] = std::move(list);
        } else {
            set["value"] = exact(s.value);
        }
        out["set"] = std::move(set);
    }
    void operator()(const step::Call& s) const {
        OrderedJson args = OrderedJson::array();
        for (const StepValue& a : s.args) args.push_back(exact(a));
        // Pairs that begin with a text become a JSON object. The arguments are built as an array
        // beforehand so that they stay a list, even with none.
        out["call"] = {{"object", s.object}, {"component", s.component}, {"operation", s.operation}, {"args", args}};
    }
    void operator()(const step::Event& s) const {
        OrderedJson event = OrderedJson::object();
        writeMachine(event, s.machine);
        event["name"] = s.name;
        out["event"] = std::move(event);
    }
    void operator()(const step::Broadcast& s) const { out["broadcast"] = s.name; }
    void operator()(const step::Dropdown& s) const {
        // The option's text is used when there is one, otherwise its index.
        out["dropdown"] = {{"object", s.object}, {"option", s.text ? OrderedJson(*s.text) : OrderedJson(s.index)}};
    }
    void operator()(const step::Pause& s) const { out["pause"] = s.paused; }
    void operator()(const step::Focus& s) const { out["focus"] = s.focused; }
    void operator()(const step::Quit&) const { out["quit"] = true; }
    void operator()(const step::HttpAnswer& s) const {
        const engine::HttpAnswer& a = s.answer;
        // The two error results carry just their text; any other result is written with its status
        // and body.
        if (a.result == engine::HttpResult::ConnectionError) out["httpAnswer"] = {{"connectionError", a.error}};
        else if (a.result == engine::HttpResult::DataProcessingError)
            out["httpAnswer"] = {{"dataProcessingError", a.error}};
        else out["httpAnswer"] = {{"status", a.status}, {"body", a.body}};
    }
    void operator()(const step::LoadScene& s) const { out["loadScene"] = s.path; }
    void operator()(const step::SaveKeys& s) const {
        OrderedJson keys = OrderedJson::object();
        for (const step::SaveKeys::Key& k : s.keys) {
            // The conversion is made to learn the type name; the value written below is the one
            // the step holds. A key without a value, or whose value does not convert to its kind,
            // is written as null.
            const std::optional<sdk::SaveValue> saved =
                k.value ? game::saveValueOf(k.value->value, k.kind) : std::nullopt;
            if (!saved) keys[k.key] = nullptr;
            else keys[k.key] = {{"type", sdk::saveTypeName(sdk::saveTypeOf(*saved))}, {"value", exact(*k.value)}};
        }
        out["saveKeys"] = std::move(keys);
    }
    void operator()(const step::Ads& s) const {
        auto list = [](const std::vector<sdk::ads::AdOutcome>& outcomes) {
            OrderedJson l = OrderedJson::array();
            for (const sdk::ads::AdOutcome& o : outcomes) {
                const char* kind = "";
                // The table pairs a name with a kind, so the name is found by searching for the
                // kind.
                for (const auto& [name, k] : sdk::ads::outcomeKinds())
                    if (k == o.kind) kind = name;
                l.push_back({{"outcome", kind},
                             {"latency", o.latency},
                             {"seconds", o.seconds},
                             {"closeAfter", o.closeAfter},
                             {"code", o.code},
                             {"error", o.error}});
            }
            return l;
        };
        out["ads"] = {{"interstitial", list(s.interstitial)}, {"rewarded", list(s.rewarded)}};
    }
};

}  // namespace

OrderedJson writeStep(const Step& step) {
    OrderedJson out = OrderedJson::object();
    // A negative frame marks a step due at a time; frame 0 is a real frame and is written as one.
    if (step.frame >= 0) out["frame"] = step.frame;
    else out["time"] = step.time;
    for (const StepOp& op : step.ops) std::visit(Writer{out}, op);
    return out;
}

OrderedJson writeScript(const Script& script) {
    OrderedJson out = OrderedJson::array();
    for (const Step& s : script.steps()) out.push_back(writeStep(s));
    return out;
}

}  // namespace scene
