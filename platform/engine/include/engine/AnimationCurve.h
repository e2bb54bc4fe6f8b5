#pragma once
// A keyframed float curve: keys with time, value and in/out tangents, cubic Hermite between
// neighbouring keys, held at the first and last key's value outside them. Scenes load it as the
// asset type "AnimationCurve" with keys written [time, value, inTangent, outTangent].
#include <string>
#include <vector>

#include "engine/Asset.h"

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key (value per unit of time)
    float outTangent = 0;  // slope leaving the key
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve : public Asset {
public:
    explicit AnimationCurve(std::string name, std::vector<Keyframe> keys = {});
    const char* assetType() const override { return "AnimationCurve"; }

    // Keys sorted by time (a key at an existing time goes after it).
    const std::vector<Keyframe>& keys() const { return keys_; }
    void setKeys(std::vector<Keyframe> keys);
    void addKey(const Keyframe& key);

    // No keys: 0. One key: its value. Outside the keys: the nearest end key's value.
    // An infinite tangent on either side of a segment holds the left key's value (a step).
    float evaluate(float time) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
