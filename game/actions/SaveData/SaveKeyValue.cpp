/*
 * Converts between a machine's typed values and save values in both directions, and checks the
 * fields that take part. On the way out savableKind gates the kind before the value is copied; on
 * the way back the wanted kind decides which stored type is accepted. A pair that does not fit
 * yields nullopt rather than a default, so a caller can tell a misfit from a stored zero.
 */
#include "game/actions/SaveData/SaveKeyValue.h"

namespace game {

bool savableKind(fsm::VarKind kind) {
    switch (kind) {
        case fsm::VarKind::Bool:
        case fsm::VarKind::Int:
        case fsm::VarKind::Enum:
        case fsm::VarKind::Float:
        case fsm::VarKind::String:
        case fsm::VarKind::Vector2:
        case fsm::VarKind::Vector3:
            return true;
        default:
            return false;
    }
}

std::optional<sdk::SaveValue> saveValueOf(const fsm::Value& value, fsm::VarKind kind) {
    if (!savableKind(kind) || !fsm::valueFitsKind(value, kind)) return std::nullopt;
    // std::visit instantiates the lambda for each alternative of the value, so if constexpr has to
    // discard the SaveValue construction for types a key can not hold. decay_t strips the const
    // reference, without which no comparison would match.
    return std::visit(
        [](const auto& x) -> std::optional<sdk::SaveValue> {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> ||
                          std::is_same_v<T, std::string> || std::is_same_v<T, fsm::Vec2> ||
                          std::is_same_v<T, fsm::Vec3>)
                return sdk::SaveValue(x);
            else return std::nullopt;
        },
        value);
}

std::optional<sdk::SaveValue> saveValueOf(const fsm::Variable& variable) {
    return saveValueOf(variable.value(), variable.kind());
}

std::optional<fsm::Value> variableValueOf(const sdk::SaveValue& value, fsm::VarKind kind) {
    const sdk::SaveType type = sdk::saveTypeOf(value);
    switch (kind) {
        case fsm::VarKind::Bool:
            if (type == sdk::SaveType::Bool) return fsm::Value(std::get<bool>(value));
            break;
        case fsm::VarKind::Int:
        case fsm::VarKind::Enum:
            if (type == sdk::SaveType::Int) return fsm::Value(std::get<std::int32_t>(value));
            break;
        case fsm::VarKind::Float:
            if (type == sdk::SaveType::Float) return fsm::Value(std::get<float>(value));
            // Conversion goes one way: a stored 3 reads as 3.0, while a stored float is refused
            // for an Int. Large ints may round, so 16777217 reads as 16777216.
            if (type == sdk::SaveType::Int) return fsm::Value(static_cast<float>(std::get<std::int32_t>(value)));
            break;
        case fsm::VarKind::String:
            if (type == sdk::SaveType::String) return fsm::Value(std::get<std::string>(value));
            break;
        case fsm::VarKind::Vector2:
            if (type == sdk::SaveType::Vector2) return fsm::Value(std::get<fsm::Vec2>(value));
            break;
        case fsm::VarKind::Vector3:
            if (type == sdk::SaveType::Vector3) return fsm::Value(std::get<fsm::Vec3>(value));
            break;
        default:
            break;
    }
    return std::nullopt;
}

std::string savableFieldCheck(const fsm::AnyVar& value, const char* field) {
    // A field without a kind passes with the empty text, as there is no type to judge.
    const std::optional<fsm::VarKind> k = value.kind();
    if (k && !savableKind(*k))
        return std::string(field) + ": a " + fsm::varKindName(*k) +
               " variable can not be saved (bool, int, enum, float, string, vector2 or vector3 only)";
    return {};
}

bool usableKey(const fsm::StringVar& key) { return !fsm::isEmpty(key); }

}  // namespace game
