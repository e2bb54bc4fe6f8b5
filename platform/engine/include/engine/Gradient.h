#pragma once
// A keyed colour ramp over 0..1: colour keys (time, red, green, blue) and alpha keys (time, alpha),
// each blended linearly between neighbouring keys and held at the end keys outside them. Scenes
// load it as the asset type "Gradient".
#include <string>
#include <vector>

#include "engine/Asset.h"
#include "engine/Math.h"

namespace engine {

struct GradientColorKey {
    float time = 0;
    float r = 1, g = 1, b = 1;
    friend bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
};

struct GradientAlphaKey {
    float time = 0;
    float alpha = 1;
    friend bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

class Gradient : public Asset {
public:
    explicit Gradient(std::string name, std::vector<GradientColorKey> colorKeys = {},
                      std::vector<GradientAlphaKey> alphaKeys = {});
    const char* assetType() const override { return "Gradient"; }

    // Keys sorted by time (a key at an existing time goes after it).
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    void setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

    // Without colour keys the colour is white, without alpha keys the alpha is 1. Before the first
    // key and after the last the end key holds; a NaN time reads as the first key.
    Color evaluate(float time) const;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace engine
