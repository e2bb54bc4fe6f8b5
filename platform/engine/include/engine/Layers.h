#pragma once
// Layers (32 named slots, "Default" at 0) and the engine's lists of active objects, by tag or all.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"

namespace engine {

class Layers : public WorldService {
public:
    static constexpr int kCount = 32;

    explicit Layers(World& world);

    // The name of a layer, or the empty text for an index outside 0..31 or a layer without a name.
    const std::string& layerToName(int layer) const;
    // The lowest index whose layer has that name, or -1.
    int nameToLayer(std::string_view name) const;
    // The mask of the layer of that name (one bit), or 0 when no layer has the name.
    std::int32_t getMask(std::string_view name) const;
    // Names a layer; ignored for an index outside 0..31. Layer 0 keeps its name "Default".
    void setLayerName(int layer, std::string name);

private:
    std::array<std::string, kCount> names_;
};

inline Layers& layers(World& world) { return world.service<Layers>(); }

// Whether an object counts in the engine's lists of active objects: live and active in the hierarchy.
inline bool isListedActive(const SceneObject* o) { return o && !o->destroyRequested() && o->activeInHierarchy(); }

// Every active object, in creation order, into `out` (cleared first; its capacity is reused).
void findActiveObjects(World& world, std::vector<SceneObject*>& out);
// Every active object bearing `tag`, in creation order, from the world's tag index (no scan).
void findActiveObjectsWithTag(World& world, const std::string& tag, std::vector<SceneObject*>& out);

}  // namespace engine
