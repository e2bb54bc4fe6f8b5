/*
 * Writes values as JSON and JSON as text. valueJson handles a plain value, variableValue adds
 * lists, and fieldJson writes an action's field, passing variables and other holders to the
 * holderJson overloads. Numbers normally go through number, which rounds them and gives NaN and
 * infinity a text form; Numbers::Exact goes round that for the kinds made of floats.
 * FieldJsonWriter collects fields by name, and dumpReadable lays the finished JSON out with short
 * lists and objects on one line.
 */
#include "scene/load/ValueWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace scene {

double roundSignificant(double v, int digits) {
    // Catches both zeros, since -0.0 equals 0.0, and returns plain 0, so "-0.0" is not written.
    // NaN and infinity pass through unchanged.
    if (!std::isfinite(v) || v == 0.0) return v == 0.0 ? 0.0 : v;
    char buf[40];
    // Rounds by printing and parsing again: 0.1f is 0.10000000149011612 as a double, and with 6
    // digits it becomes "0.1" and then 0.1. Both calls follow the same C locale, so a decimal
    // comma would be read back correctly.
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    const double r = std::strtod(buf, nullptr);
    return r == 0.0 ? 0.0 : r;
}

OrderedJson number(double v) {
    // JSON has no such numbers and the library would write null, losing which one it was, so they
    // are written as texts.
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return roundSignificant(v);
}

OrderedJson vec(const engine::Vec2& v) { return OrderedJson::array({number(v.x), number(v.y)}); }
OrderedJson vec(const engine::Vec3& v) { return OrderedJson::array({number(v.x), number(v.y), number(v.z)}); }

OrderedJson quat(const engine::Quat& qIn) {
    // q and -q are one rotation. The sign is set by the first of w, x, y, z that is clearly away
    // from 0, so that it flips only where that component's magnitude crosses kClearlyNonZero, far
    // from where rotations sit; "w >= 0" flipped every component at a half turn (w = 0) on one ulp.
    constexpr float kClearlyNonZero = 0.001f;
    engine::Quat q = qIn;
    // The braces copy the four components, so changing q inside does not disturb the loop. With w
    // = 0 and x = -1, w is passed over, x is negative and q is negated, giving x = 1. If none is
    // clearly away from 0, q stays as it is.
    for (const float c : {q.w, q.x, q.y, q.z}) {
        if (std::fabs(c) <= kClearlyNonZero) continue;
        if (c < 0) q = -q;
        break;
    }
    // w goes last, the order readFloats expects. A zero that became -0 by the negation is written
    // as 0 by number.
    return OrderedJson::array({number(q.x), number(q.y), number(q.z), number(q.w)});
}

OrderedJson euler(const engine::Vec3& d) {
    OrderedJson out = OrderedJson::array();
    for (int i = 0; i < 3; ++i) {
        double r = roundSignificant(d[i]);
        // Tested after rounding, because rounding can reach the full turn: with 6 digits 359.99999
        // becomes 360, which is the same angle as 0.
        if (r >= 360.0 || r <= -360.0) r = 0.0;
        out.push_back(number(r));
    }
    return out;
}

OrderedJson color(const engine::Color& c) {
    return OrderedJson::array({number(c.r), number(c.g), number(c.b), number(c.a)});
}

OrderedJson objectPath(const engine::SceneObject* o) { return o ? OrderedJson(o->path()) : OrderedJson(nullptr); }

OrderedJson assetValue(const engine::Object* o) {
    if (!o) return nullptr;
    // A component is given by its object's path and its type, the form readAssetValue accepts.
    // Scene objects go by path, and anything else by name.
    if (auto* c = dynamic_cast<const engine::Component*>(o))
        return OrderedJson{{"object", c->gameObject().path()}, {"component", c->typeName()}};
    if (auto* so = dynamic_cast<const engine::SceneObject*>(o)) return so->path();
    return o->name();
}

OrderedJson valueJson(const fsm::Value& v, Numbers numbers) {
    // Only the kinds made of floats are handled here; the others have nothing to round and go on
    // to the visit below.
    if (numbers == Numbers::Exact) {
        // Floats as they are (a float read back from its double is the same float).
        auto f = [](float x) { return OrderedJson(static_cast<double>(x)); };
        if (const auto* x = std::get_if<float>(&v)) return f(*x);
        if (const auto* x = std::get_if<engine::Vec2>(&v)) return OrderedJson::array({f(x->x), f(x->y)});
        if (const auto* x = std::get_if<engine::Vec3>(&v)) return OrderedJson::array({f(x->x), f(x->y), f(x->z)});
        if (const auto* x = std::get_if<engine::Color>(&v))
            return OrderedJson::array({f(x->r), f(x->g), f(x->b), f(x->a)});
        if (const auto* x = std::get_if<engine::Rect>(&v))
            return OrderedJson::array({f(x->x), f(x->y), f(x->width), f(x->height)});
        // The sign is kept too, unlike in quat, so the four numbers read back exactly.
        if (const auto* x = std::get_if<engine::Quat>(&v))
            return OrderedJson::array({f(x->x), f(x->y), f(x->z), f(x->w)});
    }
    return std::visit(
        [](const auto& x) -> OrderedJson {
            using T = std::decay_t<decltype(x)>;
            // The kinds are told apart at compile time. The last branch takes what is left, so a
            // new kind of value lands there and needs a get() that gives an object.
            if constexpr (std::is_same_v<T, float>) return number(x);
            else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, bool> ||
                               std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, engine::Vec2> || std::is_same_v<T, engine::Vec3>) return vec(x);
            else if constexpr (std::is_same_v<T, engine::Color>) return color(x);
            else if constexpr (std::is_same_v<T, engine::Rect>)
                return OrderedJson::array({number(x.x), number(x.y), number(x.width), number(x.height)});
            else if constexpr (std::is_same_v<T, engine::Quat>) return quat(x);
            else if constexpr (std::is_same_v<T, fsm::ObjectRef>) return objectPath(x.get());
            else return assetValue(x.get());
        },
        v);
}

OrderedJson variableValue(const fsm::Variable& v) {
    // An array keeps its values in elements(), so value() is not asked.
    if (v.kind() == fsm::VarKind::Array) {
        OrderedJson list = OrderedJson::array();
        for (const fsm::Value& e : v.elements()) list.push_back(valueJson(e));
        return list;
    }
    return valueJson(v.value());
}

namespace {
const char* targetKindName(fsm::EventTargetKind k) {
    const char* name = fsm::kEventTargetKindInfo.memberName(static_cast<std::int32_t>(k));
    // A number with no member name is written as "Self".
    return name ? name : "Self";
}

OrderedJson varRef(const fsm::HolderBase& h) { return OrderedJson{{"var", h.variableName()}}; }

// One overload per holder kind of fsm::FieldRef: a kind without one does not compile.
template <class T, fsm::VarKind K>
OrderedJson holderJson(const fsm::Var<T, K>& h) {
    // The variable comes first here and in the overloads below: a holder bound to one is written
    // by the variable's name, and its own value is not written.
    if (h.usesVariable()) return varRef(h);
    return valueJson(fsm::Value(h.value()));
}
// Plain texts of a list field (a dropdown's options).
OrderedJson holderJson(const std::string& text) { return text; }
OrderedJson holderJson(const fsm::EnumVar& h) {
    if (h.usesVariable()) return varRef(h);
    // The member name is used when the enum is known and has one for this number; otherwise the
    // integer is written.
    if (h.enumType)
        if (const char* m = h.enumType->memberName(h.value())) return m;
    return h.value();
}
OrderedJson holderJson(const fsm::ArrayVar& h) {
    if (h.usesVariable()) return varRef(h);
    OrderedJson list = OrderedJson::array();
    for (const fsm::Value& e : h.elements()) list.push_back(valueJson(e));
    return list;
}
OrderedJson holderJson(const fsm::AnyVar& h) { return h.usesVariable() ? varRef(h) : OrderedJson(nullptr); }
OrderedJson holderJson(const fsm::EventRef& e) {
    if (e.empty()) return nullptr;
    // A bound event gives its own name; the name stored in the reference is used only when none is
    // bound.
    return e.event() ? e.event()->name() : e.name();
}
OrderedJson holderJson(const fsm::OwnerTarget& t) {
    // With the owner as target, gameObject is not used and is left out.
    if (t.option == fsm::OwnerTarget::UseOwner) return "owner";
    return OrderedJson{{"object", holderJson(t.gameObject)}};
}
OrderedJson holderJson(const fsm::EventTargetSpec& s) {
    return OrderedJson{{"target", targetKindName(s.target)},
                       {"excludeSelf", holderJson(s.excludeSelf)},
                       {"gameObject", holderJson(s.gameObject)},
                       {"fsmName", holderJson(s.fsmName)},
                       {"sendToChildren", holderJson(s.sendToChildren)},
                       {"fsmComponent", holderJson(s.fsmComponent)}};
}
}  // namespace

OrderedJson fieldJson(const fsm::FieldRef& ref) {
    return std::visit(
        [](const auto& r) -> OrderedJson {
            using T = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<T, fsm::EnumField>) {
                // The field is reached through the reference's own get, called on its target; a
                // number without a member name is written as it is.
                const std::int32_t v = r.get(r.target);
                if (const char* m = r.info->memberName(v)) return m;
                return v;
            } else if constexpr (std::is_same_v<T, fsm::ObjectRefField>) {
                const engine::Object* o = r.get(r.target);
                if (!o) return nullptr;
                // Only the object's path is written, without the type that assetValue adds.
                if (auto* c = dynamic_cast<const engine::Component*>(o)) return c->gameObject().path();
                return o->name();
            } else if constexpr (std::is_same_v<T, engine::Ref<engine::SceneObject>*>) {
                return objectPath(r->get());
            } else if constexpr (std::is_same_v<T, bool*> || std::is_same_v<T, std::int32_t*> ||
                                 std::is_same_v<T, std::string*>) {
                return *r;
            } else if constexpr (std::is_same_v<T, float*>) {
                return number(*r);
            } else if constexpr (std::is_same_v<T, engine::Vec2*> || std::is_same_v<T, engine::Vec3*>) {
                return vec(*r);
            } else if constexpr (std::is_same_v<T, engine::Color*>) {
                return color(*r);
            } else if constexpr (requires {
                                     r->begin();
                                     r->size();
                                 }) {
                // Whatever has begin and size is taken as a list, and each item goes to its
                // holderJson overload. The test must stay below the one for std::string*, since a
                // string has both as well.
                OrderedJson list = OrderedJson::array();
                for (const auto& item : *r) list.push_back(holderJson(item));
                return list;
            } else {
                return holderJson(*r);
            }
        },
        ref);
}

void FieldJsonWriter::field(std::string_view name, fsm::FieldRef ref, const fsm::FieldMeta&) {
    // A name met twice keeps the later value.
    fields[std::string(name)] = fieldJson(ref);
}

std::string dump(const OrderedJson& j, int indent) {
    // Characters outside ASCII are kept as they are. Bytes that are not valid UTF-8 are replaced
    // instead of making the library throw. An indent of -1 gives one line.
    return j.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

namespace {
bool flat(const OrderedJson& j) {
    for (const OrderedJson& e : j)
        if (e.is_structured()) return false;
    return true;
}

void write(const OrderedJson& j, int depth, std::string& out) {
    // Two spaces per level: pad is for the children, one level deeper, and closePad for the
    // closing bracket.
    const std::string pad(static_cast<std::size_t>(depth + 1) * 2, ' ');
    const std::string closePad(static_cast<std::size_t>(depth) * 2, ' ');
    if (!j.is_structured()) {
        out += dump(j, -1);
        return;
    }
    // Has to come before the flat case, which would write an empty object as "{  }".
    if (j.empty()) {
        out += j.is_array() ? "[]" : "{}";
        return;
    }
    if (flat(j)) {
        std::string line = j.is_array() ? "[" : "{ ";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) line += ", ";
            first = false;
            // The key is wrapped as a JSON text so that it comes out quoted and escaped.
            if (j.is_object()) line += dump(OrderedJson(it.key()), -1) + ": ";
            line += dump(it.value(), -1);
        }
        line += j.is_array() ? "]" : " }";
        // The limit counts bytes and the children's indent, but not a key written before this
        // value. At depth 1 pad is 4, so a line of up to 106 fits; a longer one is written one
        // entry per line below.
        if (line.size() + pad.size() <= 110) {
            out += line;
            return;
        }
    }
    out += j.is_array() ? "[\n" : "{\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (j.is_object()) out += dump(OrderedJson(it.key()), -1) + ": ";
        // The indent and key are already in out, so the nested call starts at its opening bracket
        // and indents only what follows.
        write(it.value(), depth + 1, out);
    }
    out += "\n" + closePad + (j.is_array() ? "]" : "}");
}
}  // namespace

std::string dumpReadable(const OrderedJson& j) {
    std::string out;
    // The text ends with the last bracket or value, without a line break.
    write(j, 0, out);
    return out;
}

}  // namespace scene
