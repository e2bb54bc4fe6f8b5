#include "fsm/Registry.h"

#include <algorithm>
#include <stdexcept>

#include "fsm/StateMachine.h"

namespace fsm {

const Operation* TypeInfo::operation(std::string_view opName) const {
    for (const Operation& op : operations)
        if (op.name == opName) return &op;
    return nullptr;
}

void TypeRegistry::add(TypeInfo t) {
    // Registering a name twice is a programming error that would make scenes ambiguous.
    if (find(t.name)) throw std::logic_error("type registered twice: " + t.name);
    types_.push_back(std::move(t));
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (const TypeInfo& t : types_)
        if (t.name == name) return &t;
    return nullptr;
}

// Gives null for an unknown name and for a type that is not an action. The reset runs before the
// action is handed out, so callers need not do it.
std::unique_ptr<StateAction> TypeRegistry::createAction(std::string_view name) const {
    const TypeInfo* t = find(name);
    if (!t || t->kind != TypeKind::Action) return nullptr;
    auto a = t->createAction();
    a->reset();
    return a;
}

// Falls back to an ordinary allocation when the type has no placeAction, so the result need not
// lie in the arena. If it does, the arena must outlive it.
ActionPtr TypeRegistry::createActionIn(std::string_view name, std::pmr::memory_resource& arena) const {
    const TypeInfo* t = find(name);
    if (!t || t->kind != TypeKind::Action) return nullptr;
    ActionPtr a = t->placeAction ? t->placeAction(arena) : ActionPtr(t->createAction());
    a->reset();
    return a;
}

std::size_t TypeRegistry::actionBytes(std::string_view name) const {
    const TypeInfo* t = find(name);
    return t && t->kind == TypeKind::Action ? t->actionBytes : 0;
}

void reserveMachineArena(const TypeRegistry& registry, StateMachine& machine, std::span<const VarKind> kinds,
                         std::span<const std::string_view> actionTypes) {
    std::size_t actionBytes = 0;
    for (std::string_view type : actionTypes) actionBytes += registry.actionBytes(type);
    machine.reserveArena(kinds, actionBytes);
}

void TypeRegistry::eventSentByCode(std::string name) {
    if (!sentByCode(name)) sentByCode_.push_back(std::move(name));
}

bool TypeRegistry::sentByCode(std::string_view name) const {
    return std::find(sentByCode_.begin(), sentByCode_.end(), name) != sentByCode_.end();
}

std::string TypeRegistry::nearest(std::string_view name, TypeKind kind) const {
    std::vector<std::string> names;
    for (const TypeInfo& t : types_)
        if (t.kind == kind) names.push_back(t.name);
    return nearestName(name, names);
}

// Counts the insertions, deletions and replacements that turn a into b, ignoring case; "kitten" to
// "sitting" takes 3. Only two rows of the table are kept.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The casts matter because std::tolower is undefined for negative char values.
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
        }
        // The finished row is now prev, which is why the result is read from there, even when a is
        // empty.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::string nearestName(std::string_view name, const std::vector<std::string>& candidates) {
    std::string best;
    // One more than the distance allowed: a name of 8 characters tolerates 2 edits, one of 12
    // tolerates 4. With no candidate that close the result is empty, and on a tie the earlier
    // candidate stays.
    std::size_t bestD = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (const std::string& c : candidates) {
        const std::size_t d = editDistance(name, c);
        if (d < bestD) {
            bestD = d;
            best = c;
        }
    }
    return best;
}

}  // namespace fsm
