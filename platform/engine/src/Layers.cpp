/*
 * Maps layer numbers to names and bit masks, and collects active objects into a list the caller
 * can reuse.
 */
#include "engine/Layers.h"

namespace engine {

Layers::Layers(World& /*world*/) { names_[0] = "Default"; }

const std::string& Layers::layerToName(int layer) const {
    static const std::string empty;
    if (layer < 0 || layer >= kCount) return empty;
    return names_[static_cast<std::size_t>(layer)];
}

int Layers::nameToLayer(std::string_view name) const {
    // Unnamed layers hold empty names, so an empty search would otherwise match one of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::int32_t Layers::getMask(std::string_view name) const {
    const int layer = nameToLayer(name);
    // Layer 5 gives 32, and an unknown name gives an empty mask. The shift is unsigned so that bit
    // 31 does not overflow.
    return layer < 0 ? 0 : static_cast<std::int32_t>(std::uint32_t{1} << layer);
}

void Layers::setLayerName(int layer, std::string name) {
    // Layer 0 keeps the name "Default".
    if (layer <= 0 || layer >= kCount) return;
    names_[static_cast<std::size_t>(layer)] = std::move(name);
}

void findActiveObjects(World& world, std::vector<SceneObject*>& out) {
    out.clear();
    for (SceneObject* o : world.objects())
        if (isListedActive(o)) out.push_back(o);
}

void findActiveObjectsWithTag(World& world, const std::string& tag, std::vector<SceneObject*>& out) {
    out.clear();
    for (SceneObject* o : world.objectsWithTag(tag))
        if (isListedActive(o)) out.push_back(o);
}

}  // namespace engine
