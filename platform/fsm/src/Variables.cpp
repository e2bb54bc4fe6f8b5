/*
 * Stores named, typed variables in chunks of records, with each record pointing to a separately
 * allocated slot for its value. Adding a variable places a record in the last chunk and its slot
 * in the memory resource behind values(), which is an own arena unless another source was set.
 * Chunks are linked and not moved, so pointers to variables stay valid as the set grows. Lookups
 * scan the list while it is small and use a name index once it passes kIndexFrom.
 */
#include "fsm/Variables.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "fsm/Holders.h"

namespace fsm {

namespace {

// What an enum or an array variable keeps in its slot: the value first, so that the slot is also
// the value's storage, then what only that kind needs.
struct EnumSlot {
    StorageType<VarKind::Enum> value{};
    // Not owned, and null until setEnumType is called.
    const EnumInfo* enumType = nullptr;
};
struct ArraySlot {
    StorageType<VarKind::Array> value{};
    std::vector<Value> elements;
};
// In a standard-layout struct the first member shares the struct's address. Variable::value and
// set depend on this when they treat the slot as the plain storage type.
static_assert(std::is_standard_layout_v<EnumSlot> && std::is_standard_layout_v<ArraySlot>,
              "the value sits at the start of the slot");

// Calls f with the type a variable of kind k keeps in its slot.
template <class F>
decltype(auto) withSlotType(VarKind k, F&& f) {
    // Code that creates, copies, destroys or measures slots has to go through here;
    // withStorageType alone would miss the enum type and the array elements.
    if (k == VarKind::Enum) return f(std::type_identity<EnumSlot>{});
    if (k == VarKind::Array) return f(std::type_identity<ArraySlot>{});
    return withStorageType(k, f);
}

}  // namespace

Value Variable::value() const {
    return withStorageType(kind_, [&](auto t) -> Value {
        using T = typename decltype(t)::type;
        return *static_cast<const T*>(slot_);
    });
}

bool Variable::set(const Value& v) {
    // A value of another type is refused and the variable stays as it was. The check also keeps
    // std::get below from throwing.
    if (v.index() != kStorageAlternative[static_cast<int>(kind_)]) return false;
    withStorageType(kind_, [&](auto t) {
        using T = typename decltype(t)::type;
        *static_cast<T*>(slot_) = std::get<T>(v);
    });
    return true;
}

const EnumInfo* Variable::enumType() const {
    return kind_ == VarKind::Enum ? static_cast<const EnumSlot*>(slot_)->enumType : nullptr;
}

void Variable::setEnumType(const EnumInfo* e) {
    // Does nothing for other kinds, whose slots have no room for this pointer.
    if (kind_ == VarKind::Enum) static_cast<EnumSlot*>(slot_)->enumType = e;
}

std::vector<Value>& Variable::elements() {
    if (kind_ == VarKind::Array) return static_cast<ArraySlot*>(slot_)->elements;
    // For a variable that is not an array the caller gets a scratch vector, one per thread. It is
    // emptied on each call, so whatever was written to it is lost.
    thread_local std::vector<Value> nobody;
    nobody.clear();
    return nobody;
}

const std::vector<Value>& Variable::elements() const {
    static const std::vector<Value> none;
    return kind_ == VarKind::Array ? static_cast<const ArraySlot*>(slot_)->elements : none;
}

// ---- VariableList ----

Variable* VariableList::iterator::operator*() const { return const_cast<Variable*>(chunk_->records() + index_); }

namespace {
// The chunk holding the next record from `c` on: chunks made ahead by reserve may still be empty.
template <class Chunk>
const Chunk* nonEmpty(const Chunk* c) {
    while (c && c->used == 0) c = c->next;
    return c;
}
}  // namespace

VariableList::iterator& VariableList::iterator::operator++() {
    // At the end of a chunk, moves on to the next one that holds records; after the last one the
    // chunk pointer becomes null.
    if (++index_ == chunk_->used) {
        chunk_ = nonEmpty(chunk_->next);
        index_ = 0;
    }
    return *this;
}

VariableList::iterator VariableList::begin() const { return {nonEmpty<Chunk>(first_), 0}; }

Variable* VariableList::operator[](std::size_t i) const {
    // Skips whole chunks by their counts: with 4 and 8 records, index 5 becomes index 1 of the
    // second chunk. An index past the end gives null.
    for (Chunk* c = first_; c; c = c->next) {
        if (i < c->used) return c->records() + i;
        i -= c->used;
    }
    return nullptr;
}

// ---- VariableSet ----

VariableSet::~VariableSet() {
    // The slot is destroyed before its record, because the record holds the kind and the pointer
    // needed to do it.
    for (VariableList::Chunk* c = list_.first_; c;) {
        for (std::uint32_t i = 0; i < c->used; ++i) {
            Variable& v = c->records()[i];
            withSlotType(v.kind_, [&](auto t) {
                using T = typename decltype(t)::type;
                static_cast<T*>(v.slot_)->~T();
            });
            v.~Variable();
        }
        VariableList::Chunk* next = c->next;
        // Read, like next, before the chunk is destroyed. A chunk placed among the values belongs
        // to that memory resource and must not be deleted here.
        const bool own = !c->inValues;
        c->~Chunk();
        if (own) ::operator delete(c);
        c = next;
    }
}

// Adds up the slots in order, rounding each start up to its alignment. A 1-byte value followed by
// a 4-byte one aligned to 4 ends at 1, then at 4 + 4 = 8. Counting starts at offset 0, which suits
// a block that begins on an 8-byte boundary.
std::size_t VariableSet::valueBytes(std::span<const VarKind> kinds) {
    std::size_t end = 0;
    for (VarKind k : kinds)
        end = withSlotType(k, [&](auto t) {
            using T = typename decltype(t)::type;
            static_assert(alignof(T) <= 8);
            return (end + alignof(T) - 1) / alignof(T) * alignof(T) + sizeof(T);
        });
    return end;
}

// The same sum for the variables present. It covers the slots alone, not the records or the heap
// memory that strings and array elements hold.
std::size_t VariableSet::valueBytes() const {
    std::size_t end = 0;
    for (const Variable* v : list_)
        end = withSlotType(v->kind(), [&](auto t) {
            using T = typename decltype(t)::type;
            return (end + alignof(T) - 1) / alignof(T) * alignof(T) + sizeof(T);
        });
    return end;
}

Variable* VariableSet::add(std::string name, VarKind kind) {
    // Names are unique within a set: a duplicate adds nothing and returns null, whatever its kind.
    if (find(name)) return nullptr;
    VariableList::Chunk* last = list_.last_;
    if (!last || last->used == last->capacity) {
        addChunk(last ? std::size_t{last->capacity} * 2 : kFirstBlock);
        last = list_.last_;
    }
    Variable& v = *new (last->records() + last->used) Variable();
    v.name_ = internName(name);
    v.kind_ = kind;
    v.slot_ = withSlotType(kind, [&](auto t) -> void* {
        using T = typename decltype(t)::type;
        return new (values().allocate(sizeof(T), alignof(T))) T();
    });
    // T() need not equal the kind's zero, so it is written explicitly. zeroValue has no array
    // form, so arrays stay as constructed.
    if (kind != VarKind::Array) v.set(zeroValue(kind));
    // Both counts go up before the index is built, so that the loop over the list includes the new
    // variable.
    ++last->used;
    ++list_.count_;
    if (byName_) {
        byName_->emplace(v.name(), &v);
    } else if (list_.count_ > kIndexFrom) {
        byName_ = std::make_unique<std::unordered_map<std::string_view, Variable*>>();
        byName_->reserve(list_.count_ * 2);
        for (Variable* each : list_) byName_->emplace(each->name(), each);
    }
    return &v;
}

// Meant for an empty destination: the count is taken from the new chunk alone. All records go into
// one chunk of the exact size, placed in the same memory as the values.
void VariableSet::copyFrom(const VariableSet& from) {
    if (from.list_.empty()) return;
    addChunk(from.list_.size(), true);
    VariableList::Chunk* last = list_.last_;
    for (const Variable* src : from.list_) {
        Variable& v = *new (last->records() + last->used) Variable();
        v.name_ = src->name_;
        v.kind_ = src->kind_;
        v.elementKind = src->elementKind;
        v.slot_ = withSlotType(v.kind_, [&](auto t) -> void* {
            using T = typename decltype(t)::type;
            // Copies the whole slot, so an enum's type and an array's elements come along with the
            // value.
            return new (values().allocate(sizeof(T), alignof(T))) T(*static_cast<const T*>(src->slot_));
        });
        ++last->used;
    }
    list_.count_ = last->used;
    if (list_.count_ > kIndexFrom) {
        byName_ = std::make_unique<std::unordered_map<std::string_view, Variable*>>();
        byName_->reserve(list_.count_ * 2);
        for (Variable* each : list_) byName_->emplace(each->name(), each);
    }
}

void VariableSet::reserve(std::size_t count, std::size_t valueBytes) {
    // Value space is set aside only in the set's own arena; a source supplied from elsewhere is
    // left alone.
    if (!valueSource_ || own_) {
        values();
        own_->reserve(valueBytes ? valueBytes : count * kTypicalValueBytes);
    }
    const VariableList::Chunk* last = list_.last_;
    // A new chunk is added only if the last one lacks room. With 2 places left, reserving 3 adds a
    // chunk of 3, and the 2 stay unused since add fills the last chunk.
    if (!last || count > last->capacity - last->used) addChunk(count);
}

std::size_t VariableSet::recordBytes(std::size_t count) {
    return sizeof(VariableList::Chunk) + count * sizeof(Variable);
}

void VariableSet::addChunk(std::size_t capacity, bool withValues) {
    // Header and records share one allocation. inValues remembers where it came from, so that the
    // destructor knows whether to free it.
    void* at = withValues ? values().allocate(recordBytes(capacity), alignof(VariableList::Chunk))
                          : ::operator new(recordBytes(capacity));
    auto* c = new (at) VariableList::Chunk();
    c->capacity = static_cast<std::uint32_t>(capacity) & 0x7fffffffu;
    c->inValues = withValues ? 1 : 0;
    if (list_.last_) list_.last_->next = c;
    else list_.first_ = c;
    list_.last_ = c;
}

std::pmr::memory_resource& VariableSet::values() {
    // The arena is made on first use, so a set without variables costs none.
    if (!valueSource_) {
        own_ = std::make_unique<Arena>(kFirstValueBlock);
        valueSource_ = own_.get();
    }
    return *valueSource_;
}

const Variable* VariableSet::find(std::string_view name) const {
    if (byName_) {
        const auto it = byName_->find(name);
        return it == byName_->end() ? nullptr : it->second;
    }
    for (const Variable* v : list_)
        if (v->name() == name) return v;
    return nullptr;
}

Variable* VariableSet::find(std::string_view name) {
    return const_cast<Variable*>(static_cast<const VariableSet&>(*this).find(name));
}

Variable* VariableSet::find(NameId name) {
    // The index is keyed by text, so the id is turned back into its name; without an index,
    // comparing ids is enough.
    if (byName_) return find(internedName(name));
    for (Variable* v : list_)
        if (v->name_ == name) return v;
    return nullptr;
}

Variable* VariableSet::find(std::string_view name, VarKind kind) {
    Variable* v = find(name);
    // A variable of another kind is treated as absent.
    return v && v->kind() == kind ? v : nullptr;
}

}  // namespace fsm
