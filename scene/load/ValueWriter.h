#pragma once
// JSON forms of runtime values, written as the scene file writes them: rounded numbers (so what is
// written is byte-identical between runs and stable across compilers), variable values and field
// values. The loader asks it what a field holds; the script writer, the player's report and its
// trace write with it.
#include <nlohmann/json.hpp>

#include "fsm/Fields.h"
#include "fsm/Registry.h"
#include "fsm/Value.h"
#include "fsm/Variables.h"

namespace scene {

// What is written keeps the order of its members (scene::json, which documents are read into,
// sorts them).
using OrderedJson = nlohmann::ordered_json;

// Rounded to `digits` significant digits; -0 becomes 0.
double roundSignificant(double v, int digits = 6);
// A number for a report: rounded, and non-finite values as the strings "nan", "inf", "-inf".
OrderedJson number(double v);
OrderedJson vec(const engine::Vec2& v);
OrderedJson vec(const engine::Vec3& v);
// [x, y, z, w], signed so that the first of w, x, y, z whose magnitude exceeds 0.001 is positive
// (q and -q are the same rotation; a one-ulp change cannot flip the sign at a half turn).
OrderedJson quat(const engine::Quat& q);
// Euler angles in degrees in [0, 360), rounded; a value that rounds to 360 is 0.
OrderedJson euler(const engine::Vec3& degrees);
OrderedJson color(const engine::Color& c);

// A scene object as its path, or null when it is missing.
OrderedJson objectPath(const engine::SceneObject* o);
// An asset as its name, a component as { "object": path, "component": type }, null when missing.
OrderedJson assetValue(const engine::Object* o);

// How numbers are written: rounded for reports (stable across compilers), or exactly, so that
// reading them back gives the same value (the script writer).
enum class Numbers { Rounded, Exact };
// A boxed value as the scene file writes it.
OrderedJson valueJson(const fsm::Value& v, Numbers numbers = Numbers::Rounded);
// A machine variable's value (arrays as a list of their elements; enums as their integer).
OrderedJson variableValue(const fsm::Variable& v);

// A field's current value as the scene file writes it (holders naming a variable as {"var": name}).
OrderedJson fieldJson(const fsm::FieldRef& ref);

// Every described field of an object, in declaration order: { name: value }.
class FieldJsonWriter : public fsm::FieldVisitor {
public:
    void field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta& meta) override;
    using fsm::FieldVisitor::field;
    OrderedJson fields = OrderedJson::object();
};

// Dump with the player's settings (invalid UTF-8 replaced rather than thrown on).
std::string dump(const OrderedJson& j, int indent = 2);
// Indented like dump, but arrays and objects that hold only plain values and fit on a line are
// written on one line ([0.0, 12.0, -8.0]), so reports stay short and diffs stay readable.
std::string dumpReadable(const OrderedJson& j);

}  // namespace scene
