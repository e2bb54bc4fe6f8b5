/*
 * Runs two separate searches over one array, one for the largest and one for the smallest element.
 * Each search takes its kind from its own output variable, turns the elements into float keys with
 * keyOf and compares only those keys. The winning element and its index are then written to the
 * outputs, once on entering or again on each update.
 */
#include "game/actions/Array/ArrayGetMinMax.h"

#include <cmath>
#include <string>

#include "engine/Renderer.h"

namespace game {

// Shared by errorCheck and both searches. A kind added here also needs a case in keyOf, or its
// elements get no key and the search finds nothing.
const std::array<fsm::VarKind, 7> ArrayGetMinMax::supportedTypes = {
    fsm::VarKind::Float,   fsm::VarKind::Int,    fsm::VarKind::Rect,  fsm::VarKind::Vector2,
    fsm::VarKind::Vector3, fsm::VarKind::Object, fsm::VarKind::String};

void ArrayGetMinMax::describe(fsm::FieldVisitor& v) {
    v.field("array", &array, fsm::requiredVariable());
    v.field("maximumValue", &maximumValue, fsm::requiredVariable());
    v.field("maximumValueIndex", &maximumValueIndex, fsm::variableOnly());
    v.field("minimumValue", &minimumValue, fsm::variableOnly());
    v.field("minimumValueIndex", &minimumValueIndex, fsm::variableOnly());
    v.field("everyFrame", &everyFrame);
    v.field("indexOutOfRange", &indexOutOfRange, {.section = "Events"});
}

void ArrayGetMinMax::reset() {
    array = fsm::ArrayVar{};
    maximumValue = fsm::AnyVar{};
    maximumValueIndex = fsm::IntVar{};
    minimumValue = fsm::AnyVar{};
    minimumValueIndex = fsm::IntVar{};
    everyFrame = false;
    indexOutOfRange = fsm::EventRef{};
}

void ArrayGetMinMax::enter() {
    run();
    if (!everyFrame) finish();
}

// With everyFrame set, an array that stays empty sends the event again on each update.
void ArrayGetMinMax::update() { run(); }

void ArrayGetMinMax::run() {
    // An empty array has no element to report: nothing is written and the designer hears of it.
    if (array.length() == 0) {
        sendEvent(indexOutOfRange);
        return;
    }
    DoGetMinMax();
    DoFindMinimumValue();
}

std::string ArrayGetMinMax::errorCheck() {
    // A variable without a kind passes the check, and its search is later skipped.
    const auto unsupported = [](const fsm::AnyVar& v) {
        const std::optional<fsm::VarKind> k = fsm::kindOf(v);
        return k && !fsm::kindIn(*k, supportedTypes);
    };
    if (unsupported(maximumValue))
        return std::string("A ") + fsm::varKindName(*fsm::kindOf(maximumValue)) + " can not be processed as a maximum";
    if (unsupported(minimumValue))
        return std::string("A ") + fsm::varKindName(*fsm::kindOf(minimumValue)) + " can not be processed as a minimum";
    return {};
}

std::optional<float> ArrayGetMinMax::keyOf(const fsm::Value& v, fsm::VarKind kind) {
    // Must come before the switch, because std::get throws when the value holds another type.
    if (!fsm::valueConvertsToKind(v, kind)) return std::nullopt;
    std::optional<float> key;
    switch (kind) {
        case fsm::VarKind::Float:
        case fsm::VarKind::Int:
            key = fsm::numberFromValue(v);
            break;
        case fsm::VarKind::Vector2: {
            const fsm::Vec2 x = std::get<fsm::Vec2>(v);
            const float sqr = x.x * x.x + x.y * x.y;
            // Tiny vectors count as zero: (0.000001, 0) has a squared length of 1e-12 and so ties
            // with (0, 0), while (3, 4) gets 25.
            key = sqr < 1e-10f ? 0.0f : sqr;
            break;
        }
        case fsm::VarKind::Vector3: {
            const fsm::Vec3 x = std::get<fsm::Vec3>(v);
            const float sqr = x.x * x.x + x.y * x.y + x.z * x.z;
            key = sqr < 1e-10f ? 0.0f : sqr;
            break;
        }
        case fsm::VarKind::Rect: {
            const fsm::Rect& r = std::get<fsm::Rect>(v);
            // The product keeps its sign, so a width of -2 and a height of 3 give -6, which ranks
            // below an empty rect.
            key = r.width * r.height;
            break;
        }
        case fsm::VarKind::Object: {
            const engine::SceneObject* o = std::get<fsm::ObjectRef>(v).get();
            const engine::MeshRenderer* mr = o ? o->getComponent<engine::MeshRenderer>() : nullptr;
            // A null object or one without a mesh renderer still takes part, with key 0, and can
            // win the minimum.
            key = mr ? mr->bounds().volume() : 0.0f;
            break;
        }
        case fsm::VarKind::String:
            key = fsm::numberFromText(std::get<std::string>(v));
            break;
        default:
            return std::nullopt;
    }
    // Comparisons with NaN are false, so a NaN taken as the first key would never be beaten.
    if (key && std::isnan(*key)) return std::nullopt;
    return key;
}

// For keys 3, 7, 7 the largest is index 1 and the smallest index 0.
int ArrayGetMinMax::search(fsm::VarKind kind, bool largest) const {
    int index = -1;
    // This 0 is never compared, as the first key replaces it; keys -5 and -2 therefore give -2 as
    // the largest.
    float best = 0;
    const auto& elements = array.elements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const std::optional<float> key = keyOf(elements[i], kind);
        if (!key) continue;
        // The first element with a key starts; after it only a strictly better one wins.
        if (index < 0 || (largest ? *key > best : *key < best)) {
            index = static_cast<int>(i);
            best = *key;
        }
    }
    return index;
}

void ArrayGetMinMax::DoGetMinMax() {
    const std::optional<fsm::VarKind> kind = fsm::kindOf(maximumValue);
    if (!kind || !fsm::kindIn(*kind, supportedTypes)) return;
    const int index = search(*kind, true);
    // When no element has a key, both outputs keep their old values and no event is sent.
    if (index < 0) return;
    maximumValueIndex.setValue(index);
    // Stores the element itself, not its key: the vector (3, 4), not 25.
    fsm::writeValue(maximumValue, array.elements()[static_cast<std::size_t>(index)]);
}

void ArrayGetMinMax::DoFindMinimumValue() {
    const std::optional<fsm::VarKind> kind = fsm::kindOf(minimumValue);
    // Without a supported kind for minimumValue, minimumValueIndex is left as it was too.
    if (!kind || !fsm::kindIn(*kind, supportedTypes)) return;
    const int index = search(*kind, false);
    if (index < 0) return;
    minimumValueIndex.setValue(index);
    fsm::writeValue(minimumValue, array.elements()[static_cast<std::size_t>(index)]);
}

}  // namespace game
