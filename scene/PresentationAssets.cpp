/*
 * Turns gradient, sprite atlas, audio clip and animator controller entries into engine objects.
 * Each reader gathers an entry's members, reports what is wrong through AssetInput and returns an
 * object when the entry was sound, else null. List readers carry on after a bad element, so one
 * pass can report several faults. The controller reader depends on order: layers, states and
 * triggers must be complete before transitions, which name them in the file but are stored as
 * indexes into them.
 */
#include "scene/PresentationAssets.h"

#include <cmath>
#include <set>
#include <string>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Gradient.h"
#include "engine/Sprites.h"

namespace scene {

namespace {

// The range test reads the number floatOf has just stored, so on false `out` may hold a rejected
// value: 1 passes, while 1.5 returns false with 1.5 in `out`. Callers must drop the key in that
// case.
bool unitOf(const nlohmann::json& j, float& out) { return floatOf(j, out) && out >= 0 && out <= 1; }

const char* kindOf(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return "a bool";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::object: return "an object";
        // Signed, unsigned and floating-point numbers are separate types in the library and share
        // this one word; parsed JSON text has no other kind left.
        default: return "a number";
    }
}

// A list member: nullptr (after an error) when it is there but not an array; `missing` when it is
// left out.
const nlohmann::json* listMember(AssetInput& in, const char* key, const char* expected, bool& missing) {
    const nlohmann::json* list = in.member(key);
    // Null is returned for a left-out list and for a wrong one alike, so callers need this flag to
    // accept the first and fail on the second. It is set again on each call, so one variable can
    // serve several lists in turn.
    missing = list == nullptr;
    if (list && !list->is_array()) {
        in.error(key, std::string("expected ") + expected + ", got " + kindOf(*list));
        return nullptr;
    }
    return list;
}

// A list of unique, non-empty names.
bool readNames(AssetInput& in, const char* key, const char* what, std::vector<std::string>& out) {
    bool missing = false;
    // The joined text is a temporary that lives until the call returns. That is long enough,
    // because listMember copies it into its message.
    const nlohmann::json* list = listMember(in, key, (std::string("an array of ") + what + " names").c_str(), missing);
    // A left-out list counts as success and leaves `out` as it was.
    if (missing) return true;
    if (!list) return false;
    bool ok = true;
    // Holds the names accepted so far. For ["Heart", "Coin", "Heart"] the third insert fails, the
    // error points at index 2, and `out` keeps Heart and Coin.
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& n = (*list)[i];
        // The type is tested first because get<std::string> throws on any other kind.
        if (!n.is_string() || n.get<std::string>().empty()) {
            in.error(key, std::string("expected a ") + what + " name (a non-empty string), got " +
                              (n.is_string() ? "an empty string" : kindOf(n)),
                     static_cast<long>(i));
            ok = false;
        } else if (!seen.insert(n.get<std::string>()).second) {
            in.error(key, std::string("the ") + what + " \"" + n.get<std::string>() + "\" is listed twice",
                     static_cast<long>(i));
            ok = false;
        } else {
            // Good names are added even when another one fails, so after a false result `out` is
            // incomplete and must not be used.
            out.push_back(n.get<std::string>());
        }
    }
    return ok;
}

}  // namespace

// "colorKeys": [[time, r, g, b], ...], "alphaKeys": [[time, alpha], ...]; every number 0..1.
std::unique_ptr<engine::Asset> readGradient(AssetInput& in) {
    std::vector<engine::GradientColorKey> colors;
    std::vector<engine::GradientAlphaKey> alphas;
    bool ok = true;
    bool missing = false;
    // Keys are passed on in file order, and a left-out list becomes an empty one.
    if (const nlohmann::json* list = listMember(in, "colorKeys", "an array of colour keys [time, r, g, b]", missing)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& k = (*list)[i];
            engine::GradientColorKey key;
            // The && chain stops at the first failure, so the elements are indexed once the key is
            // known to be an array of the right size. A key that fails partway may be half filled,
            // which is why it is skipped and not stored.
            if (!(k.is_array() && k.size() == 4 && unitOf(k[0], key.time) && unitOf(k[1], key.r) &&
                  unitOf(k[2], key.g) && unitOf(k[3], key.b))) {
                in.error("colorKeys", "expected a colour key [time, r, g, b] of 4 numbers from 0 to 1",
                         static_cast<long>(i));
                ok = false;
                continue;
            }
            colors.push_back(key);
        }
    } else if (!missing) {
        // Null with `missing` false means listMember has already reported a member that is not an
        // array.
        ok = false;
    }
    // Read even when the colour keys failed, so faults in both lists come out together. The call
    // overwrites `missing` with the answer for this list.
    if (const nlohmann::json* list = listMember(in, "alphaKeys", "an array of alpha keys [time, alpha]", missing)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& k = (*list)[i];
            engine::GradientAlphaKey key;
            if (!(k.is_array() && k.size() == 2 && unitOf(k[0], key.time) && unitOf(k[1], key.alpha))) {
                in.error("alphaKeys", "expected an alpha key [time, alpha] of 2 numbers from 0 to 1",
                         static_cast<long>(i));
                ok = false;
                continue;
            }
            alphas.push_back(key);
        }
    } else if (!missing) {
        ok = false;
    }
    if (!ok) return nullptr;
    return std::make_unique<engine::Gradient>(in.name(), std::move(colors), std::move(alphas));
}

// "sprites": ["Heart", "Coin"]: the names of the sprites packed in it.
std::unique_ptr<engine::Asset> readSpriteAtlas(AssetInput& in) {
    std::vector<std::string> names;
    // Names are checked for form and duplicates here, not for whether such a sprite exists. With
    // "sprites" left out the atlas has no names.
    if (!readNames(in, "sprites", "sprite", names)) return nullptr;
    return std::make_unique<engine::SpriteAtlas>(in.name(), names);
}

// "length": seconds (required, 0 or more).
std::unique_ptr<engine::Asset> readAudioClip(AssetInput& in) {
    const nlohmann::json* length = in.member("length");
    float seconds = 0;
    if (!length) {
        // The empty key places the error on the entry itself, since there is no member to point
        // at.
        in.error("", "an AudioClip needs \"length\": its length in seconds");
        return nullptr;
    }
    // floatOf must succeed before `seconds` means anything. A length of 0 passes.
    if (!floatOf(*length, seconds) || seconds < 0) {
        in.error("length", std::string("expected a length in seconds (a number, 0 or more), got ") + kindOf(*length));
        return nullptr;
    }
    return std::make_unique<engine::AudioClip>(in.name(), seconds);
}

// "layers": [{ "name", "states": [name or { "name", "length" }], "defaultState" }],
// "triggers": [names], "transitions": [{ "layer", "from", "to", "trigger", "duration" }].
std::unique_ptr<engine::Asset> readAnimatorController(AssetInput& in) {
    // Filled in place while reading. An early return of null destroys it together with whatever it
    // holds so far.
    auto c = std::make_unique<engine::AnimatorController>(in.name());
    bool ok = true;
    bool missing = false;
    // Reports each member of `o` whose key is not in `allowed` and clears the shared `ok`, but
    // lets the caller go on reading. A state { "name": "Run", "len": 2 } gives: unknown member
    // "len" (expected "name", "length").
    auto unknownMembers = [&](const char* key, const nlohmann::json& o, std::initializer_list<const char*> allowed,
                              std::size_t i, const std::string& what) {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char* a : allowed) known = known || it.key() == a;
            if (!known) {
                std::string list;
                // The separator is left out while `list` is still empty, so the text does not
                // begin with a comma.
                for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + "\"" + a + "\"";
                in.error(key, what + ": unknown member \"" + it.key() + "\" (expected " + list + ")", static_cast<long>(i));
                ok = false;
            }
        }
    };

    const nlohmann::json* layers = listMember(in, "layers", "an array of layers", missing);
    // Unlike "triggers" and "transitions", this member is required, so a left-out list is an error
    // here.
    if (missing) {
        in.error("", "an AnimatorController needs \"layers\": at least one layer of states");
        return nullptr;
    }
    if (!layers) return nullptr;
    if (layers->empty()) {
        in.error("layers", "expected at least one layer of states");
        return nullptr;
    }
    std::set<std::string> layerNames;
    for (std::size_t i = 0; i < layers->size(); ++i) {
        const nlohmann::json& l = (*layers)[i];
        const std::string at = "layer " + std::to_string(i);
        if (!l.is_object()) {
            in.error("layers", at + ": expected { \"name\", \"states\", \"defaultState\" }, got " + kindOf(l),
                     static_cast<long>(i));
            ok = false;
            continue;
        }
        unknownMembers("layers", l, {"name", "states", "defaultState"}, i, at);
        engine::AnimatorLayerInfo layer;
        if (auto n = l.find("name"); n != l.end()) {
            if (!n->is_string()) {
                in.error("layers", at + ": \"name\" expected a string, got " + kindOf(*n), static_cast<long>(i));
                ok = false;
            } else {
                layer.name = n->get<std::string>();
            }
        }
        // Layers may go unnamed, and an empty name counts as none, so the uniqueness rule covers
        // named layers alone. A transition can still reach an unnamed layer by its index.
        if (!layer.name.empty() && !layerNames.insert(layer.name).second) {
            in.error("layers", at + ": a second layer named \"" + layer.name + "\"", static_cast<long>(i));
            ok = false;
        }
        const auto states = l.find("states");
        if (states == l.end() || !states->is_array() || states->empty()) {
            in.error("layers", at + ": \"states\" expected a non-empty array of states (a name or { \"name\", \"length\" })",
                     static_cast<long>(i));
            ok = false;
            // Without states there is nothing for "defaultState" to refer to, so the rest of this
            // layer is skipped.
            continue;
        }
        for (std::size_t s = 0; s < states->size(); ++s) {
            const nlohmann::json& st = (*states)[s];
            const std::string sat = at + ", state " + std::to_string(s);
            // A plain string and an object both end up in this struct. A "length" that is left out
            // keeps the struct's own initial value.
            engine::AnimatorStateInfo info;
            if (st.is_string()) {
                info.name = st.get<std::string>();
            } else if (st.is_object()) {
                unknownMembers("layers", st, {"name", "length"}, i, sat);
                // A "name" of the wrong type is not reported here: it leaves info.name empty, and
                // the test below catches it along with states that are neither string nor object.
                if (auto n = st.find("name"); n != st.end() && n->is_string()) info.name = n->get<std::string>();
                if (auto len = st.find("length"); len != st.end()) {
                    // Written as !(length > 0) so that NaN is refused as well as 0 and negative
                    // numbers.
                    if (!floatOf(*len, info.length) || !(info.length > 0)) {
                        in.error("layers", sat + ": \"length\" expected seconds above 0", static_cast<long>(i));
                        ok = false;
                    }
                }
            }
            if (info.name.empty()) {
                in.error("layers", sat + ": expected a state name or { \"name\", \"length\" }", static_cast<long>(i));
                ok = false;
                continue;
            }
            // States are looked up by name later, so a name may occur once in a layer; other
            // layers may use it again.
            for (const auto& other : layer.states)
                if (other.name == info.name) {
                    in.error("layers", sat + ": a second state named \"" + info.name + "\"", static_cast<long>(i));
                    ok = false;
                }
            layer.states.push_back(info);
        }
        if (auto d = l.find("defaultState"); d != l.end()) {
            // The lambda runs at once and turns the name into a position. With states "Idle" and
            // "Run", "Run" gives 1; a value that is not a string, or a name not found, gives -1.
            // This must follow the loop that fills layer.states.
            const int idx = d->is_string() ? [&] {
                for (std::size_t s = 0; s < layer.states.size(); ++s)
                    if (layer.states[s].name == d->get<std::string>()) return static_cast<int>(s);
                return -1;
            }() : -1;
            if (idx < 0) {
                in.error("layers", at + ": \"defaultState\" expected the name of one of its states", static_cast<long>(i));
                ok = false;
            } else {
                layer.defaultState = idx;
            }
        }
        c->layers.push_back(std::move(layer));
    }
    // Read even when the layers failed, so that both parts are reported in one pass.
    if (!readNames(in, "triggers", "trigger", c->triggers)) ok = false;
    // Layers, states and triggers must be sound before any transition is read. A skipped layer or
    // state would shift the indexes of those after it, and the transitions would then be checked
    // against the wrong ones.
    if (!ok) return nullptr;

    const nlohmann::json* transitions = listMember(in, "transitions", "an array of transitions", missing);
    if (!missing && !transitions) return nullptr;
    // A left-out list is null here, and the test in the loop condition makes that zero
    // transitions.
    for (std::size_t i = 0; transitions && i < transitions->size(); ++i) {
        const nlohmann::json& t = (*transitions)[i];
        const std::string at = "transition " + std::to_string(i);
        if (!t.is_object()) {
            in.error("transitions", at + ": expected { \"layer\", \"from\", \"to\", \"trigger\", \"duration\" }, got " +
                                        kindOf(t), static_cast<long>(i));
            ok = false;
            continue;
        }
        unknownMembers("transitions", t, {"layer", "from", "to", "trigger", "duration"}, i, at);
        engine::AnimatorTransitionInfo tr;
        if (auto l = t.find("layer"); l != t.end()) {
            // Marks the layer as not found until a name or index matches. When "layer" is left out
            // this is not run, and the struct's initial value is used as an index below without a
            // further check, so it must be valid for a controller with a single layer.
            tr.layer = -1;
            if (l->is_string()) {
                for (std::size_t k = 0; k < c->layers.size(); ++k)
                    if (c->layers[k].name == l->get<std::string>()) tr.layer = static_cast<int>(k);
            } else if (l->is_number_integer()) {
                const auto v = l->get<long long>();
                // The range is tested on the wide value before it is narrowed: 4294967296 cast
                // straight to a 32-bit int would become 0 and pick the first layer.
                if (v >= 0 && v < static_cast<long long>(c->layers.size())) tr.layer = static_cast<int>(v);
            }
            if (tr.layer < 0) {
                in.error("transitions", at + ": \"layer\" expected the name or index of a layer", static_cast<long>(i));
                ok = false;
                continue;
            }
        }
        // The reference stays valid because c->layers no longer grows once transitions are being
        // read.
        const auto& layer = c->layers[static_cast<std::size_t>(tr.layer)];
        // Finds the state a member names within the transition's own layer and stores its index,
        // or -1 for any state. On failure it reports, clears `ok` and returns false. A left-out
        // member is accepted where `anyAllowed` is set, so "from" is optional and "to" is
        // required.
        auto stateOf = [&](const char* key, bool anyAllowed, int& out) {
            const auto v = t.find(key);
            if (v == t.end() && anyAllowed) {
                out = -1;
                return true;
            }
            if (v != t.end() && v->is_string()) {
                // Tested before the state names, so in "from" the word means any state even if the
                // layer has a state called that.
                if (anyAllowed && v->get<std::string>() == "any") {
                    out = -1;
                    return true;
                }
                for (std::size_t s = 0; s < layer.states.size(); ++s)
                    if (layer.states[s].name == v->get<std::string>()) {
                        out = static_cast<int>(s);
                        return true;
                    }
            }
            // The message shows a named layer in quotes and an unnamed one by its index, such as
            // layer "Base" or layer 0.
            const std::string layerName = layer.name.empty() ? std::to_string(tr.layer) : "\"" + layer.name + "\"";
            in.error("transitions", at + ": \"" + key + "\" expected the name of a state of layer " + layerName +
                                        (anyAllowed ? " or \"any\"" : ""), static_cast<long>(i));
            ok = false;
            return false;
        };
        // When "from" fails, "to" is not looked at, so a transition gives one error at this step.
        if (!stateOf("from", true, tr.from) || !stateOf("to", false, tr.to)) continue;
        const auto trig = t.find("trigger");
        // -1 stands for a trigger that is left out or not a string, so both meet the same test as
        // a failed lookup. The names were read into c->triggers above, which findTrigger needs.
        tr.trigger = trig != t.end() && trig->is_string() ? c->findTrigger(trig->get<std::string>()) : -1;
        if (tr.trigger < 0) {
            in.error("transitions", at + ": \"trigger\" expected the name of one of the controller's triggers",
                     static_cast<long>(i));
            ok = false;
            continue;
        }
        // Optional: when left out, the struct's initial duration stands. 0 is accepted.
        if (auto d = t.find("duration"); d != t.end()) {
            if (!floatOf(*d, tr.duration) || tr.duration < 0) {
                in.error("transitions", at + ": \"duration\" expected a normalised time, 0 or more", static_cast<long>(i));
                ok = false;
                continue;
            }
        }
        c->transitions.push_back(tr);
    }
    // Faults found in the transitions refuse the whole controller, not just the transitions
    // concerned.
    if (!ok) return nullptr;
    return c;
}

}  // namespace scene
