#include "Binder.h"

#include "fsm/Event.h"
#include "fsm/EventTarget.h"

namespace fsm {

void Binder::error(std::string_view what) {
    errors_.push_back(m_.name() + "/" + s_.name() + "/" + a_.typeName() + "." + std::string(field_) + ": " +
                      std::string(what));
}

template <class H>
void Binder::holder(H& h, const FieldMeta& meta) {
    if (meta.mustNameVariable) h.makeNoneIfUnset();
    if (!h.usesVariable() || h.isNone()) return;
    Variable* v = m_.variables().find(h.variableNameId());
    if (!v) {
        error("no variable named '" + h.variableName() + "'");
        return;
    }
    if (!h.bind(*v))
        error("variable '" + h.variableName() + "' is " + varKindName(v->kind()) + ", not the kind this field takes");
}

template <class T, VarKind K>
void Binder::bindOne(Var<T, K>* h, const FieldMeta& meta) {
    holder(*h, meta);
}
void Binder::bindOne(EnumVar* h, const FieldMeta& meta) { holder(*h, meta); }
void Binder::bindOne(ArrayVar* h, const FieldMeta& meta) { holder(*h, meta); }
void Binder::bindOne(AnyVar* h, const FieldMeta& meta) {
    h->makeNoneIfUnset();
    holder(*h, meta);
}
void Binder::bindOne(EventRef* e, const FieldMeta&) {
    if (!e->event() && !e->name().empty()) e->bind(events(m_.world()).getOrCreate(e->name()));
}
void Binder::bindOne(OwnerTarget* t, const FieldMeta&) { holder(t->gameObject, {}); }
void Binder::bindOne(EventTargetSpec* t, const FieldMeta&) {
    holder(t->excludeSelf, {});
    holder(t->gameObject.gameObject, {});
    holder(t->fsmName, {});
    holder(t->sendToChildren, {});
    holder(t->fsmComponent, {});
}
template <class T>
void Binder::bindOne(std::vector<T>* list, const FieldMeta& meta) {
    for (T& item : *list) bindOne(&item, meta);
}

void Binder::field(std::string_view name, FieldRef ref, const FieldMeta& meta) {
    field_ = name;
    std::visit([&](auto r) { bindOne(r, meta); }, ref);
}

}  // namespace fsm
