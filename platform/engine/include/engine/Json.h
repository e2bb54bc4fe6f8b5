#pragma once
// Fills a record from a JSON object: each field named by the record takes the value of the
// object's top-level member of that name. Members the record does not name are skipped, nested
// values included, without building them; a field whose member is missing keeps its value.
//
//   struct TimeData { std::string datetime; };
//   TimeData d;
//   std::string error;
//   engine::JsonField fields[] = {{"datetime", &d.datetime}};
//   if (!engine::readJsonObject(body, fields, &error)) ...
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

struct JsonField {
    std::string_view name;
    std::variant<std::string*, double*, std::int64_t*, bool*> target;
};

// False when the text is not one JSON object or a named member has another kind than its field
// (an integer field takes only whole numbers); `error` then says what and where, and no field is
// changed.
bool readJsonObject(std::string_view text, std::span<const JsonField> fields, std::string* error = nullptr);

}  // namespace engine
