#include "scene/load/PresentationAssets.h"
#include "scene/load/Members.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Gradient.h"
#include "engine/Sprites.h"

namespace scene {

namespace {

bool unitOf(const nlohmann::json& j, float& out) { return floatOf(j, out) && out >= 0 && out <= 1; }

const char* kindOf(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a bool";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

// A list member: nullptr (after an error) when it is there but not an array; `missing` when it is
// left out.
const nlohmann::json* listMember(AssetInput& in, const char* key, const char* expected, bool& missing) {
    const nlohmann::json* list = in.member(key);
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
    const nlohmann::json* list = listMember(in, key, (std::string("an array of ") + what + " names").c_str(), missing);
    if (missing) return true;
    if (!list) return false;
    bool ok = true;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& n = (*list)[i];
        if (!n.is_string() || n.get<std::string>().empty()) {
            in.error(key,
                     std::string("expected a ") + what + " name (a non-empty string), got " +
                         (n.is_string() ? "an empty string" : kindOf(n)),
                     static_cast<long>(i));
            ok = false;
        } else if (!seen.insert(n.get<std::string>()).second) {
            in.error(key, std::string("the ") + what + " \"" + n.get<std::string>() + "\" is listed twice",
                     static_cast<long>(i));
            ok = false;
        } else {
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
    if (const nlohmann::json* list = listMember(in, "colorKeys", "an array of colour keys [time, r, g, b]", missing)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const nlohmann::json& k = (*list)[i];
            engine::GradientColorKey key;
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
        ok = false;
    }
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
    if (!readNames(in, "sprites", "sprite", names)) return nullptr;
    return std::make_unique<engine::SpriteAtlas>(in.name(), names);
}

// "length": seconds (required, 0 or more).
std::unique_ptr<engine::Asset> readAudioClip(AssetInput& in) {
    const nlohmann::json* length = in.member("length");
    float seconds = 0;
    if (!length) {
        in.error("", "an AudioClip needs \"length\": its length in seconds");
        return nullptr;
    }
    if (!floatOf(*length, seconds) || seconds < 0) {
        in.error("length", std::string("expected a length in seconds (a number, 0 or more), got ") + kindOf(*length));
        return nullptr;
    }
    return std::make_unique<engine::AudioClip>(in.name(), seconds);
}

namespace {

// An entry of an animator controller's list member, for its errors: the member, the entry's index
// in it, and the words that name the entry ("layer 0, state 1").
struct ControllerEntry {
    AssetInput& in;
    const char* key;
    std::size_t index;
    std::string what;

    // Reports "<what>: <message>" at the entry; false, so a reader can return it.
    bool fail(const std::string& message) const {
        in.error(key, what + ": " + message, static_cast<long>(index));
        return false;
    }
};

// False after reporting each member of `o` that is not in `allowed`.
bool knownMembersOnly(const ControllerEntry& at, const nlohmann::json& o, const members::List& allowed) {
    bool ok = true;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        std::vector<std::string> quoted;
        for (const std::string& a : allowed) quoted.push_back("\"" + a + "\"");
        ok = at.fail("unknown member \"" + it.key() + "\" (expected " + joinNames(quoted) + ")");
    }
    return ok;
}

// A state, by name or { "name", "length" }, added to `layer` unless it has no name.
bool readState(const ControllerEntry& at, const nlohmann::json& st, engine::AnimatorLayerInfo& layer) {
    bool ok = true;
    engine::AnimatorStateInfo info;
    if (st.is_string()) {
        info.name = st.get<std::string>();
    } else if (st.is_object()) {
        ok = knownMembersOnly(at, st, members::kControllerState);
        if (auto n = st.find("name"); n != st.end() && n->is_string()) info.name = n->get<std::string>();
        if (auto len = st.find("length"); len != st.end() && (!floatOf(*len, info.length) || !(info.length > 0)))
            ok = at.fail("\"length\" expected seconds above 0");
    }
    if (info.name.empty()) return at.fail("expected a state name or { \"name\", \"length\" }");
    for (const auto& other : layer.states)
        if (other.name == info.name) ok = at.fail("a second state named \"" + info.name + "\"");
    layer.states.push_back(info);
    return ok;
}

// "defaultState": the name of one of the layer's states; left out, the first.
bool readDefaultState(const ControllerEntry& at, const nlohmann::json& l, engine::AnimatorLayerInfo& layer) {
    const auto d = l.find("defaultState");
    if (d == l.end()) return true;
    if (d->is_string()) {
        for (std::size_t s = 0; s < layer.states.size(); ++s)
            if (layer.states[s].name == d->get<std::string>()) {
                layer.defaultState = static_cast<int>(s);
                return true;
            }
    }
    return at.fail("\"defaultState\" expected the name of one of its states");
}

// One layer, added to `c` unless it is not an object or has no states.
bool readLayer(AssetInput& in, const nlohmann::json& l, std::size_t i, std::set<std::string>& layerNames,
               engine::AnimatorController& c) {
    const ControllerEntry at{in, "layers", i, "layer " + std::to_string(i)};
    if (!l.is_object())
        return at.fail(std::string("expected { \"name\", \"states\", \"defaultState\" }, got ") + kindOf(l));
    bool ok = knownMembersOnly(at, l, members::kControllerLayer);
    engine::AnimatorLayerInfo layer;
    if (auto n = l.find("name"); n != l.end()) {
        if (n->is_string()) layer.name = n->get<std::string>();
        else ok = at.fail(std::string("\"name\" expected a string, got ") + kindOf(*n));
    }
    if (!layer.name.empty() && !layerNames.insert(layer.name).second)
        ok = at.fail("a second layer named \"" + layer.name + "\"");
    const auto states = l.find("states");
    if (states == l.end() || !states->is_array() || states->empty())
        return at.fail("\"states\" expected a non-empty array of states (a name or { \"name\", \"length\" })");
    for (std::size_t s = 0; s < states->size(); ++s) {
        const ControllerEntry stateAt{in, "layers", i, at.what + ", state " + std::to_string(s)};
        if (!readState(stateAt, (*states)[s], layer)) ok = false;
    }
    if (!readDefaultState(at, l, layer)) ok = false;
    c.layers.push_back(std::move(layer));
    return ok;
}

// "layers" (required): nullptr after an error when it is missing, not an array or empty.
const nlohmann::json* layerList(AssetInput& in) {
    bool missing = false;
    const nlohmann::json* layers = listMember(in, "layers", "an array of layers", missing);
    if (missing) {
        in.error("", "an AnimatorController needs \"layers\": at least one layer of states");
        return nullptr;
    }
    if (layers && layers->empty()) {
        in.error("layers", "expected at least one layer of states");
        return nullptr;
    }
    return layers;
}

// Every layer is read and its faults reported, even after an earlier one fails.
bool readLayers(AssetInput& in, const nlohmann::json& layers, engine::AnimatorController& c) {
    bool ok = true;
    std::set<std::string> layerNames;
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (!readLayer(in, layers[i], i, layerNames, c)) ok = false;
    return ok;
}

// A transition's "layer": the name or index of a layer of `c`; -1 when it is neither.
int transitionLayer(const nlohmann::json& l, const engine::AnimatorController& c) {
    int layer = -1;
    if (l.is_string()) {
        for (std::size_t k = 0; k < c.layers.size(); ++k)
            if (c.layers[k].name == l.get<std::string>()) layer = static_cast<int>(k);
    } else if (l.is_number_integer()) {
        const auto v = l.get<long long>();
        if (v >= 0 && v < static_cast<long long>(c.layers.size())) layer = static_cast<int>(v);
    }
    return layer;
}

// A transition's "from" or "to": a state of its layer, or (where `anyAllowed`) "any" or left out,
// which is -1.
bool transitionState(const ControllerEntry& at, const nlohmann::json& t, const char* key, bool anyAllowed,
                     const engine::AnimatorLayerInfo& layer, int layerIndex, int& out) {
    const auto v = t.find(key);
    if (v == t.end() && anyAllowed) {
        out = -1;
        return true;
    }
    if (v != t.end() && v->is_string()) {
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
    const std::string layerName = layer.name.empty() ? std::to_string(layerIndex) : "\"" + layer.name + "\"";
    return at.fail(std::string("\"") + key + "\" expected the name of a state of layer " + layerName +
                   (anyAllowed ? " or \"any\"" : ""));
}

// One transition; its first fault after the unknown members ends it.
bool readTransition(AssetInput& in, const nlohmann::json& t, std::size_t i, const engine::AnimatorController& c,
                    engine::AnimatorTransitionInfo& tr) {
    const ControllerEntry at{in, "transitions", i, "transition " + std::to_string(i)};
    if (!t.is_object())
        return at.fail(std::string("expected { \"layer\", \"from\", \"to\", \"trigger\", \"duration\" }, got ") +
                       kindOf(t));
    const bool ok = knownMembersOnly(at, t, members::kControllerTransition);
    if (auto l = t.find("layer"); l != t.end()) {
        tr.layer = transitionLayer(*l, c);
        if (tr.layer < 0) return at.fail("\"layer\" expected the name or index of a layer");
    }
    const auto& layer = c.layers[static_cast<std::size_t>(tr.layer)];
    if (!transitionState(at, t, "from", true, layer, tr.layer, tr.from) ||
        !transitionState(at, t, "to", false, layer, tr.layer, tr.to))
        return false;
    const auto trig = t.find("trigger");
    tr.trigger = trig != t.end() && trig->is_string() ? c.findTrigger(trig->get<std::string>()) : -1;
    if (tr.trigger < 0) return at.fail("\"trigger\" expected the name of one of the controller's triggers");
    if (auto d = t.find("duration"); d != t.end() && (!floatOf(*d, tr.duration) || tr.duration < 0))
        return at.fail("\"duration\" expected a normalised time, 0 or more");
    return ok;
}

// "transitions" (optional): read only once the layers and triggers they name are sound.
bool readTransitions(AssetInput& in, engine::AnimatorController& c) {
    bool missing = false;
    const nlohmann::json* transitions = listMember(in, "transitions", "an array of transitions", missing);
    if (!transitions) return missing;
    bool ok = true;
    for (std::size_t i = 0; i < transitions->size(); ++i) {
        engine::AnimatorTransitionInfo tr;
        if (readTransition(in, (*transitions)[i], i, c, tr)) c.transitions.push_back(tr);
        else ok = false;
    }
    return ok;
}

}  // namespace

// "layers": [{ "name", "states": [name or { "name", "length" }], "defaultState" }],
// "triggers": [names], "transitions": [{ "layer", "from", "to", "trigger", "duration" }].
std::unique_ptr<engine::Asset> readAnimatorController(AssetInput& in) {
    const nlohmann::json* layers = layerList(in);
    if (!layers) return nullptr;
    auto c = std::make_unique<engine::AnimatorController>(in.name());
    bool ok = readLayers(in, *layers, *c);
    if (!readNames(in, "triggers", "trigger", c->triggers)) ok = false;
    if (!ok || !readTransitions(in, *c)) return nullptr;
    return c;
}

}  // namespace scene
