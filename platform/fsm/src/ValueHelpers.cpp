/*
 * Turns text and loosely typed values into what a variable can hold, allowing a single conversion
 * between kinds, int to float, and refusing the rest.
 */
#include "fsm/ValueHelpers.h"

#include <charconv>
#include <cmath>

namespace fsm {

std::optional<float> numberFromText(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars takes no leading plus, so "+5" is cut to "5"; a lone "+" becomes empty and is
    // refused below.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    float out = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used: "1.5x" stops at the x and fails, while "inf" and "nan" parse
    // but are not finite.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(out)) return std::nullopt;
    return out;
}

bool valueConvertsToKind(const Value& v, VarKind kind) {
    if (valueFitsKind(v, kind)) return true;
    return kind == VarKind::Float && std::holds_alternative<std::int32_t>(v);
}

std::optional<Value> convertValue(const Value& v, VarKind kind) {
    if (valueFitsKind(v, kind)) return v;
    if (kind == VarKind::Float)
        if (auto i = std::get_if<std::int32_t>(&v)) return Value(static_cast<float>(*i));
    return std::nullopt;
}

bool writeValue(AnyVar& target, const Value& v) {
    const std::optional<VarKind> kind = target.kind();
    if (!kind) return false;
    if (valueFitsKind(v, *kind)) return target.setValue(v);  // no copy in between
    const std::optional<Value> converted = convertValue(v, *kind);
    return converted && target.setValue(*converted);
}

}  // namespace fsm
