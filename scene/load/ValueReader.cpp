/*
 * Turns one JSON value into an fsm::Value of a wanted kind. readValue chooses the reader by kind;
 * a reader either fills out and returns true, or returns false once the problem is reported at the
 * cursor, with what naming the value in the message. Object paths and components are looked up
 * through ctx.resolver and asset names through resolveAsset. readArray reads its elements with
 * readValue, and readEnum can also be called by itself. On false, out is not to be used.
 */
#include "scene/load/ValueReader.h"

#include "scene/load/AssetReader.h"
#include "scene/load/Members.h"

namespace scene {

const char* expectation(fsm::VarKind k) {
    // There is no default case, so a compiler can warn when a new kind has no text here. The
    // return after the switch covers a number that is no kind.
    switch (k) {
        case fsm::VarKind::Float:
            return "a number";
        case fsm::VarKind::Int:
            return "an integer";
        case fsm::VarKind::Bool:
            return "true or false";
        case fsm::VarKind::String:
            return "a string";
        case fsm::VarKind::Vector2:
            return "[x, y]";
        case fsm::VarKind::Vector3:
            return "[x, y, z]";
        case fsm::VarKind::Color:
            return "[r, g, b, a]";
        case fsm::VarKind::Rect:
            return "[x, y, width, height]";
        case fsm::VarKind::Quaternion:
            return "[x, y, z, w]";
        case fsm::VarKind::Object:
            return "an object path or null";
        case fsm::VarKind::Asset:
            return "an asset name, { \"object\": path, \"component\": type } or null";
        case fsm::VarKind::Enum:
            return "a member name or an integer";
        case fsm::VarKind::Array:
            return "a list";
    }
    return "a value";
}

std::vector<std::string> varKindNames() {
    std::vector<std::string> out;
    out.reserve(fsm::kVarKindCount);
    // Relies on the kinds being numbered from 0 to kVarKindCount - 1 without gaps.
    for (int i = 0; i < fsm::kVarKindCount; ++i) out.push_back(fsm::varKindName(static_cast<fsm::VarKind>(i)));
    return out;
}

namespace {

std::vector<std::string> memberNames(const fsm::EnumInfo& e) {
    std::vector<std::string> out;
    for (const auto& [n, v] : e.members) out.emplace_back(n);
    return out;
}

// Returns false so that a reader can report and fail in a single return statement.
bool bad(LoadContext& ctx, const Cursor& c, fsm::VarKind kind, const std::string& what) {
    ctx.diag.error(c, what + ": expected " + expectation(kind) + ", got " + jsonKind(*c));
    return false;
}

bool readFloat(LoadContext& ctx, const Cursor& c, fsm::Value& out, const std::string& what) {
    float f;
    if (floatOf(*c, f)) {
        out = f;
        return true;
    }
    // floatOf can fail for two reasons, told apart here: a text is not a number at all, while 1e39
    // is one but exceeds the largest float, about 3.4e38.
    if (!c->is_number()) return bad(ctx, c, fsm::VarKind::Float, what);
    ctx.diag.error(c, what + ": the number is out of the range of a float");
    return false;
}

bool readInt(LoadContext& ctx, const Cursor& c, fsm::Value& out, const std::string& what) {
    std::int32_t i;
    if (int32Of(*c, i)) {
        out = i;
        return true;
    }
    // 2.5 or a text gets the general message; 3000000000 is an integer but above 2147483647, so it
    // gets the range message.
    if (!c->is_number_integer() && !c->is_number_unsigned()) return bad(ctx, c, fsm::VarKind::Int, what);
    ctx.diag.error(c, what + ": the integer is out of the range of a 32-bit int");
    return false;
}

// The kinds written as a list of numbers.
bool readFloats(const json& j, fsm::VarKind kind, fsm::Value& out) {
    // The last default is the alpha of a colour written without one; the other kinds overwrite
    // every entry they use.
    float v[4] = {0, 0, 0, 1};
    switch (kind) {
        case fsm::VarKind::Vector2:
            // Fails without a message, here and below; readValue reports it.
            if (!floatsOf(j, 2, v)) return false;
            out = fsm::Vec2(v[0], v[1]);
            return true;
        case fsm::VarKind::Vector3:
            if (!floatsOf(j, 3, v)) return false;
            out = fsm::Vec3(v[0], v[1], v[2]);
            return true;
        case fsm::VarKind::Color:  // alpha 1 when left out
            // Four numbers are tried first, then three: [1, 0, 0] passes the second try and v[3]
            // stays 1, giving opaque red.
            if (!floatsOf(j, 4, v) && !floatsOf(j, 3, v)) return false;
            out = fsm::Color{v[0], v[1], v[2], v[3]};
            return true;
        case fsm::VarKind::Rect:
            if (!floatsOf(j, 4, v)) return false;
            out = fsm::Rect{v[0], v[1], v[2], v[3]};
            return true;
        case fsm::VarKind::Quaternion:
            if (!floatsOf(j, 4, v)) return false;
            // The file has w last but the constructor takes it first: [0, 0, 0, 1] becomes Quat(1,
            // 0, 0, 0), no rotation.
            out = fsm::Quat(v[3], v[0], v[1], v[2]);
            return true;
        default:
            return false;
    }
}

bool readObjectValue(LoadContext& ctx, const Cursor& c, fsm::Value& out, const std::string& what) {
    // null is a valid value and gives an empty reference.
    if (c->is_null()) {
        out = fsm::ObjectRef();
        return true;
    }
    if (!c->is_string()) return bad(ctx, c, fsm::VarKind::Object, what);
    engine::SceneObject* o = nullptr;
    if (!ctx.resolver->object(c, c->get<std::string>(), o, what)) return false;
    out = fsm::ObjectRef(o);
    return true;
}

// { "object": path, "component": type } or { "object": path, "machine": name }.
bool readComponentValue(LoadContext& ctx, const Cursor& c, fsm::Value& out, const std::string& what) {
    Diagnostics& diag = ctx.diag;
    diag.checkKeys(c, members::kComponentValue, what);
    // The type starts as that of the state machine component, so { "object", "machine" } needs no
    // "component".
    std::string path, type = fsm::StatecraftFSM::kTypeName, machine;
    if (!diag.string(c["object"], path, what + ": \"object\"")) return false;
    const Cursor cc = c["component"];
    const Cursor mc = c["machine"];
    if (cc && !diag.string(cc, type, what + ": \"component\"")) return false;
    if (mc && !diag.string(mc, machine, what + ": \"machine\"")) return false;
    // An object alone does not say which of its components is meant.
    if (!cc && !mc) {
        diag.error(c, what + ": expected \"component\" (a component type) or \"machine\" (a machine name)");
        return false;
    }
    engine::Component* comp = nullptr;
    // A null pointer means no machine was named, which keeps an absent "machine" apart from one
    // given as an empty text.
    if (!ctx.resolver->component(c, path, type, mc ? &machine : nullptr, comp, what)) return false;
    out = fsm::AssetRef(comp);
    return true;
}

bool readAssetValue(LoadContext& ctx, const Cursor& c, fsm::Value& out, const std::string& what) {
    if (c->is_null()) {
        out = fsm::AssetRef();
        return true;
    }
    if (c->is_string()) {
        engine::Object* a = nullptr;
        if (!resolveAsset(ctx, c, c->get<std::string>(), a, what)) return false;
        out = fsm::AssetRef(a);
        return true;
    }
    // An object without "object" falls through to the general message, which shows the accepted
    // forms.
    if (c->is_object() && c->contains("object")) return readComponentValue(ctx, c, out, what);
    return bad(ctx, c, fsm::VarKind::Asset, what);
}

}  // namespace

bool readEnum(LoadContext& ctx, const Cursor& c, const fsm::EnumInfo* en, std::int32_t& out, const std::string& what) {
    Diagnostics& diag = ctx.diag;
    if (c->is_string()) {
        const std::string s = c->get<std::string>();
        // Without a known enum there is nothing to look a name up in, so only integers are
        // accepted, and any 32-bit one passes.
        if (!en) {
            diag.error(c, what + ": a member name needs a known enum; expected an integer");
            return false;
        }
        if (en->valueOf(s, out)) return true;
        diag.error(c, what + ": " + quote(s) + " is not a member of " + en->name + "; expected one of: " +
                          joinNames(memberNames(*en)) + didYouMean(fsm::nearestName(s, memberNames(*en))));
        return false;
    }
    if (int32Of(*c, out)) {
        // int32Of has already filled out, so only the check remains. With a known enum the number
        // must be one of its members: if those are 0 and 1, then 2 is refused.
        if (!en || en->memberName(out)) return true;
        diag.error(c, what + ": " + std::to_string(out) + " is not a value of " + en->name +
                          "; expected one of: " + joinNames(memberNames(*en)));
        return false;
    }
    diag.error(c, what + ": expected " +
                      (en ? std::string("a member of ") + en->name + " (" + joinNames(memberNames(*en)) + ")"
                          : std::string("an integer")) +
                      ", got " + jsonKind(*c));
    return false;
}

bool readValue(LoadContext& ctx, const Cursor& c, fsm::VarKind kind, const fsm::EnumInfo* en, fsm::Value& out,
               const std::string& what) {
    using K = fsm::VarKind;
    switch (kind) {
        case K::Float:
            return readFloat(ctx, c, out, what);
        case K::Int:
            return readInt(ctx, c, out, what);
        case K::Bool:
            if (!c->is_boolean()) return bad(ctx, c, kind, what);
            out = c->get<bool>();
            return true;
        case K::String:
            if (!c->is_string()) return bad(ctx, c, kind, what);
            out = c->get<std::string>();
            // The text may serve as an event name, so it is noted as sent, as readWindow does for
            // its event, to keep machines that handle it from being warned about.
            ctx.events.sent(std::get<std::string>(out));
            return true;
        case K::Vector2:
        case K::Vector3:
        case K::Color:
        case K::Rect:
        case K::Quaternion:
            // readFloats is silent on failure; bad then reports and supplies the false.
            return readFloats(*c, kind, out) || bad(ctx, c, kind, what);
        case K::Object:
            return readObjectValue(ctx, c, out, what);
        case K::Asset:
            return readAssetValue(ctx, c, out, what);
        case K::Enum: {
            // A local is used because readEnum can write its result before refusing it.
            std::int32_t i;
            if (!readEnum(ctx, c, en, i, what)) return false;
            out = i;
            return true;
        }
        // A list is read by readArray, which also needs the element kind. Ending here means a list
        // cannot hold lists.
        case K::Array:
            return bad(ctx, c, kind, what);
    }
    return bad(ctx, c, kind, what);
}

bool readArray(LoadContext& ctx, const Cursor& c, fsm::VarKind element, std::vector<fsm::Value>& out,
               const std::string& what) {
    if (!c->is_array()) {
        ctx.diag.error(c, what + ": expected a list of " + fsm::varKindName(element) + " values, got " + jsonKind(*c));
        return false;
    }
    // Reading goes on after a bad element so that all of them are reported at once. out then holds
    // just the good ones, with shifted positions: [1, "a", 3] read as integers gives 1 and 3, and
    // false.
    bool ok = true;
    out.clear();
    for (std::size_t i = 0; i < c.size(); ++i) {
        fsm::Value v;
        // No enum is passed, so the elements of an enum list must be integers; member names are
        // refused.
        if (readValue(ctx, c.at(i), element, nullptr, v, what + " element " + std::to_string(i)))
            out.push_back(std::move(v));
        else ok = false;
    }
    return ok;
}

}  // namespace scene
