/*
 * Blends colours over time from two separate lists of keys, one for colour and one for alpha.
 * setKeys sorts both, and evaluate relies on that order when it looks up the neighbouring keys in
 * each list and mixes them.
 */
#include "engine/Gradient.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The sort is stable, so keys with equal times keep the order they were given in, which allows a
// hard step between two colours.
template <class Key>
void sortByTime(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The two keys around `time` and the share of the way from the first to the second; both the
// same key outside the keys.
template <class Key>
void around(const std::vector<Key>& keys, float time, const Key*& k0, const Key*& k1, float& s) {
    s = 0;
    // Needs at least one key. NaN is caught here because it compares false with everything, and
    // the search below would then run off the end.
    if (std::isnan(time) || time <= keys.front().time) {
        k0 = k1 = &keys.front();
        return;
    }
    if (time >= keys.back().time) {
        k0 = k1 = &keys.back();
        return;
    }
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    k1 = &*it;
    k0 = &*(it - 1);
    s = (time - k0->time) / (k1->time - k0->time);  // k0.time <= time < k1.time
}

float mix(float a, float b, float s) { return a + (b - a) * s; }

}  // namespace

Gradient::Gradient(std::string name, std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys)
    : Asset(std::move(name)) {
    setKeys(std::move(colorKeys), std::move(alphaKeys));
}

void Gradient::setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    colorKeys_ = std::move(colorKeys);
    alphaKeys_ = std::move(alphaKeys);
    sortByTime(colorKeys_);
    sortByTime(alphaKeys_);
}

Color Gradient::evaluate(float time) const {
    // A list without keys leaves its part at 1, so an empty gradient is opaque white.
    Color out{1, 1, 1, 1};
    if (!colorKeys_.empty()) {
        const GradientColorKey *a = nullptr, *b = nullptr;
        float s = 0;
        around(colorKeys_, time, a, b, s);
        out.r = mix(a->r, b->r, s);
        out.g = mix(a->g, b->g, s);
        out.b = mix(a->b, b->b, s);
    }
    if (!alphaKeys_.empty()) {
        const GradientAlphaKey *a = nullptr, *b = nullptr;
        float s = 0;
        around(alphaKeys_, time, a, b, s);
        out.a = mix(a->alpha, b->alpha, s);
    }
    return out;
}

}  // namespace engine
